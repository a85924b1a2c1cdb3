#include "platform/core/Scheduler.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>

namespace tf {

void Routine::promise_type::unhandled_exception() {
    log::error("a routine failed with an exception and was stopped");
}

namespace {

// Frames in steps of 64 bytes up to 2 KiB are kept for reuse, per thread (routines run on the
// thread of their world).
constexpr std::size_t kFrameStep = 64, kFrameClasses = 32;

struct FreeFrame {
    FreeFrame* next;
};

struct FrameLists {
    FreeFrame* heads[kFrameClasses] = {};
    ~FrameLists() {
        for (FreeFrame*& h : heads)
            while (h) {
                FreeFrame* next = h->next;
                ::operator delete(h);
                h = next;
            }
    }
};

thread_local FrameLists frameLists;

std::size_t frameClass(std::size_t size) { return (size + kFrameStep - 1) / kFrameStep - 1; }

} // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = frameClass(size);
    if (c >= kFrameClasses) return ::operator new(size);
    if (FreeFrame* f = frameLists.heads[c]) {
        frameLists.heads[c] = f->next;
        return f;
    }
    return ::operator new((c + 1) * kFrameStep);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = frameClass(size);
    if (c >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = frameLists.heads[c];
    frameLists.heads[c] = f;
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    World* w = World::current();
    p.wait = Routine::promise_type::Wait::Time;
    p.until = (w ? w->time().time() : 0.0) + double(seconds);
    p.afterFrame = w ? w->time().frameCount() : 0;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    World* w = World::current();
    p.wait = Routine::promise_type::Wait::Frame;
    p.afterFrame = w ? w->time().frameCount() : 0;
}

void Scheduler::schedule(ComponentId target, std::string_view op, double due, Arg arg) {
    if (spareCalls_.empty()) {
        calls_.emplace(std::make_pair(due, seq_++), Call{target, std::string(op), std::move(arg)});
        // Room to keep every node there is, made while this one is: recycling never allocates.
        if (const size_t nodes = calls_.size(); spareCalls_.capacity() < nodes)
            spareCalls_.reserve(std::max(nodes, 2 * spareCalls_.capacity()));
        return;
    }
    // A call that ran lends its node: a gun's shell stop every volley allocates nothing.
    Calls::node_type node = std::move(spareCalls_.back());
    spareCalls_.pop_back();
    node.key() = std::make_pair(due, seq_++);
    Call& c = node.mapped();
    c.target = target;
    c.op.assign(op);
    c.arg = std::move(arg);
    calls_.insert(std::move(node));
}

void Scheduler::recycle(Calls::node_type node) {
    node.mapped().arg = Arg{};
    spareCalls_.push_back(std::move(node));
}

void Scheduler::cancel(ComponentId target) {
    for (auto it = calls_.begin(); it != calls_.end();) {
        auto next = std::next(it);
        if (it->second.target == target) recycle(calls_.extract(it));
        it = next;
    }
}

void Scheduler::cancel(ComponentId target, std::string_view op) {
    for (auto it = calls_.begin(); it != calls_.end();) {
        auto next = std::next(it);
        if (it->second.target == target && it->second.op == op) recycle(calls_.extract(it));
        it = next;
    }
}

bool Scheduler::pending(ComponentId target) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](auto& kv) { return kv.second.target == target; });
}

bool Scheduler::pending(ComponentId target, std::string_view op) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](auto& kv) { return kv.second.target == target && kv.second.op == op; });
}

void Scheduler::runDueCalls(double now) {
    uint64_t limit = seq_; // calls scheduled while these run wait for the next frame
    // Take one call at a time: a call may cancel others that are due in this frame too.
    for (;;) {
        auto it = calls_.begin();
        while (it != calls_.end() && it->first.first <= now && it->first.second >= limit) ++it;
        if (it == calls_.end() || it->first.first > now) break;
        Calls::node_type node = calls_.extract(it);
        const Call& c = node.mapped();
        if (Component* target = world_.get(c.target)) world_.call(*target, c.op, c.arg);
        recycle(std::move(node));
    }
}

void Scheduler::start(ComponentId owner, Routine routine) {
    if (routine.done()) return;
    std::unique_ptr<Running> r;
    if (!spare_.empty()) {
        r = std::move(spare_.back());
        spare_.pop_back();
        *r = Running{owner, std::move(routine)};
    } else {
        r = std::make_unique<Running>(Running{owner, std::move(routine)});
    }
    Running& ref = *r;
    routines_.push_back(std::move(r));
    resume(ref); // runs to its first wait now
    collectStopped();
}

void Scheduler::resume(Running& r) {
    ++resuming_;
    r.routine.handle().resume();
    --resuming_;
    if (r.routine.done()) r.stopped = true;
}

void Scheduler::stopRoutines(ComponentId owner) {
    for (auto& r : routines_)
        if (r->owner == owner) r->stopped = true;
    collectStopped();
}

size_t Scheduler::routineCount() const {
    return size_t(std::count_if(routines_.begin(), routines_.end(), [](auto& r) { return !r->stopped; }));
}

void Scheduler::collectStopped() {
    if (resuming_ > 0) return; // a routine is running: its frame must outlive this call
    // Stopped records are kept for the next routines, so that starting one allocates nothing
    // (the spare list only grows when the number of records does).
    spare_.reserve(spare_.size() + routines_.size());
    size_t kept = 0;
    for (auto& r : routines_) {
        if (r->stopped) {
            r->routine.reset();
            spare_.push_back(std::move(r));
        } else {
            routines_[kept++] = std::move(r);
        }
    }
    routines_.resize(kept);
}

void Scheduler::runDueRoutines(double now, int64_t frame) {
    size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        Running* r = routines_[i].get();
        if (r->stopped) continue;
        auto& p = r->routine.handle().promise();
        bool due = frame > p.afterFrame && (p.wait != Routine::promise_type::Wait::Time || now >= p.until);
        if (due) resume(*r);
    }
    collectStopped();
}

void Scheduler::clear() {
    calls_.clear();
    spareCalls_.clear();
    routines_.clear();
    spare_.clear();
}

} // namespace tf
