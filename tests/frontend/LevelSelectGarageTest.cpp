// The level-selection screen and the garage: locking by progress, the level start with its
// advert and analytics event, buying with cash, the ownership record and the robot choice.
#include "FrontendHost.h"
#include "frontend/getNames.h"
#include "frontend/robotSelection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progression/BinaryFormatterExtensions.h"
#include "support/StoreFault.h"

namespace tf::fetest {
namespace {

// Eight level buttons under the screen, the loading overlay, and a garage of three robots
// priced 0, 1000 and 1000, robot 0 owned as authored.
std::string scene() {
    // The text starts as "?" so the numbers the test later reads can only have been written by the
    // running scene. The comma goes before each button but the first, which keeps the joined list
    // valid JSON.
    std::string buttons;
    for (int i = 0; i < 8; ++i)
        buttons += std::string(i ? "," : "") + R"({"name": "B)" + std::to_string(i) +
                   R"(", "components": {"Button": {}, "Text": {"text": "?"}}})";
    // The document is raw string pieces joined around kAdsEntity and the buttons. LevelSelectTest
    // edits some of its lists by exact text, so a change to the spacing of robotPrices, locks or
    // nRobots here must be repeated there.
    return std::string(R"({"entities": [)") + kAdsEntity + R"(,
      {"name": "Canvas", "components": {"Canvas": {}}, "children": [
        {"name": "Levels", "components": {"getNames": {"Loading": "Canvas/Loading"}}, "children": [)" +
           buttons + R"(]},
        {"name": "Loading"},
        {"name": "Garage", "children": [
          {"name": "Price", "components": {"Text": {}}}, {"name": "Cash", "components": {"Text": {}}},
          {"name": "Buy", "components": {"Button": {}}}, {"name": "Select", "components": {"Button": {}}},
          {"name": "Lock0"}, {"name": "Lock1"}, {"name": "Lock2"}]},
        {"name": "OutOfCash", "active": false}]},
      {"name": "Stand", "children": [{"name": "R0"}, {"name": "R1"}, {"name": "R2"}]},
      {"name": "Garage Logic", "components": {"robotSelection": {"getNames": "Canvas/Levels",
        "nRobots": ["Stand/R0", "Stand/R1", "Stand/R2"],
        "nRobotLocks": ["Canvas/Garage/Lock0", "Canvas/Garage/Lock1", "Canvas/Garage/Lock2"],
        "robotPrices": [0, 1000, 1000], "locks": [false, true, true],
        "select": "Canvas/Garage/Select", "buy": "Canvas/Garage/Buy", "outofCash": "Canvas/OutOfCash",
        "robopanel": "Canvas/Garage", "priceText": "Canvas/Garage/Price", "cashText": "Canvas/Garage/Cash"}}}]})";
}

// Builds a "PlayerData" text with the serializer itself, so tests compare whole strings without
// spelling out the format. An entry of false means owned and true means locked: {false, true,
// false} leaves only robot 1 to buy.
std::string record(std::vector<bool> locks) {
    return BinaryFormatterExtensions::SerializeToString({}, locks);
}

// Tests fill the store first and then call open(), because the progress and the ownership record
// are read as the scene comes up. A test with several cases runs TearDown() and SetUp() by hand
// between them: that drops the host and resets the advert state but leaves the store alone, so
// leftover keys must be replaced or overwritten.
class LevelSelectTest : public FrontendHost {
  protected:
    // Element i belongs to button Bi, which is level i + 1.
    std::vector<bool> interactable() const {
        std::vector<bool> out;
        for (int i = 0; i < 8; ++i) out.push_back(get<Button>("Canvas/Levels/B" + std::to_string(i))->interactable);
        return out;
    }
    // Dereferences the lookup unchecked, so open() must have succeeded before this is called.
    robotSelection& garage() const { return *host->world.findComponent<robotSelection>(); }
};

TEST_F(LevelSelectTest, ButtonsAreNumberedAndLockedBeyondTheProgress) {
    struct Case {
        int stored; // -1: no "levelComplete"
        std::vector<bool> open;
    };
    const bool o = true, x = false;
    // A missing key and a stored 0 differ: without the key level 1 is open, with 0 nothing is. A
    // stored 3 opens B0 to B2, and 40, more than there are buttons, simply opens all eight.
    for (Case c : {Case{-1, {o, x, x, x, x, x, x, x}}, Case{3, {o, o, o, x, x, x, x, x}},
                   Case{40, {o, o, o, o, o, o, o, o}}, Case{0, {x, x, x, x, x, x, x, x}}}) {
        SCOPED_TRACE(c.stored);
        // A new store for each case; otherwise a value from an earlier case would still be there
        // when the key is meant to be absent.
        store = Store::openInMemory();
        if (c.stored >= 0) store->setInt("levelComplete", c.stored);
        open(scene());
        EXPECT_EQ(interactable(), c.open);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(get<Text>("Canvas/Levels/B" + std::to_string(i))->text, std::to_string(i + 1));
        EXPECT_FALSE(active("Canvas/Loading"));
        TearDown();
        SetUp();
    }
}

