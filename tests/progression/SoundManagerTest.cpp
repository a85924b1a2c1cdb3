// Muting and restoring every sound of the scene, as the pause and result screens do.
#include "progression/SoundManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "support/SceneHarness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tf {
namespace {

class SoundManagerTest : public testsupport::SceneHarness {
  protected:
    SoundManager* sm = nullptr;

    void SetUp() override {
        step = 1 / 60.f;
        makeHost();
        sm = host->world.createEntity("Sound Manager")->addComponent<SoundManager>();
    }
    AudioSource* source(const char* name, float volume) {
        auto* s = host->world.createEntity(name)->addComponent<AudioSource>();
        s->setVolume(volume);
        return s;
    }
    AudioListener* listener(const char* name) {
        return host->world.createEntity(name)->addComponent<AudioListener>();
    }
    template <class T> static bool listed(const std::vector<Ref<T>>& list, const T* c) {
        return std::find(list.begin(), list.end(), Ref<T>(c)) != list.end();
    }
};

TEST_F(SoundManagerTest, PauseMutesEverySoundAndResumeRestoresFullVolume) {
    AudioSource* music = source("Music", 0.4f);
    AudioSource* engine = source("Engine", 1);
    AudioSource* hidden = source("Hidden", 0.3f);
    hidden->entity().setActive(false);
    AudioListener* ears = listener("Camera");
    AudioListener* spare = listener("Spare Camera");
    spare->setEnabled(false); // listed although disabled, and enabled again on resume
    AudioSource* doomed = source("Doomed", 1);
    frame();
    EXPECT_EQ(sm->audioSources.size(), 3u);
    EXPECT_TRUE(listed(sm->audioListener, spare));
    EXPECT_FALSE(listed(sm->audioSources, hidden));
    host->world.destroy(&doomed->entity());
    frame(); // the list still names the source destroyed at the end of this frame

    ASSERT_TRUE(host->world.call(*sm, "MuteAll"));
    for (AudioSource* s : {music, engine}) {
        EXPECT_TRUE(s->mute()) << s->entity().name();
        EXPECT_EQ(s->volume(), 0) << s->entity().name();
    }
    EXPECT_FALSE(ears->enabled());
    EXPECT_FALSE(ears->listening());
    EXPECT_FALSE(spare->enabled());

    // Made during the pause: found on the next frame, but not muted until the next MuteAll.
    AudioSource* late = source("Late", 0.7f);
    AudioListener* lateEars = listener("Late Camera");
    frame();
    EXPECT_TRUE(listed(sm->audioSources, late));
    EXPECT_TRUE(listed(sm->audioListener, lateEars));
    EXPECT_FALSE(late->mute());
    EXPECT_FLOAT_EQ(late->volume(), 0.7f);
    EXPECT_TRUE(lateEars->enabled());

    ASSERT_TRUE(host->world.call(*sm, "UnMuteAll"));
    for (AudioSource* s : {music, engine, late}) {
        EXPECT_FALSE(s->mute()) << s->entity().name();
        EXPECT_EQ(s->volume(), 1) << s->entity().name(); // whatever it had before
    }
    for (AudioListener* l : {ears, spare, lateEars})
        EXPECT_TRUE(l->enabled()) << l->entity().name();
    EXPECT_TRUE(ears->listening());
    // Sources on inactive entities are left alone.
    EXPECT_FALSE(hidden->mute());
    EXPECT_FLOAT_EQ(hidden->volume(), 0.3f);
}

} // namespace
} // namespace tf
