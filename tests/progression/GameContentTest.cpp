// The shipped gameplay scene, loaded with the project through the real host: its level records
// fit its entity arrays, every level sets up the targets its record announces, the key and box
// levels can be won, and the stored level and progress show in the debug log.
#include "platform/graphics/MeshRenderer.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/packages/minimap/MapMarker.h"
#include "platform/ui/Text.h"
#include "progression/GameManager.h"
#include "progression/PickupKeyBox.h"
#include "support/SceneHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tf {
namespace {

constexpr int kGameScene = 1;
constexpr float kStep = 1.0f / 60.0f;

// Empty references are skipped, and an entity under an inactive parent does not count even if its
// own flag is on.
int activeCount(const std::vector<EntityRef>& list) {
    int n = 0;
    for (auto& r : list)
        if (Entity* e = r.get(); e && e->activeInHierarchy()) ++n;
    return n;
}

// Hidden the way the level controller hides keys and boxes: renderer off, first child off.
bool shown(const Entity& e) {
    auto* mesh = e.getComponent<MeshRenderer>();
    Entity* look = e.transform().child(0);
    return mesh && mesh->enabled() && look && look->activeFlag();
}

// Placed on the marker's spot; agents and bodies may settle a little onto the ground.
void expectAtMarker(const EntityRef& item, const EntityRef& marker, const std::string& what,
                    float tolerance = 0.05f) {
    // A failed assertion leaves only this helper; the calling test goes on to its next item.
    ASSERT_TRUE(item.get() && marker.get()) << what;
    vec3 at = item.get()->transform().position(), want = marker.get()->transform().position();
    // The tolerance covers the ground plane only. Height has its own fixed limit, so a wide
    // tolerance for wandering enemies does not excuse one that is floating or sunk.
    EXPECT_LT(glm::distance(vec2(at.x, at.z), vec2(want.x, want.z)), tolerance) << what;
    EXPECT_NEAR(at.y, want.y, 0.25f) << what;
}

class GameContentTest : public testsupport::SceneHarness {
  protected:
    GameManager* gm = nullptr;

    void SetUp() override {
        step = kStep;
        const std::filesystem::path content = defaultContentDir();
        ASSERT_TRUE(std::filesystem::exists(content / "project.json")) << content;
        makeHost();
    }

