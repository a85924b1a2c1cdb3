// AudioSource, AudioListener and AudioSystem through the world's frame: what the game's
// components see (isPlaying, gains) on the engine's unscaled clock.
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/ContentFile.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "support/TempDir.h"
#include "support/Timeline.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tf {
namespace {

// Makes a clip whose samples are all zero, since the tests look at playing state and gain, not at
// sound. Its length comes from the sample count alone: 0.25 s at the default rate of 1000 gives
// 250 samples. The product is truncated to a whole number, so use lengths that come out even.
AudioClip silence(const char* name, float seconds, int rate = 1000) {
    AudioClip c;
    c.name = name;
    c.sampleRate = rate;
    c.samples.assign(size_t(seconds * float(rate)), 0);
    return c;
}

// Each test gets a world with an AudioSystem already in it and two silent clips, "one" (1 s, eight
// frames of 0.125 s) and "blip" (0.25 s, two frames). Tests set up sources through source(), move
// time on with frames() and read results from the components or directly from the engine.
class AudioComponentTest : public testing::Test, public testsupport::WorldTimeline {
  protected:
    /// Frames of a step exact in binary, so clip ends fall on known frames.
    AudioComponentTest() { step = 0.125f; }
    void SetUp() override {
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty. The
        // world owns the system from then on, so the pointer is good only as long as the world
        // keeps it.
        auto system = std::make_unique<AudioSystem>(false);
        audio = system.get();
        world.addSystem(std::move(system));
        audio->engine().addClip(silence("one", 1.0f));
        audio->engine().addClip(silence("blip", 0.25f));
    }
    // Play on awake is switched off before a clip is named, so a source made here stays silent
    // until the test itself starts it.
    AudioSource* source(const char* name, const char* clip, Entity* parent = nullptr) {
        Entity* e = world.createEntity(name, parent);
        auto* s = e->addComponent<AudioSource>();
        s->setPlayOnAwake(false);
        s->setClip(clip);
        return s;
    }
    AudioListener* listener(const char* name = "Ears") {
        return world.createEntity(name)->addComponent<AudioListener>();
    }
    // Reads the gain the engine has for the source's voice rather than the component's own fields,
    // so a setter that changed the field but did not reach the voice would be caught.
    float gain(const AudioSource* s) const { return audio->engine().effectiveGain(s->voice()); }

