#pragma once
// The sandbox scene's tally: contact pairs begun, trigger entries and waypoints reached by its
// walkers while the report was alive, printed as one line when the report goes (destroyed,
// the scene unloaded, or the app stopping).
#include "platform/core/Reflection.h"

#include <string>

namespace tf {

class SandboxReport : public Component {
  public:
    SandboxReport() = default;
    ~SandboxReport() override;

    int contacts() const { return contacts_; }
    int triggerEntries() const { return triggers_; }
    int agentsArrived() const { return arrived_; }
    /// A walker reached one of its waypoints.
    void agentArrived() { ++arrived_; }
    /// "sandbox: 12 contacts, 3 trigger entries, 4 agents arrived in 10.0 s".
    std::string summary() const;

    void start() override;
    void update() override;
    void onDestroy() override;

  private:
    void print();

    uint64_t baseContacts_ = 0, baseTriggers_ = 0;
    int contacts_ = 0, triggers_ = 0, arrived_ = 0;
    double startTime_ = 0, lastTime_ = 0;
    bool started_ = false, printed_ = false;
};

} // namespace tf
