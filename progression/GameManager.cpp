/*
 * Runs a level from set-up to verdict. start() resolves the level number, copies its record, moves
 * the scene's enemies, keys and boxes onto that record's markers and schedules StartGame. While
 * play is open, update() has GameCondition recount the tagged entities, run the clock down and
 * decide a win or a loss, and the result follows through a delayed call by name. winlost is the
 * gate they share: true during set-up and after the decision, false while the level is played. The
 * labels are written every frame, whatever the gate says.
 */
#include "progression/GameManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "progression/SoundManager.h"
#include "rules/RunLevel.h"
#include "rules/SavedKeys.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tf {

TF_COMPONENT(GameManager, Component) {
    using G = GameManager;
    t.field("tutorialManager", &G::tutorialManager)
        .field("score", &G::score)
        .field("currentLevel", &G::currentLevel)
        .field("levels", &G::levels)
        .field("_Robots", &G::_Robots)
        .field("_Cars", &G::_Cars)
        .field("_FlyingCar", &G::_FlyingCar)
        .field("_key", &G::_key)
        .field("_Box", &G::_Box)
        .field("_ExtraObjects", &G::_ExtraObjects)
        .field("gamePlayRobots", &G::gamePlayRobots)
        .field("gamePlayAiCars", &G::gamePlayAiCars)
        .field("gamePlayAiFly", &G::gamePlayAiFly)
        .field("gamePlaykey", &G::gamePlaykey)
        .field("gamePlayBox", &G::gamePlayBox)
        .field("isTime", &G::isTime)
        .field("isKey", &G::isKey)
        .field("isBox", &G::isBox)
        .field("winlost", &G::winlost)
        .field("KeyBoxShow", &G::KeyBoxShow)
        .field("isExtraObject", &G::isExtraObject)
        .field("maxTime", &G::maxTime)
        .field("_levelComplete", &G::_levelComplete)
        .field("_levelFail", &G::_levelFail)
        .field("_levelPause", &G::_levelPause)
        .field("playerUI", &G::playerUI)
        .field("MapCircle", &G::MapCircle)
        .field("PauseButton", &G::PauseButton)
        .field("RoboPlayer", &G::RoboPlayer)
        .field("KeyOrBoxPanel", &G::KeyOrBoxPanel)
        .field("rewardButton", &G::rewardButton)
        .field("HealthBar", &G::HealthBar)
        .field("audioSource", &G::audioSource)
        .field("backgroundMusic", &G::backgroundMusic)
        .field("gameWin", &G::gameWin)
        .field("gameLost", &G::gameLost)
        .field("panelNumber", &G::panelNumber)
        .field("missionText", &G::missionText)
        .field("gameplayTimer", &G::gameplayTimer)
        .field("ingamemissionstatement", &G::ingamemissionstatement)
        .field("ingamemissionstatement1", &G::ingamemissionstatement1)
        .field("ingamemissionstatement2", &G::ingamemissionstatement2)
        .field("scoreLevel", &G::scoreLevel)
        .field("robos", &G::robos)
        .field("hovers", &G::hovers)
        .field("flyings", &G::flyings)
        .field("Hrobos", &G::Hrobos)
        .field("Hhovers", &G::Hhovers)
        .field("Hflyings", &G::Hflyings)
        .field("Frobos", &G::Frobos)
        .field("Fhovers", &G::Fhovers)
        .field("Fflyings", &G::Fflyings)
        .field("soundManager", &G::soundManager)
        .field("transformObject", &G::transformObject)
        .field("maxRobo", &G::maxRobo)
        .field("maxCars", &G::maxCars)
        .field("maxFly", &G::maxFly)
        .check(&G::validateRecords);
    // Delayed calls name their method by string, so StartGame, KeyBoxPanelOff, GameLost and
    // GameComplete must keep the same spelling here and in the callLater lines below.
    t.op("StartGame", &G::StartGame)
        .op("GameCondition", &G::GameCondition)
        .op("KeyBoxPanelOff", &G::KeyBoxPanelOff)
        .op("setPanle", &G::setPanle)
        .op("GameComplete", &G::GameComplete)
        .op("GameLost", &G::GameLost)
        .op("PlayerDied", &G::PlayerDied)
        .op("onPAuse", &G::onPAuse)
        .op("GamePause", &G::GamePause)
        .op("onResume", &G::onResume)
        .op("onDoubleCash", &G::onDoubleCash)
        .op("showGivenReward", &G::showGivenReward)
        .op("onHome", &G::onHome)
        .op("onRestart", &G::onRestart)
        .op("onPauseHome", &G::onPauseHome)
        .op("onPauseRestart", &G::onPauseRestart)
        .op("onNext", &G::onNext);
}