    AudioSystem* audio = nullptr;
};

TEST_F(AudioComponentTest, ClipsEndOnTheUnscaledClockWhateverTheTimeScale) {
    // `lasts` is the clip's length divided by the pitch: "one" is 1 s long, so pitch 2 ends it
    // after 0.5 s. Time scales 0 and 0.0001 would hold it back if the engine ran on scaled time.
    struct Case {
        float timeScale, pitch, lasts;
    } cases[] = {{1, 1, 1.0f}, {0, 1, 1.0f}, {0.0001f, 1, 1.0f}, {0, 2, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale << ", pitch " << c.pitch);
        world.time().setTimeScale(c.timeScale);
        AudioSource* s = source("Sfx", "one");
        s->setPitch(c.pitch);
        s->play();
        EXPECT_TRUE(s->isPlaying());
        // Stops one frame short of the end, so that the next frame alone must end the clip. At
        // pitch 1 that is 8 - 1 = 7 frames, at pitch 2 it is 4 - 1 = 3.
        frames(int(c.lasts / 0.125f) - 1);
        EXPECT_TRUE(s->isPlaying());
        frames(1);
        EXPECT_FALSE(s->isPlaying());

        // One-shots end too; a looping clip keeps going; stop cuts both at once.
        s->playOneShot("blip");
        EXPECT_EQ(audio->engine().oneShotCount(s->voice()), 1);
        // The source's pitch shortens its one-shots too: 0.25 s takes two frames at pitch 1 and
        // one frame at pitch 2.
        frames(int(0.25f / c.pitch / 0.125f));
        EXPECT_EQ(audio->engine().oneShotCount(s->voice()), 0);
        s->setLoop(true);
        s->play();
        s->playOneShot("blip");
        // 20 frames are 2.5 s, well past the clip's single length at either pitch, so only looping
        // can keep it playing.
        frames(20);
        EXPECT_TRUE(s->isPlaying());
        s->stop();
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(audio->engine().oneShotCount(s->voice()), 0);
        world.destroy(&s->entity());
    }
}

TEST_F(AudioComponentTest, SceneSourcesPlayOnAwakeAndGoWithTheirScene) {
    SceneManager* scenes = nullptr;
    {
        auto sm = std::make_unique<SceneManager>(world, ProjectSettings{});
        scenes = sm.get();
        world.addSystem(std::move(sm));
    }
    auto load = [&](const char* text) {
        auto doc = parseJsonText(text, "test");
        EXPECT_TRUE(doc.value) << doc.error;
        return scenes->loadDocument(*doc.value, "audio.json");
    };
    // Captures from before the load, so that a warning raised while the components are being read
    // or awakened would be counted below.
    LogCapture log;
    // An empty string from the load means success. The entities cover the ways a scene source can
    // begin: playing, told not to, inactive, and with no clip to play.
    ASSERT_EQ(load(R"({"entities": [
        {"name": "Music", "components": {"AudioSource": {"clip": "one", "loop": true, "volume": 0.5}}},
        {"name": "Quiet", "components": {"AudioSource": {"clip": "one", "playOnAwake": false}}},
        {"name": "Later", "active": false, "components": {"AudioSource": {"clip": "one"}}},
        {"name": "Empty", "components": {"AudioSource": {}}},
        {"name": "Ears", "components": {"AudioListener": {}}}
    ]})"),
              "");
    auto* music = world.findByPath("Music")->getComponent<AudioSource>();
    auto* quiet = world.findByPath("Quiet")->getComponent<AudioSource>();
    Entity* later = world.findByPath("Later");
    auto* empty = world.findByPath("Empty")->getComponent<AudioSource>();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop());
    EXPECT_FLOAT_EQ(gain(music), 0.5f);
    EXPECT_FALSE(quiet->isPlaying());
    EXPECT_FALSE(later->getComponent<AudioSource>()->isPlaying());
    EXPECT_FALSE(empty->isPlaying());
    EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 0) << "no clip named is not an error";

    // Play on awake waits for the entity to become active: the source was loaded inactive and
    // stayed silent, and starts here without a call to play().
    later->setActive(true);
    EXPECT_TRUE(later->getComponent<AudioSource>()->isPlaying()) << "plays on its first enable";
    // The operations UI bindings call by name.
    EXPECT_TRUE(world.call(*quiet, "Play"));
    EXPECT_TRUE(quiet->isPlaying());
    EXPECT_TRUE(world.call(*music, "Stop"));
    EXPECT_FALSE(music->isPlaying());
    // A voice belongs to the source, not to the sound: the stopped "Music" and the clipless
    // "Empty" still hold theirs, beside "Quiet" and "Later".
    EXPECT_EQ(audio->engine().voiceCount(), 4);

    // Loading replaces the old scene, and its voices and listener are gone as soon as the load
    // returns, with no frame run in between.
    ASSERT_EQ(load(R"({"entities": [{"name": "Next"}]})"), "");
    EXPECT_EQ(audio->engine().voiceCount(), 0) << "the old scene's voices go with it";
    EXPECT_FALSE(audio->engine().hasActiveListener());
}

TEST_F(AudioComponentTest, VolumeMuteAndListenerVolumeReachTheEffectiveGain) {
    AudioSource* s = source("Music", "one");
    AudioListener* ears = listener();
    s->play();
    // The expected gain is volume times listener volume, 0.5 * 0.5 = 0.25 in the third case, and
    // zero when muted or when no listener is enabled. Values above 1 are brought down to 1 before
    // they are multiplied.
    struct Case {
        const char* what;
        float volume;
        bool mute;
        float listenerVolume;
        bool listenerOn;
        float gain;
    } cases[] = {
        {"full", 1, false, 1, true, 1},
        {"volume", 0.5f, false, 1, true, 0.5f},
        {"listener volume", 0.5f, false, 0.5f, true, 0.25f},
        {"paused game", 1, false, 0, true, 0},
        {"muted", 1, true, 1, true, 0},
        {"listener disabled", 1, false, 1, false, 0},
        {"clamped", 4, false, 9, true, 1},
    };
    // No frame runs inside the loop, so each setter must reach the voice at once. Every case sets
    // all four inputs and so does not depend on the one before.
    for (const Case& c : cases) {
        s->setVolume(c.volume);
        s->setMute(c.mute);
        audio->setListenerVolume(c.listenerVolume);
        ears->setEnabled(c.listenerOn);
        EXPECT_FLOAT_EQ(gain(s), c.gain) << c.what;
    }
    // These read what the last case left behind, 4 and 9 held to 1, so "clamped" has to stay last.
    // It also leaves the listener enabled and the source unmuted for the check after the frame
    // below.
    EXPECT_FLOAT_EQ(s->volume(), 1);
    EXPECT_FLOAT_EQ(audio->listenerVolume(), 1);
    EXPECT_TRUE(s->isPlaying()) << "muting keeps it playing";

    // A field written by reflection (as a binding would) reaches the voice by the next frame.
    ReadContext ctx;
    // Writing through the field goes round setVolume(), so the voice learns of the new value only
    // when a frame runs.
    s->type().findField("volume")->read(s, Json(0.25), ctx);
    frames(1);
    EXPECT_FLOAT_EQ(gain(s), 0.25f);
}