    /// Loads the gameplay scene with the level stored and runs its set-up frame.
    void load(int level) {
        store->setInt("currentLevel", level);
        loadScene(kGameScene);
        gm = host->world.findComponent<GameManager>();
        ASSERT_NE(gm, nullptr);
        frame();
    }
    /// Runs until the briefing is over and the mission is being evaluated.
    void skipBriefing() {
        runUntil([&] { return !gm->winlost; }, 5);
        ASSERT_FALSE(gm->winlost);
        frame();
    }
    int tagged(const char* tag) const { return int(host->world.findAllWithTag(tag).size()); }
    std::string label(const Ref<Text>& t) const { return t.get() ? t.get()->text : "<no label>"; }
    std::vector<std::string> problems() const {
        std::vector<std::string> out;
        for (auto& e : log.entries())
            if (e.level >= LogLevel::Warning) out.push_back(e.text);
        return out;
    }
};

TEST_F(GameContentTest, TheSceneIsValidAndCoversEveryMissionKind) {
    load(1);
    EXPECT_EQ(GameManager::validate(*gm), "");
    EXPECT_EQ(problems(), std::vector<std::string>{});
    ASSERT_GE(gm->levels.size(), 10u);

    using Pred = std::function<bool(const Levels&)>;
    struct Kind {
        const char* name;
        Pred is;
    };
    // Only the flags decide here; a key or box count left in a record whose flag is off does not
    // matter.
    auto plain = [](const Levels& l) { return !l.iskey && !l.isbox && !l.isextraObject; };
    const std::vector<Kind> kinds = {
        {"enemies only", plain},
        {"keys only", [](const Levels& l) { return l.iskey && l.key > 0 && !l.isbox; }},
        {"boxes only", [](const Levels& l) { return l.isbox && l.box > 0 && !l.iskey; }},
        {"keys and boxes", [](const Levels& l) { return l.iskey && l.isbox; }},
        {"extra entities", [](const Levels& l) { return l.isextraObject && l.extraObject > 0; }},
        {"robots and vehicles", [](const Levels& l) { return l.robots > 0 && l.cars > 0; }},
        {"robots and flyers", [](const Levels& l) { return l.robots > 0 && l.flying > 0; }},
        {"robots, vehicles and flyers",
         [](const Levels& l) { return l.robots > 0 && l.cars > 0 && l.flying > 0; }},
    };
    // The kinds overlap, so one level may satisfy several of them. Each kind only needs at least
    // one level.
    for (auto& k : kinds) {
        int n = 0;
        for (auto& l : gm->levels)
            n += k.is(l) ? 1 : 0;
        EXPECT_GT(n, 0) << "no level is " << k.name;
    }

    // Every level has something to destroy and at least 20 s for each thing to do.
    for (size_t i = 0; i < gm->levels.size(); ++i) {
        const Levels& l = gm->levels[i];
        int enemies = l.robots + l.cars + l.flying;
        // A count is used only when its flag is on. Three enemies and two keys make five things to
        // do, so that level needs at least 100 seconds; extra entities add nothing.
        int pickups = (l.iskey ? l.key : 0) + (l.isbox ? l.box : 0);
        EXPECT_GT(enemies, 0) << "level " << i + 1;
        EXPECT_GE(l.time, 20.0f * float(enemies + pickups)) << "level " << i + 1;
    }

    // Robots, vehicles and the player start on the navigation mesh.
    for (size_t i = 0; i < gm->levels.size(); ++i) {
        const Levels& l = gm->levels[i];
        // Flyers are left out because they need no ground under them.
        std::vector<EntityRef> ground = l.enemyRobotPosition;
        ground.insert(ground.end(), l.enemyCarPosition.begin(), l.enemyCarPosition.end());
        ground.push_back(l.playerPosition);
        for (auto& m : ground) {
            vec3 p = m.get()->transform().position();
            NavPoint on = NavigationSystem::samplePosition(host->world, p, 0.5f);
            // Finding a point is not enough: it must also lie within 0.1 of the marker
            // horizontally, so a marker just beyond the edge of the mesh fails even when a nearby
            // point is found.
            EXPECT_TRUE(on.found && glm::distance(vec2(on.point.x, on.point.z), vec2(p.x, p.z)) < 0.1f)
                << m.get()->path() << " is off the navigation mesh";
        }
    }

    // The pieces carry what the counts, the minimap and the pickups rely on.
    struct Pool {
        const std::vector<EntityRef>* list;
        const char* tag;
    };
    // The tags matter because the tests count enemies by tag, and the level controller's totals
    // are compared with those counts.
    for (Pool p :
         {Pool{&gm->_Robots, "Enemy"}, Pool{&gm->_Cars, "EnemyCar"}, Pool{&gm->_FlyingCar, "EnemyFly"}})
        for (auto& r : *p.list) {
            ASSERT_NE(r.get(), nullptr) << p.tag;
            EXPECT_TRUE(r.get()->compareTag(p.tag)) << r.get()->path();
            EXPECT_NE(r.get()->getComponent<MapMarker>(), nullptr) << r.get()->path();
        }
    for (Pool p : {Pool{&gm->_key, "Key"}, Pool{&gm->_Box, "Box"}})
        for (auto& r : *p.list) {
            Entity* item = r.get();
            ASSERT_NE(item, nullptr) << p.tag;
            EXPECT_TRUE(item->compareTag(p.tag)) << item->path();
            auto* pickup = item->getComponent<PickupKeyBox>();
            ASSERT_NE(pickup, nullptr) << item->path();
            EXPECT_NE(pickup->pickedItem.get(), nullptr) << item->path();
            // The marker must be the item's own, under the first child that hiding switches off.
            ASSERT_NE(pickup->mapMarker.get(), nullptr) << item->path();
            EXPECT_EQ(&pickup->mapMarker.get()->entity(), item->transform().child(0)) << item->path();
        }
}

TEST_F(GameContentTest, EveryLevelPlacesTheTargetsItsRecordAnnounces) {
    load(1);
    const size_t count = gm->levels.size();
    for (int n = 1; n <= int(count); ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        log.clear();
        load(n);
        skipBriefing();
        ASSERT_EQ(gm->currentLevel, n);
        const Levels& R = gm->levels[n - 1];

        EXPECT_EQ(tagged("Enemy"), R.robots);
        EXPECT_EQ(tagged("EnemyCar"), R.cars);
        EXPECT_EQ(tagged("EnemyFly"), R.flying);
        EXPECT_EQ(activeCount(gm->_FlyingCar), R.flying);
        for (int i = 0; i < R.robots; ++i)
            // Robots start wandering round their markers as soon as they are placed.
            expectAtMarker(gm->_Robots[i], R.enemyRobotPosition[i], "robot " + std::to_string(i + 1), 8.0f);
        for (int i = 0; i < R.cars; ++i)
            // Tanks set off on patrol as soon as they are placed.
            expectAtMarker(gm->_Cars[i], R.enemyCarPosition[i], "vehicle " + std::to_string(i + 1), 16.0f);

        // Keys and boxes are always counted; with enemies left they all stay hidden.
        EXPECT_EQ(tagged("Key"), int(gm->_key.size()));
        EXPECT_EQ(tagged("Box"), int(gm->_Box.size()));
        for (auto* list : {&gm->_key, &gm->_Box})
            for (auto& item : *list)
                EXPECT_FALSE(shown(*item.get())) << item.get()->path();
        for (int i = 0; R.iskey && i < R.key; ++i)
            expectAtMarker(gm->_key[i], R.keyPosition[i], "key " + std::to_string(i + 1));
        for (int i = 0; R.isbox && i < R.box; ++i)
            expectAtMarker(gm->_Box[i], R.boxPostion[i], "box " + std::to_string(i + 1));

        EXPECT_EQ(activeCount(gm->_ExtraObjects), R.isextraObject ? R.extraObject : 0);
        for (int i = 0; R.isextraObject && i < R.extraObject; ++i)
            expectAtMarker(gm->_ExtraObjects[i], R.extraObjectPosition[i], "extra " + std::to_string(i + 1));

        for (size_t j = 0; j < count; ++j)
            EXPECT_EQ(gm->levels[j].LevelPosition.get()->activeFlag(), int(j) == n - 1)
                << "root of level " << j + 1;

        // The HUD shows the briefing, the running clock and the counts of every form's panel
        // (its summary: the HUD has no second set of counters).
        EXPECT_NE(label(gm->missionText).find("Robots = " + std::to_string(R.robots)), std::string::npos);
        EXPECT_NE(label(gm->gameplayTimer), "");
        const std::string robots = std::to_string(R.robots), cars = std::to_string(R.cars),
                          flyers = std::to_string(R.flying);
        for (auto* t : {&gm->robos, &gm->Hrobos, &gm->Frobos, &gm->hovers, &gm->Hhovers, &gm->Fhovers, &gm->flyings,
                        &gm->Hflyings, &gm->Fflyings})
            EXPECT_EQ(label(*t), "<no label>");
        for (auto* t :
             {&gm->ingamemissionstatement, &gm->ingamemissionstatement1, &gm->ingamemissionstatement2})
            EXPECT_EQ(label(*t),
                      "Still Left\nRobots = " + robots + "\nCars = " + cars + "\nFlying = " + flyers);

        EXPECT_FALSE(gm->hasPendingCall("GameLost"));
        EXPECT_FALSE(gm->hasPendingCall("GameComplete"));
        EXPECT_EQ(problems(), std::vector<std::string>{});
    }
}

TEST_F(GameContentTest, KeyAndBoxLevelsAreWonByCollectingTheirItems) {
    load(1);
    auto find = [&](auto pred) {
        for (size_t i = 0; i < gm->levels.size(); ++i)
            if (pred(gm->levels[i])) return int(i) + 1;
        return 0;
    };
    struct Case {
        const char* name;
        int level;
        bool collectKeys; // else the boxes
    };
    const std::vector<Case> cases = {
        {"keys", find([](const Levels& l) { return l.iskey && !l.isbox; }), true},
        {"boxes", find([](const Levels& l) { return l.isbox && !l.iskey; }), false},
        {"keys and boxes, keys taken", find([](const Levels& l) { return l.iskey && l.isbox; }), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.level, 0);
        store->setInt("Cash", 0);
        load(c.level);
        skipBriefing();
        Entity* player = host->world.createEntity("Player");
        player->setTag("Player");

        for (const char* tag : {"Enemy", "EnemyCar", "EnemyFly"}) {
            auto span = host->world.findAllWithTag(tag);
            std::vector<Entity*> enemies(span.begin(), span.end());
            for (Entity* e : enemies)
                e->setActive(false);
        }
        frame();
        ASSERT_NE(gm->KeyOrBoxPanel.get(), nullptr);
        EXPECT_TRUE(gm->KeyOrBoxPanel.get()->activeFlag());
        const std::vector<EntityRef>& items = c.collectKeys ? gm->_key : gm->_Box;
        for (auto& item : items)
            EXPECT_TRUE(shown(*item.get())) << item.get()->path();
        EXPECT_FALSE(gm->hasPendingCall("GameComplete"));

        for (auto& item : items) {
            Collision touch;
            touch.otherEntity = touch.otherBodyEntity = player->id();
            item.get()->getComponent<PickupKeyBox>()->onContactEnter(touch);
        }
        frames(30);
        EXPECT_EQ(tagged(c.collectKeys ? "Key" : "Box"), 0);
        EXPECT_TRUE(gm->hasPendingCall("GameComplete"));
        EXPECT_EQ(store->getInt("Cash"), c.collectKeys ? 0 : PickupKeyBox::kBoxCash * int(items.size()));
        EXPECT_EQ(problems(), std::vector<std::string>{});
    }
}

TEST_F(GameContentTest, StoredLevelTwoLogsTheLevelThenTheCompletedCount) {
    store->setInt("levelComplete", 5);
    load(2);
    frames(179); // three seconds in all: the briefing and a second of play
    EXPECT_EQ(log.count("Current Level 2\nLevel Complete 5"), 1);
    EXPECT_EQ(gm->currentLevel, 2);
    EXPECT_FALSE(gm->winlost);
    EXPECT_EQ(label(gm->gameplayTimer), "149");
}

} // namespace
} // namespace tf