TEST_F(LevelSelectTest, AClickStoresTheLevelLoadsItAndSendsTheEventWithOrWithoutAnInterstitial) {
    for (const char* ads : {"fill", "empty"}) {
        SCOPED_TRACE(ads);
        // Seven opens B0 to B6, so the button clicked below is the last one unlocked.
        store->setInt("levelComplete", 7);
        open(scene(), ads);
        frames(40);
        click("Canvas/Levels/B6"); // labelled 7
        EXPECT_TRUE(active("Canvas/Loading"));
        EXPECT_EQ(store->getInt("currentLevel"), 7);
        EXPECT_EQ(log.count(R"("event":"level_start","params":{"level_index":7})"), 1);
        // Checked before another frame runs: the interstitial has to be up as a direct result of
        // the click, and only when the network has an advert to give.
        EXPECT_EQ(fullScreenAd(), std::string(ads) == "fill");
        EXPECT_TRUE(nets->overlay().banners.empty());
        // The scene changes in this frame, not inside the click, which is why the loading overlay
        // could still be found above.
        frame();
        EXPECT_EQ(host->scenes->activeIndex(), 1);
        // The event is counted as exactly one, so the first pass must not leave its line for the
        // second.
        log.clear();
        TearDown();
        SetUp();
    }
}

TEST_F(LevelSelectTest, BuyingNeedsMoreCashThanThePriceAndWritesTheRecord) {
    struct Case {
        int cash;
        bool bought;
    };
    // The two sides of the limit for a price of 1000: equal cash is refused, and one more buys the
    // robot and leaves 1.
    for (Case c : {Case{1000, false}, Case{1001, true}}) {
        SCOPED_TRACE(c.cash);
        store = Store::openInMemory();
        store->setInt("Cash", c.cash);
        open(scene());
        EXPECT_FALSE(store->hasKey("PlayerData")) << "the authored locks apply and nothing is written";
        // Puts robot 1 on show; PurchaseRobot() takes no argument and acts on the robot shown.
        garage().SpawnRobo(1);
        frame();
        EXPECT_TRUE(active("Canvas/Garage/Buy"));
        EXPECT_EQ(get<Text>("Canvas/Garage/Price")->text, "1000");
        garage().PurchaseRobot();
        frame();
        if (c.bought) {
            EXPECT_EQ(store->getInt("Cash"), 1);
            EXPECT_EQ(get<Text>("Canvas/Garage/Cash")->text, "1");
            // Only entry 1 has changed from the authored {false, true, true}.
            EXPECT_EQ(store->getString("PlayerData"), record({false, false, true}));
            EXPECT_FALSE(active("Canvas/Garage/Lock1"));
            EXPECT_TRUE(active("Canvas/Garage/Lock2"));
            EXPECT_FALSE(active("Canvas/Garage/Buy"));
            // A second call for the robot now owned takes nothing.
            garage().PurchaseRobot();
            EXPECT_EQ(store->getInt("Cash"), 1);
        } else {
            EXPECT_EQ(store->getInt("Cash"), 1000);
            EXPECT_FALSE(store->hasKey("PlayerData"));
            EXPECT_TRUE(active("Canvas/OutOfCash"));
            // Reads the panel's own flag, so a hidden parent could not make this pass.
            EXPECT_FALSE(need("Canvas/Garage")->activeFlag());
        }
        TearDown();
        SetUp();
    }
}