// Runs the same steps for three ways of switching a source off, since being disabled itself, on an
// inactive entity or under an inactive parent must all act alike.
TEST_F(AudioComponentTest, DisablingOrDeactivatingStopsTheSource) {
    enum class Way { DisableComponent, DeactivateEntity, DeactivateParent };
    for (Way way : {Way::DisableComponent, Way::DeactivateEntity, Way::DeactivateParent}) {
        SCOPED_TRACE(int(way));
        Entity* parent = world.createEntity("Parent");
        AudioSource* s = source("Sfx", "one", parent);
        s->play();
        s->playOneShot("blip");
        // Despite its name this sets the state given: off(false) switches the source off and
        // off(true) brings it back.
        auto off = [&](bool on) {
            if (way == Way::DisableComponent)
                s->setEnabled(on);
            else if (way == Way::DeactivateEntity)
                s->entity().setActive(on);
            else
                parent->setActive(on);
        };
        off(false);
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(audio->engine().oneShotCount(s->voice()), 0);
        s->play();
        s->playOneShot("blip");
        EXPECT_FALSE(s->isPlaying()) << "an inactive source does not play";
        EXPECT_EQ(audio->engine().oneShotCount(s->voice()), 0);
        off(true);
        EXPECT_FALSE(s->isPlaying()) << "without play on awake, coming back plays nothing";
        // Once the flag is set, another round of off and on starts the clip, so play on awake
        // applies at each return, not just the first.
        s->setPlayOnAwake(true);
        off(false);
        off(true);
        EXPECT_TRUE(s->isPlaying());
        world.destroy(parent);
        frames(1);
    }
}

TEST_F(AudioComponentTest, DestroyingFreesTheVoiceAndTheListener) {
    AudioSource* a = source("A", "one");
    AudioSource* b = source("B", "one");
    listener();
    EXPECT_EQ(audio->engine().voiceCount(), 2);
    a->play();
    // The id is copied while the source still exists; after the destroy `a` must not be touched,
    // but the engine can still be asked about the old id and answers that it is not playing.
    AudioVoiceId va = a->voice();
    world.destroy(&a->entity());
    // Destroys the component alone, where the line above destroys a whole entity; both must give
    // the voice back.
    world.destroy(b);
    frames(1);
    EXPECT_EQ(audio->engine().voiceCount(), 0);
    EXPECT_FALSE(audio->engine().isPlaying(va));

    world.destroy(world.findByPath("Ears"));
    frames(1);
    EXPECT_FALSE(audio->engine().hasActiveListener());

    // A source torn down without its destroy hook (inside a discarded hierarchy) is freed
    // at the next frame.
    Entity* held = world.createHeldRoot("Held", false);
    AudioSource* c = source("C", "one");
    EXPECT_EQ(audio->engine().voiceCount(), 1);
    // The source gets its voice in the live world first and is then moved under the held root, so
    // discarding that root takes away a source that owns a voice.
    c->entity().transform().setParent(held);
    world.discardHeld(*held);
    frames(1);
    EXPECT_EQ(audio->engine().voiceCount(), 0);
}

