#pragma once
// Shared by the UI tests: a component whose operations write down how they were called
// ("Play 2", "SetFlag true"), and a fixture that loads a scene document through the scene
// manager, as the game loads its scenes.
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tf::uitest {

class UiProbe : public Component {
  public:
    std::vector<std::string> calls;

    void onRestart() { calls.push_back("onRestart"); }
    void Play(int clip) { calls.push_back("Play " + std::to_string(clip)); }
    void SetVolume(float v) { calls.push_back("SetVolume " + std::to_string(v)); }
    void SetFlag(bool on) { calls.push_back(on ? "SetFlag true" : "SetFlag false"); }
    void Say(std::string s) { calls.push_back("Say " + s); }
    void Pick(EntityRef e) { calls.push_back("Pick " + (e ? e->path() : std::string("null"))); }
};

class UiScene : public ::testing::Test {
  protected:
    World world;
    SceneManager* scenes = nullptr;

    void SetUp() override;
    /// Loads the document as scene 0; returns the loader's error, empty on success.
    std::string load(const char* json);
    /// The calls the probe on the entity at `path` received (fails the test when it has none).
    std::vector<std::string> calls(const char* path);
};

} // namespace tf::uitest
