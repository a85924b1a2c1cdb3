/*
 * Collects hook calls from the probes in one journal shared by the whole process, which tests read
 * and empty by taking it. Probes can also run a one-time action inside a hook.
 */
#include "CoreTestSupport.h"

#include "platform/core/Entity.h"

namespace tf::coretest {

std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

std::vector<std::string> takeJournal() {
    auto out = std::move(journal());
    // A moved-from vector has no guaranteed content, so it is cleared explicitly.
    journal().clear();
    return out;
}

std::vector<std::string> takeJournalWithout(const std::string& hook) {
    auto all = takeJournal();
    std::erase_if(all,
                  [&](const std::string& s) { return s.size() > hook.size() && s.ends_with("." + hook); });
    return all;
}

void HookProbe::note(const char* hook) {
    journal().push_back(entity().name() + "." + hook);
}

namespace {
void runOnce(std::function<void(HookProbe&)>& action, HookProbe& self) {
    if (!action) return;
    // The slot is emptied before the call, so the action runs once and may set a new one for the
    // next hook.
    auto run = std::exchange(action, nullptr);
    run(self);
}
} // namespace

void HookProbe::update() {
    note("update");
    runOnce(onNextUpdate, *this);
}

void HookProbe::onDestroy() {
    note("onDestroy");
    runOnce(onNextDestroy, *this);
}

void PoseOnEnable::onEnable() {
    seen = transform().position();
}

TF_COMPONENT(HookProbe, Component) {}
TF_COMPONENT(PoseOnEnable, Component) {}

} // namespace tf::coretest
