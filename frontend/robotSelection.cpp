#include "frontend/robotSelection.h"

#include "frontend/getNames.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "progression/BinaryFormatterExtensions.h"
#include "rules/Cash.h"

namespace tf {

TF_COMPONENT(robotSelection, Component) {
    using R = robotSelection;
    t.field("getNames", &R::getNames)
        .field("nRobots", &R::nRobots)
        .field("nRobotLocks", &R::nRobotLocks)
        .field("robotNames", &R::robotNames)
        .field("robotPrices", &R::robotPrices)
        .field("locks", &R::locks)
        .field("select", &R::select)
        .field("buy", &R::buy)
        .field("outofCash", &R::outofCash)
        .field("robopanel", &R::robopanel)
        .field("priceText", &R::priceText)
        .field("cashText", &R::cashText)
        .field("Cash", &R::Cash)
        .field("currentRobo", &R::currentRobo)
        .check(&R::validate);
    t.op("SpawnRobo", &R::SpawnRobo)
        .op("RobotLockUpdate", &R::RobotLockUpdate)
        .op("SelectRobot", &R::SelectRobot)
        .op("PurchaseRobot", &R::PurchaseRobot);
}

namespace {

void setActive(const EntityRef& ref, bool on) {
    if (Entity* e = ref.get()) e->setActive(on);
}

void setLabel(const Ref<Text>& ref, int value) {
    if (Text* t = ref.get()) t->text = std::to_string(value);
}

} // namespace

// Compares each per-robot list with nRobots, since one index addresses them all. The sizes are
// checked before the loop, which indexes three of the lists without further tests. robotNames is
// not checked.
std::string robotSelection::validate(const robotSelection& g) {
    size_t n = g.nRobots.size();
    if (n == 0) return "robotSelection has no robots (nRobots is empty)";
    if (g.nRobotLocks.size() != n)
        return "robotSelection: nRobotLocks holds " + std::to_string(g.nRobotLocks.size()) + " markers for " +
               std::to_string(n) + " robots";
    if (g.robotPrices.size() != n)
        return "robotSelection: robotPrices holds " + std::to_string(g.robotPrices.size()) + " prices for " +
               std::to_string(n) + " robots";
    if (g.locks.size() != n)
        return "robotSelection: locks holds " + std::to_string(g.locks.size()) + " entries for " +
               std::to_string(n) + " robots";
    for (size_t i = 0; i < n; ++i) {
        if (!g.nRobots[i]) return "robotSelection: nRobots entry " + std::to_string(i) + " is empty";
        if (!g.nRobotLocks[i]) return "robotSelection: nRobotLocks entry " + std::to_string(i) + " is empty";
        if (g.robotPrices[i] < 0) return "robotSelection: robot " + std::to_string(i) + " has a negative price";
    }
    return {};
}

// An index outside locks counts as not locked, so callers may pass one without a test of their
// own.
bool robotSelection::locked(int robot) const {
    return robot >= 0 && robot < int(locks.size()) && locks[robot];
}

void robotSelection::start() {
    if (std::string problem = validate(*this); !problem.empty()) {
        log::error(entity().path(), ": ", problem, "; the garage is not set up");
        return;
    }
    currentRobo = 0;
    Store* store = world().store();
    Cash = readCash(store);
    loadRecord();
    SpawnRobo(0);
    RobotLockUpdate();
    setLabel(cashText, Cash);
}

void robotSelection::loadRecord() {
    Store* store = world().store();
    if (!store || !store->hasKey(keys::PlayerData.name)) return; // the authored locks; the first purchase writes it
    std::string stored = readKey(store, keys::PlayerData);
    auto decoded = BinaryFormatterExtensions::DeserializeFromString({}, stored);
    if (!decoded.ok()) {
        // The stored text is left as it is; the authored locks apply until a purchase.
        log::error("robotSelection: the stored PlayerData cannot be read (", decoded.error,
                   "); keeping the authored locks");
        return;
    }
    std::vector<bool> record = std::move(*decoded.value);
    if (record.size() != locks.size()) {
        // A record from a garage with fewer robots keeps its entries and takes the authored
        // locks for the new ones; entries past the garage's robots are kept as they are.
        log::warning("robotSelection: PlayerData holds ", record.size(), " robots, the garage ", locks.size());
        for (size_t i = record.size(); i < locks.size(); ++i) record.push_back(locks[i]);
    }
    locks = record;
    writeKey(store, keys::PlayerData, BinaryFormatterExtensions::SerializeToString({}, locks));
}

void robotSelection::SpawnRobo(int a) {
    if (a < 0 || a >= int(nRobots.size())) {
        log::warning("robotSelection: no robot ", a, " to show (", nRobots.size(), " in the garage)");
        return;
    }
    currentRobo = a;
    // Every model is hidden first, so just the chosen one is left showing, whichever was active
    // before.
    for (auto& robot : nRobots) setActive(robot, false);
    setActive(nRobots[a], true);
}

void robotSelection::RobotLockUpdate() {
    for (size_t i = 0; i < nRobotLocks.size(); ++i) setActive(nRobotLocks[i], locked(int(i)));
}

void robotSelection::update() {
    Store* store = world().store();
    Cash = readCash(store);
    if (currentRobo >= 0 && currentRobo < int(robotPrices.size())) setLabel(priceText, robotPrices[currentRobo]);
    setLabel(cashText, Cash);
    setActive(buy, locked(currentRobo));
    RobotLockUpdate();
}

void robotSelection::PurchaseRobot() {
    if (currentRobo < 0 || currentRobo >= int(robotPrices.size()) || currentRobo >= int(locks.size())) return;
    // Owned already: the buy button is hidden then, and a second call must not take the price.
    if (!locks[currentRobo]) return;
    int price = robotPrices[currentRobo];
    if (price < Cash) {
        // The price and the robot are saved together or not at all: a crash or a refused
        // write must never take the cash and leave the robot locked, nor the other way round.
        const int32_t cash = addCash(Cash, -int64_t(price));
        std::vector<bool> owned = locks;
        owned[currentRobo] = false;
        if (Store* store = world().store();
            store && !store->setMany({{keys::Cash.name, cash},
                                      {keys::PlayerData.name, BinaryFormatterExtensions::SerializeToString({}, owned)}})) {
            log::error("robotSelection: robot ", currentRobo, " was not bought: the purchase could not be saved");
            return;
        }
        Cash = cash;
        locks = std::move(owned);
        RobotLockUpdate();
    } else {
        // Equal cash is not enough. The out-of-cash panel's own close button brings the garage back.
        setActive(outofCash, true);
        setActive(robopanel, false);
    }
}

void robotSelection::SelectRobot() {
    if (locked(currentRobo)) {
        log::info("robotSelection: robot ", currentRobo, " is locked; buy it before choosing it");
        return;
    }
    if (Store* store = world().store()) writeKey(store, keys::myRobot, currentRobo);
    if (class getNames* levels = getNames.get()) levels->LevelUnlockButtonsAwake();
}

} // namespace tf