namespace {

// The clock reads like a whole-number format with optional digits only: rounded half away
// from zero, nothing at all once it rounds to 0.
std::string clockText(float seconds) {
    // 12.5 reads 13 and 0.5 reads 1, while 0.4 leaves the label empty. So does -0.3, because the
    // negative zero it rounds to compares equal to 0.
    double r = std::round(double(seconds));
    if (r == 0) return {};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", r);
    return buf;
}

// The briefing's time in the general format: shortest text that reads back as the same
// float, whole numbers without decimals, exponent form only for very large or small values.
std::string generalText(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    float a = std::fabs(v);
    // Zero is named apart because it fails the lower bound. 90 gives 90, while 10000000 lies just
    // outside the range and gives 1E+07 once the letter is raised below.
    bool plain = a == 0 || (a >= 1e-5f && a < 1e7f);
    auto res = std::to_chars(buf, buf + sizeof buf, v,
                             plain ? std::chars_format::fixed : std::chars_format::scientific);
    // to_chars writes no terminating zero, so the text's end has to come from res.ptr.
    std::string s(buf, res.ptr);
    for (auto& c : s)
        if (c == 'e') c = 'E';
    return s;
}

// Hidden keys and boxes stay active and tagged (and so counted); only their look goes.
void setShown(Entity& e, bool shown) {
    if (auto* mesh = e.getComponent<MeshRenderer>()) mesh->setEnabled(shown);
    if (Entity* first = e.transform().child(0)) first->setActive(shown);
}

// clear() keeps the vector's capacity, so the refill made every frame of play need not allocate
// again in this list unless the count grows.
void fillTagList(std::vector<EntityRef>& out, const World& world, std::string_view tag) {
    out.clear();
    for (Entity* e : world.findAllWithTag(tag))
        out.emplace_back(e);
}

void setLabel(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.get()) t->text = text;
}

// Entry i of an authored array; a missing one is skipped with a line naming level and array.
Entity* entryOf(const std::vector<EntityRef>& list, int i, int level, const char* array, int count) {
    Entity* e = i < int(list.size()) ? list[i].get() : nullptr;
    if (!e)
        log::warning("GameManager: level ", level, " asks for ", count, " entries of ", array, " but entry ",
                     i, i < int(list.size()) ? " is empty" : " is missing", "; skipped");
    return e;
}

// How many entries a level can place: never more than its longer array holds, so a record
// asking for far more says so once instead of once per missing entry.
int placeable(int count, const std::vector<EntityRef>& items, const std::vector<EntityRef>& markers, int level,
              const char* what) {
    // The longer array sets the limit so that a gap in the shorter one still reaches entryOf() and
    // is reported by name. With 5 wanted, 3 robots and 4 markers the result is 4, and entry 3 of
    // the robots gets its own warning.
    size_t held = std::max(items.size(), markers.size());
    // The test for zero or less comes first because a negative count cast to size_t would become
    // huge and look like an oversized request.
    if (count <= 0 || size_t(count) <= held) return std::max(count, 0);
    log::warning("GameManager: level ", level, " asks for ", count, " ", what, " but its arrays hold ", held,
                 "; the rest are skipped");
    return int(held);
}

