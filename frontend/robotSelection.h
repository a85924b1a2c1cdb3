#pragma once
// The garage: shows one robot at a time with its price and lock marker and the player's cash,
// buys the shown robot with cash and records the chosen robot ("myRobot") for play. Ownership
// is the record under "PlayerData"; `locks` is its in-memory form (true: not owned yet).
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <string>
#include <vector>

namespace tf {

class Text;
class getNames;

class robotSelection : public Component {
  public:
    Ref<class getNames> getNames; // the level-selection screen, refreshed after a choice
    std::vector<EntityRef> nRobots;     // one display model per robot, in garage order
    std::vector<EntityRef> nRobotLocks; // one lock marker per robot
    std::vector<std::string> robotNames;
    std::vector<int> robotPrices;
    std::vector<bool> locks;
    EntityRef select;
    EntityRef buy; // shown while the displayed robot is locked
    EntityRef outofCash;
    EntityRef robopanel;
    Ref<Text> priceText;
    Ref<Text> cashText;
    int Cash = 0;
    int currentRobo = 0;

    /// Displays robot `a`.
    void SpawnRobo(int a);
    /// Shows each robot's lock marker according to `locks`.
    void RobotLockUpdate();
    /// Chooses the displayed robot for play (an owned one only).
    void SelectRobot();
    /// Buys the displayed robot when the cash is more than its price.
    void PurchaseRobot();

    /// The first problem in the authored per-robot lists, or empty.
    static std::string validate(const robotSelection& garage);

    void start() override;
    void update() override;

  private:
    bool locked(int robot) const;
    void loadRecord();
};

} // namespace tf
