#pragma once
// One gameplay host for behaviour tests, on the real scene loader and the real engine systems
// (layers, physics, navigation, animation, audio, adverts). A test states its timeline and
// this runs it:
//
//   load(snippet)          a scene written in a few lines of JSON, on a fresh host
//   loadLevel(2)           or the shipped gameplay scene playing a level
//   runFor(3.4f)           3.4 s of frames at the fixed `step` (Timeline.h)
//   runUntil(done, 5)      frames until done() holds, for at most 5 s
//   press(Key::Space)      or key(Key::Space, true) ... key(Key::Space, false), or
//   script("time 1.5 key space down\ntime 1.6 key space up")   a timeline of input
//   find("Hero"), need(..), comp<T>(..), part<T>(..), log.count("..."), store->getInt("Cash")
//
// The host is built on the shipped content (its project settings, templates, clips and
// animator controllers) unless the test writes a content folder of its own (makeHostOn).
#include "app/GameHost.h"
#include "platform/core/ContentFile.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/InputScript.h"
#include "platform/store/Store.h"
#include "support/TempDir.h"
#include "support/Timeline.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tf::testsupport {

class SceneHarness : public ::testing::Test, public Timeline {
  protected:
    LogCapture log;                                       // every line logged while the test runs
    std::unique_ptr<Store> store = Store::openInMemory(); // the player's saved data
    std::unique_ptr<GameHost> host;

    ~SceneHarness() override { host.reset(); } // before the store and the log it writes to

    // --- the host -------------------------------------------------------------------------

    /// Builds a fresh host (replacing any), on the shipped content unless `config` names a
    /// folder. A failure fails the test and leaves `host` null.
    void makeHost(HostConfig config = {}) {
        host.reset();
        std::string error;
        host = GameHost::create(config, store.get(), error);
        ASSERT_TRUE(host) << error;
    }
    /// Writes project.json and the files (path relative to the folder, text) into the test's
    /// own folder and builds a host on it with the given advert behaviour.
    void makeHostOn(const std::string& project, const std::vector<std::pair<std::string, std::string>>& files,
                    const std::string& ads = "fill") {
        const std::filesystem::path& dir = folder();
        std::ofstream(dir / "project.json") << project;
        for (auto& [name, text] : files) {
            std::filesystem::create_directories((dir / name).parent_path());
            std::ofstream(dir / name) << text;
        }
        HostConfig config;
        config.contentDir = dir;
        config.ads = ads;
        makeHost(config);
    }
    /// A fresh folder of this test's own, removed when the test ends.
    const std::filesystem::path& folder() {
        if (!dir_) dir_.emplace("triform-scene");
        return dir_->path;
    }

    // --- scenes ---------------------------------------------------------------------------

    /// A fresh host with the seed, then the scene text as the gameplay scene (index 1).
    void load(const std::string& text, uint64_t seed = 1) {
        HostConfig config;
        config.seed = seed;
        makeHost(config);
        if (host) loadText(text, 1);
    }
    /// The scene text (templates, entities, settings) as the running scene of project index
    /// `index` (-1: none), on the host there is (built first when there is none).
    void loadText(const std::string& text, int index = -1, const std::string& name = "test.json") {
        JsonFile doc = parseJsonText(text, name);
        ASSERT_TRUE(doc.value) << doc.error;
        loadJson(*doc.value, index, name);
    }
    void loadJson(const Json& doc, int index = -1, const std::string& name = "test.json") {
        if (!host) makeHost();
        ASSERT_TRUE(host);
        ASSERT_EQ(host->scenes->loadDocument(doc, name, index), "");
    }
    /// The project's scene of that index, loaded now (no frame run).
    void loadScene(int index) {
        if (!host) makeHost();
        ASSERT_TRUE(host);
        ASSERT_EQ(host->scenes->loadNow(index), "");
    }
    /// The gameplay scene playing that level (no frame run).
    void loadLevel(int level) {
        store->setInt("currentLevel", level);
        loadScene(1);
    }

    // --- input (time: Timeline.h) ----------------------------------------------------------

    /// The key goes down (or up) in the next frame.
    void key(Key k, bool down) { host->input.keyEvent(k, down); }
    /// The key is down for one frame, then up.
    void press(Key k) {
        key(k, true);
        frames(1);
        key(k, false);
    }
    /// Plays an input script (InputScript.h: "time 1.5 key a down" a line) from the next
    /// frame on; its times count from the host's start.
    void script(const std::string& text) {
        InputScriptResult parsed = parseInputScript(text, "test script");
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        host->input.setScript(std::move(parsed.script));
    }

    // --- the world ------------------------------------------------------------------------

    World& world() const { return host->world; }
    /// Game time since the host started.
    double now() const { return host->world.time().time(); }
    /// The entity at the path, or null.
    Entity* find(const std::string& path) const { return host->world.findByPath(path); }
    /// The entity at the path; a missing one fails the test.
    Entity* need(const std::string& path) const {
        Entity* e = find(path);
        EXPECT_NE(e, nullptr) << path;
        return e;
    }
    template <class T> T* comp(const std::string& path) const {
        Entity* e = find(path);
        return e ? e->getComponent<T>() : nullptr;
    }
    /// The component on the entity at the path; a missing one fails the test and throws.
    template <class T> T& part(const std::string& path) const {
        T* c = comp<T>(path);
        if (!c) throw std::runtime_error("no such component on " + path);
        return *c;
    }

  protected:
    /// Frames as the game's loop runs them (it stops early when the game quits).
    void advance(int n, float dt) override { host->run(n, dt); }

  private:
    std::optional<TempDir> dir_;
};

} // namespace tf::testsupport