// Looks at the first `count` entries and no further, so an array may be longer than a level needs
// and hold empty entries past that point. An empty result means no problem.
std::string checkArray(int level, int count, const char* what, const std::vector<EntityRef>& list,
                       const char* array) {
    if (count <= 0) return {};
    if (int(list.size()) < count)
        return "level " + std::to_string(level) + " asks for " + std::to_string(count) + " " + what +
               " but " + array + " holds " + std::to_string(list.size());
    for (int i = 0; i < count; ++i)
        if (!list[i])
            return "level " + std::to_string(level) + ": entry " + std::to_string(i) + " of " + array +
                   " is empty";
    return {};
}

} // namespace

// The number is resolved on first use and then kept, so later callers get the same level even if
// the stored key changes during play. Zero in runLevel_ means not resolved yet.
int GameManager::runLevel() {
    // Out-of-range levels play the nearest one; the stored value is left for its writers.
    if (!runLevel_) runLevel_ = resolveRunLevel(world().store(), int(levels.size()));
    return runLevel_;
}

// Can be called before start() has run, since runLevel() resolves on demand. In a world without a
// GameManager the stored number is returned as read, with no level list to fit it to.
int GameManager::runLevelOf(World& world) {
    if (GameManager* gm = world.findComponent<GameManager>()) return gm->runLevel();
    return readKey(world.store(), keys::currentLevel);
}