TEST_F(AudioComponentTest, OnlyAnEnabledListenerHearsAndItFollowsItsEntity) {
    AudioSource* s = source("Engine", "one");
    s->setSpatialBlend(1);
    // Past the minimum distance of 1 the gain is that minimum divided by the distance, so the
    // listeners at 4 and 10 give 0.25 and 0.1. The maximum of 100 is never reached here.
    s->setDistanceRange(1, 100);
    s->play();
    EXPECT_FLOAT_EQ(gain(s), 0) << "no listener: silent";

    AudioListener* first = listener("First");
    AudioListener* second = listener("Second");
    first->entity().transform().setPosition(vec3(0, 0, 4));
    second->entity().transform().setPosition(vec3(0, 0, 10));
    // Moved transforms reach the engine when a frame runs; without it the positions set above
    // would not yet count.
    frames(1);
    EXPECT_TRUE(first->listening());
    EXPECT_FLOAT_EQ(gain(s), 0.25f) << "the first enabled listener hears, where its entity is";

    // Switching listeners needs no frame: the second one takes over at once from the position it
    // was given earlier.
    first->setEnabled(false);
    EXPECT_FALSE(first->listening());
    EXPECT_FLOAT_EQ(gain(s), 0.1f);
    second->entity().setActive(false);
    EXPECT_FLOAT_EQ(gain(s), 0) << "no enabled listener: silent";
    first->setEnabled(true);
    // The first listener is still at z = 4, so the source at z = 2 is 2 away and the gain is 1 /
    // 2.
    s->entity().transform().setPosition(vec3(0, 0, 2));
    frames(1);
    EXPECT_FLOAT_EQ(gain(s), 0.5f) << "the source follows its entity too";

    s->setSpatialBlend(0);
    EXPECT_FLOAT_EQ(gain(s), 1) << "a 2D source ignores distance";
}

TEST_F(AudioComponentTest, UnknownClipsWarnOnceAndResolveOnceLoaded) {
    LogCapture log;
    AudioSource* s = source("Robot", "nope");
    s->play();
    s->play();
    s->playOneShot("missing");
    s->playOneShot("missing");
    // Further frames must not repeat the warnings either: each missing name is reported once,
    // however often it is asked for.
    frames(3);
    EXPECT_EQ(log.count("nope"), 1);
    EXPECT_EQ(log.count("missing"), 1);
    EXPECT_TRUE(log.contains("Robot"));
    EXPECT_FALSE(s->isPlaying());

    // The source still names "nope" and is not given its clip again, so play() has to look the
    // name up anew rather than remember the earlier failure.
    audio->engine().addClip(silence("nope", 0.5f));
    s->play();
    EXPECT_TRUE(s->isPlaying());
}

// Uses a bare World because the fixture would add an AudioSystem. The components must keep the
// values they are given, hold no voice and log no warning, through to being deactivated and
// destroyed.
TEST(AudioWithoutSystem, ComponentsKeepTheirStateAndDoNothingElse) {
    LogCapture log;
    World world;
    Entity* e = world.createEntity("Music");
    auto* s = e->addComponent<AudioSource>();
    auto* ears = e->addComponent<AudioListener>();
    s->setClip("one");
    s->setVolume(0.3f);
    s->setMute(true);
    s->play();
    s->playOneShot("blip");
    ears->setEnabled(false);
    world.frame(0.1f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(s->voice());
    EXPECT_FALSE(ears->listening());
    EXPECT_FLOAT_EQ(s->volume(), 0.3f);
    EXPECT_TRUE(s->mute());
    EXPECT_FALSE(ears->enabled());
    e->setActive(false);
    world.destroy(e);
    world.frame(0.1f);
    EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 0);
}

TEST(AudioSystemClips, LoadingSkipsBadClipsAndUnreadableFiles) {
    testsupport::TempDir tmp{"triform-audio-components"};
    const std::filesystem::path& dir = tmp.path;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before loadClips() reads it. "sqare" is misspelt on purpose: the JSON is valid and just that
    // one clip is refused.
    std::ofstream(dir / "clips.json") << R"({
        "good": {"layers": [{"type": "tone", "frequency": 440, "duration": 0.1}]},
        "bad": {"layers": [{"type": "tone", "wave": "sqare", "frequency": 440, "duration": 0.1}]}
    })";
    LogCapture log;
    AudioSystem audio;
    // The return value counts the clips that were loaded, not those in the file.
    EXPECT_EQ(audio.loadClips(dir / "clips.json"), 1);
    EXPECT_TRUE(audio.engine().findClip("good"));
    EXPECT_FALSE(audio.engine().findClip("bad"));
    EXPECT_EQ(log.countAtLeast(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("bad"));

    EXPECT_EQ(audio.loadClips(dir / "absent.json"), 0);
    // The capture is not cleared in between, so the missing file adds one error to the one from
    // the bad clip.
    EXPECT_EQ(log.countAtLeast(LogLevel::Error), 2);
}

} // namespace
} // namespace tf