// The price and the robot are one save: when the disk refuses either write, the player keeps
// the cash and the robot stays locked, on screen and in the file.
TEST_F(LevelSelectTest, APurchaseTheDiskRefusesTakesNoCashAndUnlocksNothing) {
    for (const char* refused : {"Cash", "PlayerData"}) {
        SCOPED_TRACE(refused);
        const auto file = folder() / (std::string(refused) + ".db");
        store = Store::open(file);
        // The cash has to be saved before writes are refused, or in the "Cash" case this line
        // would be refused too.
        store->setInt("Cash", 1500);
        testsupport::refuseWritesOf(file, refused);
        open(scene());
        garage().SpawnRobo(1);
        frame();
        garage().PurchaseRobot();
        frame();
        // A second store on the same file shows what was really saved, apart from anything the
        // running game holds.
        auto saved = Store::open(file);
        EXPECT_EQ(saved->getInt("Cash"), 1500);
        EXPECT_FALSE(saved->hasKey("PlayerData"));
        EXPECT_TRUE(active("Canvas/Garage/Lock1"));
        EXPECT_TRUE(active("Canvas/Garage/Buy")) << "the robot can be bought again";
        EXPECT_EQ(garage().Cash, 1500);
        TearDown();
        SetUp();
    }
}

TEST_F(LevelSelectTest, AStoredRecordReplacesTheAuthoredLocksAndADamagedOneIsKept) {
    store->setString("PlayerData", record({false, false, true}));
    open(scene());
    EXPECT_EQ(garage().locks, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(store->getString("PlayerData"), record({false, false, true})) << "re-stored, same text";
    EXPECT_FALSE(active("Canvas/Garage/Lock1"));
    TearDown();
    SetUp();

    store->setString("PlayerData", "not a record");
    open(scene());
    EXPECT_EQ(garage().locks, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(store->getString("PlayerData"), "not a record") << "nothing saved is lost";
    EXPECT_TRUE(log.contains("PlayerData cannot be read"));
    TearDown();
    SetUp();

    // A record of an older, smaller garage keeps its entries; the new robot takes its authored lock.
    store->setString("PlayerData", record({false, false}));
    open(scene());
    // Entry 1 comes from the record, false over the authored true; entry 2, which the record
    // lacks, is the authored true.
    EXPECT_EQ(garage().locks, (std::vector<bool>{false, false, true}));
}

TEST_F(LevelSelectTest, AGarageWhoseListsDisagreeIsRefusedAtLoad) {
    struct Case {
        const char* from;
        const char* to;
        const char* problem;
    };
    // Each case breaks one list of the valid scene and names a part of the message expected for
    // it.
    for (Case c : {Case{R"("robotPrices": [0, 1000, 1000])", R"("robotPrices": [0, 1000])", "robotPrices holds 2 prices"},
                   Case{R"("locks": [false, true, true])", R"("locks": [false, true])", "locks holds 2 entries"},
                   Case{R"("robotPrices": [0, 1000, 1000])", R"("robotPrices": [0, -5, 1000])", "negative price"},
                   Case{R"("Stand/R1", "Stand/R2"])", R"(null, "Stand/R2"])", "nRobots entry 1 is empty"}}) {
        SCOPED_TRACE(c.problem);
        std::string text = scene();
        // Without a match, replace() would get npos as its position and throw; this reports the
        // outdated search text instead.
        ASSERT_NE(text.find(c.from), std::string::npos);
        text.replace(text.find(c.from), std::string(c.from).size(), c.to);
        // The host is built directly because open() requires scene 0 to load, while here the load
        // must fail and return its error text.
        makeHostOn(R"({"scenes": ["scenes/home.json"]})", {{"scenes/home.json", text}});
        ASSERT_TRUE(host);
        std::string error = host->scenes->loadNow(0);
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        // The message must also name the entity, so the faulty object can be found in the scene.
        EXPECT_NE(error.find("Garage Logic"), std::string::npos) << error;
    }
}

TEST_F(LevelSelectTest, SelectingStoresTheOwnedRobotAndRefreshesTheLevelButtons) {
    store->setString("PlayerData", record({false, true, false}));
    open(scene());
    const bool o = true, x = false;
    ASSERT_EQ(interactable(), (std::vector<bool>{o, x, x, x, x, x, x, x}));
    // Written after the buttons were set, so they still show one open level until SelectRobot()
    // refreshes them.
    store->setInt("levelComplete", 3); // won meanwhile
    garage().SpawnRobo(2);
    garage().SelectRobot();
    EXPECT_EQ(store->getInt("myRobot"), 2);
    EXPECT_EQ(interactable(), (std::vector<bool>{o, o, o, x, x, x, x, x}));

    garage().SpawnRobo(1); // locked: nothing is chosen
    garage().SelectRobot();
    // The earlier choice stays: a refused selection leaves the stored robot as it was.
    EXPECT_EQ(store->getInt("myRobot"), 2);
    EXPECT_EQ(log.count("robotSelection: robot 1 is locked"), 1);
}

} // namespace
} // namespace tf::fetest