void GameManager::start() {
    // These resets come before the early return below, so a scene without level records also has
    // time running and sound on.
    world().time().setTimeScale(1);
    if (auto* audio = world().system<AudioSystem>()) audio->setListenerVolume(1);
    // Keeps update() out of GameCondition until StartGame runs, so the clock stands still and
    // nothing is judged while the level is being filled.
    winlost = true;
    KeyBoxShow = false;

    Store* store = world().store();
    // Returning here schedules no StartGame, so winlost stays true and neither the clock nor a
    // death decides anything.
    if (levels.empty()) {
        log::error("GameManager: the scene has no level records; level ", readKey(store, keys::currentLevel),
                   " is not set up");
        return;
    }
    // Level numbers count from 1 and the records from 0, so level 3 reads levels[2].
    currentLevel = runLevel();
    // A copy: the activations below run other components' hooks.
    const Levels R = levels[currentLevel - 1];
    const int n = currentLevel;
    // The level's root comes on before the enemies are placed, so a DistrictSwitch on it has
    // already chosen the district when they wake.
    if (Entity* content = R.LevelPosition.get())
        content->setActive(true);
    else
        log::warning("GameManager: level ", n, " has no LevelPosition; skipped");

    log::info("Current Level ", currentLevel, "\nLevel Complete ",
              readKey(store, keys::levelComplete));

    // maxTime becomes the running clock from here on, while R.time keeps the full figure for the
    // briefing text.
    maxRobo = R.robots;
    maxCars = R.cars;
    maxFly = R.flying;
    maxTime = R.time;
    isKey = R.iskey;
    isBox = R.isbox;
    isExtraObject = R.isextraObject;
    if (R.time > 0) isTime = true;

    for (int i = 0, k = placeable(maxRobo, _Robots, R.enemyRobotPosition, n, "robots"); i < k; ++i) {
        Entity* e = entryOf(_Robots, i, n, "_Robots", maxRobo);
        Entity* at = entryOf(R.enemyRobotPosition, i, n, "enemyRobotPosition", maxRobo);
        if (!e || !at) continue;
        // Moving comes before activating, so a robot that was inactive wakes at its marker and its
        // hooks don't see the old position. An entry lacking either the robot or the marker is
        // skipped without stopping the rest.
        e->transform().setPosition(at->transform().position());
        e->setActive(true);
    }
    for (int i = 0, k = placeable(maxCars, _Cars, R.enemyCarPosition, n, "cars"); i < k; ++i) {
        Entity* e = entryOf(_Cars, i, n, "_Cars", maxCars);
        Entity* at = entryOf(R.enemyCarPosition, i, n, "enemyCarPosition", maxCars);
        if (!e || !at) continue;
        e->transform().setPosition(at->transform().position());
        e->setActive(true);
    }
    // Flyers are not moved to markers here. A count of 0 switches them all off, and any other
    // count leaves them as the scene has them.
    if (maxFly == 0)
        for (auto& f : _FlyingCar)
            if (Entity* e = f.get()) e->setActive(false);

    // Shared by keys and boxes. An unwanted kind loses its look on every item, yet stays tagged
    // and therefore counted. A wanted kind is moved to its markers but hidden as well, because
    // GameCondition reveals it once the enemies are gone.
    auto placeHidden = [&](bool wanted, int wantedCount, std::vector<EntityRef>& items, const char* itemsName,
                           const std::vector<EntityRef>& markers, const char* markersName) {
        if (!wanted) {
            for (auto& item : items)
                if (Entity* e = item.get()) setShown(*e, false);
            return;
        }
        for (int i = 0, k = placeable(wantedCount, items, markers, n, itemsName); i < k; ++i) {
            Entity* e = entryOf(items, i, n, itemsName, wantedCount);
            Entity* at = entryOf(markers, i, n, markersName, wantedCount);
            if (!e || !at) continue;
            e->transform().setPosition(at->transform().position());
            setShown(*e, false);
        }
    };
    placeHidden(isKey, R.key, _key, "_key", R.keyPosition, "keyPosition");
    placeHidden(isBox, R.box, _Box, "_Box", R.boxPostion, "boxPostion");

    // Unlike keys and boxes, extra objects are visible from the start, and they play no part in
    // the win test.
    if (isExtraObject)
        for (int i = 0, k = placeable(R.extraObject, _ExtraObjects, R.extraObjectPosition, n, "extra objects");
             i < k; ++i) {
            Entity* e = entryOf(_ExtraObjects, i, n, "_ExtraObjects", R.extraObject);
            Entity* at = entryOf(R.extraObjectPosition, i, n, "extraObjectPosition", R.extraObject);
            if (!e || !at) continue;
            e->setActive(true);
            e->transform().setPosition(at->transform().position());
        }

    // Must follow the placing and switching above, so that the labels show this level's counts
    // during the two seconds before GameCondition begins to refresh them.
    refreshTagLists();
    setLabel(missionText, "You have to Destroy\nRobots = " + std::to_string(maxRobo) +
                              "\nVehicles = " + std::to_string(maxCars) +
                              "\nFlying =" + std::to_string(maxFly) + "\nTime = " + generalText(R.time));
    callLater("StartGame", 2.0f);
}

// The condition runs before the labels, so they show the clock and counts of this same frame,
// including the one that decides the level.
void GameManager::update() {
    if (!winlost) GameCondition();
    writeLabels();
}

void GameManager::writeLabels() {
    if (Text* clock = gameplayTimer.get()) {
        // A level given less than 30 seconds starts with a red clock.
        if (maxTime < 30) clock->color = Color{1, 0, 0, 1}; // never set back
        clock->text = clockText(maxTime);
    }
    std::string robots = std::to_string(gamePlayRobots.size());
    std::string cars = std::to_string(gamePlayAiCars.size());
    std::string flyers = std::to_string(gamePlayAiFly.size());
    // Built in a kept buffer: the labels are written every frame and must not allocate.
    std::string& summary = summaryText_;
    summary.assign("Still Left\nRobots = ").append(robots).append("\nCars = ").append(cars);
    summary.append("\nFlying = ").append(flyers);
    setLabel(ingamemissionstatement, summary);
    setLabel(ingamemissionstatement1, summary);
    setLabel(ingamemissionstatement2, summary);
    for (auto* label : {&robos, &Hrobos, &Frobos})
        setLabel(*label, robots);
    for (auto* label : {&hovers, &Hhovers, &Fhovers})
        setLabel(*label, cars);
    for (auto* label : {&flyings, &Hflyings, &Fflyings})
        setLabel(*label, flyers);
}

// Enemies are counted by tag and not from the authored arrays, so one that arrives with the
// level's own content counts too.
void GameManager::refreshTagLists() {
    fillTagList(gamePlayRobots, world(), "Enemy");
    fillTagList(gamePlayAiCars, world(), "EnemyCar");
    fillTagList(gamePlayAiFly, world(), "EnemyFly");
    fillTagList(gamePlaykey, world(), "Key");
    fillTagList(gamePlayBox, world(), "Box");
}

// Reads the lists as they stand, so refreshTagLists() has to run first for the answer to fit the
// current frame.
bool GameManager::enemiesLeft() const {
    return !gamePlayRobots.empty() || !gamePlayAiCars.empty() || !gamePlayAiFly.empty();
}

// Opens play. If neither keys nor boxes are asked for and no tagged enemy exists, the first
// GameCondition after this wins the level.
void GameManager::StartGame() {
    winlost = false;
}

void GameManager::GameCondition() {
    refreshTagLists();
    // The clock goes first: a frame in which time runs out and the last enemy falls is lost.
    maxTime -= world().time().deltaTime();
    // Strictly below zero: a clock at exactly 0 still allows a win in this frame. With 0.01 s left
    // and a step of 0.016 s it reaches -0.006 and the level is lost.
    if (maxTime < 0) {
        lose();
        return;
    }
    // Keys or boxes add a second stage that opens once all three enemy lists are empty. In a key
    // level with 2 keys and 3 hidden boxes, the boxes stay counted, and the key list running empty
    // is what wins.
    if (isKey || isBox) {
        if (enemiesLeft()) return;
        // This stage is entered again every frame until the win, so KeyBoxShow makes sure the
        // panel opens, and its closing is scheduled, a single time.
        if (!KeyBoxShow) {
            if (Entity* panel = KeyOrBoxPanel.get()) panel->setActive(true);
            KeyBoxShow = true;
            callLater("KeyBoxPanelOff", 3.0f);
        }
        if (isBox)
            for (auto& b : gamePlayBox)
                if (Entity* e = b.get()) setShown(*e, true);
        if (isKey)
            for (auto& k : gamePlaykey)
                if (Entity* e = k.get()) setShown(*e, true);
        // Either list running empty wins: the other kind may be hidden but still counted.
        if (!gamePlaykey.empty() && !gamePlayBox.empty()) return;
    } else if (enemiesLeft()) {
        return;
    }
    win();
}

// Setting winlost closes the gate, so the sound and the delayed GameLost happen once. The gate is
// tested before this is reached, by update() on the way through GameCondition and by PlayerDied
// itself.
void GameManager::lose() {
    if (AudioSource* music = backgroundMusic.get()) music->setMute(true);
    if (AudioSource* sfx = audioSource.get()) sfx->playOneShot(gameLost);
    callLater("GameLost", 1.5f);
    winlost = true;
}

// winlost is also true before StartGame, so a death during the two-second lead-in is ignored as
// well.
void GameManager::PlayerDied() {
    // Only a level in play is decided; a death after the decision changes nothing.
    if (winlost) return;
    lose();
}

// Counterpart of lose(), relying on the same gate: with winlost set, a death during the two
// seconds before GameComplete can't turn the win into a loss.
void GameManager::win() {
    if (AudioSource* music = backgroundMusic.get()) music->setMute(true);
    if (AudioSource* sfx = audioSource.get()) sfx->playOneShot(gameWin);
    callLater("GameComplete", 2.0f);
    winlost = true;
}

// Arrives three seconds after the panel opened, even if the level has been decided in the
// meantime.
void GameManager::KeyBoxPanelOff() {
    if (Entity* panel = KeyOrBoxPanel.get()) panel->setActive(false);
}

// Only the number is kept; the call itself shows or hides no panel.
void GameManager::setPanle(int panel) {
    panelNumber = panel;
}

// This is the check registered with the fields. It accepts a manager without records, which
// validate() refuses, and start() logs an error for that case.
std::string GameManager::validateRecords(const GameManager& m) {
    return m.levels.empty() ? std::string() : validate(m);
}

// Reports the first problem found, going level by level and then through the keys and boxes.
// Levels are numbered from 1 in the text, as in the warnings that start() writes.
std::string GameManager::validate(const GameManager& m) {
    if (m.levels.empty()) return "GameManager has no level records";
    for (size_t i = 0; i < m.levels.size(); ++i) {
        const Levels& L = m.levels[i];
        const int n = int(i) + 1;
        const std::string at = "level " + std::to_string(n);
        if (!L.LevelPosition) return at + " has no LevelPosition";
        if (!L.playerPosition) return at + " has no playerPosition";
        // Written as a negated comparison so that a NaN time is refused too.
        if (!(L.time > 0)) return at + ": time must be above 0 (it is lost at once)";
        struct Count {
            const char* name;
            int value;
        };
        // A negative count has to be caught here because placeable() turns it into 0 without a
        // warning, so -1 robots would simply place none.
        for (Count c : {Count{"robots", L.robots}, Count{"cars", L.cars}, Count{"flying", L.flying},
                        Count{"key", L.key}, Count{"box", L.box}, Count{"extraObject", L.extraObject}})
            if (c.value < 0) return at + ": " + c.name + " is " + std::to_string(c.value);
        std::string problem;
        // Once a problem is recorded the later calls do nothing, so the first finding is the one
        // returned.
        auto check = [&](int count, const char* what, const std::vector<EntityRef>& list, const char* array) {
            if (problem.empty()) problem = checkArray(n, count, what, list, array);
        };
        check(L.robots, "robots", m._Robots, "_Robots");
        check(L.robots, "robots", L.enemyRobotPosition, "enemyRobotPosition");
        check(L.cars, "cars", m._Cars, "_Cars");
        check(L.cars, "cars", L.enemyCarPosition, "enemyCarPosition");
        // Key, box and extra object counts are held against their arrays only when the level's
        // flag is set, just as start() places them only then.
        if (L.iskey) {
            check(L.key, "keys", m._key, "_key");
            check(L.key, "keys", L.keyPosition, "keyPosition");
        }
        if (L.isbox) {
            check(L.box, "boxes", m._Box, "_Box");
            check(L.box, "boxes", L.boxPostion, "boxPostion");
        }
        if (L.isextraObject) {
            check(L.extraObject, "extra objects", m._ExtraObjects, "_ExtraObjects");
            check(L.extraObject, "extra objects", L.extraObjectPosition, "extraObjectPosition");
        }
        if (!problem.empty()) return problem;
    }
    // Keys and boxes are hidden and shown through their renderer and first child.
    for (auto [list, array] : {std::pair{&m._key, "_key"}, std::pair{&m._Box, "_Box"}})
        for (size_t i = 0; i < list->size(); ++i)
            if (Entity* e = (*list)[i].get()) {
                // setShown() passes over a missing renderer or child in silence, so an item
                // lacking one is reported here. Empty entries are skipped, since a level that
                // needs them has already failed the check above.
                if (!e->getComponent<MeshRenderer>())
                    return std::string("entry ") + std::to_string(i) + " of " + array + " (" + e->path() +
                           ") has no MeshRenderer";
                if (e->transform().childCount() == 0)
                    return std::string("entry ") + std::to_string(i) + " of " + array + " (" + e->path() +
                           ") has no child";
            }
    return {};
}

} // namespace tf
