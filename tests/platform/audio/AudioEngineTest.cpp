/*
 * Tests the sound engine directly, without world or components, by advancing its clock by hand and
 * reading back times, counts and gains. One group uses a fixture with a ready voice and listener
 * and checks what the game would see. The other gives the engine a recording backend and checks
 * what a device would be told, including when backends are switched, fail to open or get lost. The
 * thread through both is that the engine keeps the state of sounds itself, and a backend merely
 * follows it.
 */
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioBackendFactory.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <map>

namespace tf {
namespace {

// Zero samples are enough, since the tests look at length and not at content: the count divided by
// the rate gives the seconds.
AudioClip silence(const char* name, float seconds, int rate = 1000) {
    AudioClip c;
    c.name = name;
    c.sampleRate = rate;
    c.samples.assign(size_t(seconds * float(rate)), 0);
    return c;
}

// Remembers what the engine told it, so tests see what a device would be asked to do.
struct RecordingBackend : AudioBackend {
    // Kept outside the backend because the engine owns the backend and may destroy it on a switch,
    // while the test still wants to read what was recorded.
    struct State {
        bool openOk = true;
        bool connected = true;
        int uploads = 0;
        // Ordered by the engine's key for each sound, which lets a test tell the sound started
        // first (begin) from the one started last (rbegin).
        std::map<uint64_t, AudioSoundParams> playing;
        std::vector<float> startOffsets;
        AudioListenerParams listener;
    };
    explicit RecordingBackend(State& s) : s(s) {}
    const char* name() const override { return "recording"; }
    bool open(std::string& error) override {
        // The engine quotes this text in its log line when opening fails.
        if (!s.openOk) error = "the test said no";
        return s.openOk;
    }
    bool connected() const override { return s.connected; }
    void uploadClip(AudioClipId, const AudioClip&) override { ++s.uploads; }
    void startSound(uint64_t k, AudioClipId, const AudioSoundParams& p) override {
        s.playing[k] = p;
        s.startOffsets.push_back(p.offset);
    }
    void updateSound(uint64_t k, const AudioSoundParams& p) override {
        // Updates for an unknown key are ignored, so a late update cannot bring a stopped sound
        // back into the map.
        if (s.playing.count(k)) s.playing[k] = p;
    }
    void stopSound(uint64_t k) override { s.playing.erase(k); }
    void setListener(const AudioListenerParams& p) override { s.listener = p; }
    int playingSoundCount() const override { return int(s.playing.size()); }
    State& s;
};

class AudioEngineTest : public testing::Test {
  protected:
    // The listener is part of the setup because without an enabled one the effective gain is zero.
    // The voice already holds the one-second clip but is not playing.
    AudioEngineTest() {
        oneSecond = engine.addClip(silence("one", 1.0f));
        blip = engine.addClip(silence("blip", 0.25f));
        voice = engine.createVoice();
        engine.setClip(voice, oneSecond);
        listener = engine.createListener();
    }
    // Adding 0.5 rounds to the nearest number of steps; plain truncation could lose one when the
    // division lands just below a whole number.
    void run(float seconds, float dt = 0.01f) {
        for (int i = 0; i < int(seconds / dt + 0.5f); ++i)
            engine.advance(dt);
    }
    AudioEngine engine;
    AudioClipId oneSecond, blip;
    AudioVoiceId voice;
    AudioListenerId listener;
};

TEST_F(AudioEngineTest, PlayStopAndRestart) {
    EXPECT_FALSE(engine.isPlaying(voice));
    EXPECT_TRUE(engine.play(voice));
    EXPECT_TRUE(engine.isPlaying(voice));
    engine.advance(0.4f);
    EXPECT_NEAR(engine.time(voice), 0.4f, 1e-5);
    EXPECT_TRUE(engine.play(voice)); // restarts
    EXPECT_EQ(engine.time(voice), 0.0f);
    engine.stop(voice);
    EXPECT_FALSE(engine.isPlaying(voice));

    // An empty clip id takes the clip away, and play then reports false instead of starting
    // something.
    engine.setClip(voice, AudioClipId{});
    EXPECT_FALSE(engine.play(voice)) << "nothing to play";
    engine.setClip(voice, oneSecond);
    engine.play(voice);
    engine.setClip(voice, blip);
    EXPECT_FALSE(engine.isPlaying(voice)) << "a new clip stops the old one";
}

TEST_F(AudioEngineTest, NonLoopingClipEndsAfterLengthOverPitch) {
    for (float pitch : {1.0f, 2.0f, 0.5f}) {
        engine.setPitch(voice, pitch);
        engine.play(voice);
        const float lasts = 1.0f / pitch;
        // Steps of 0.01 are not exact in binary, so the end is bracketed by 0.02 s on both sides:
        // at pitch 2 the clip still plays at 0.48 s and is over by 0.52 s.
        run(lasts - 0.02f);
        EXPECT_TRUE(engine.isPlaying(voice)) << "pitch " << pitch;
        run(0.04f);
        EXPECT_FALSE(engine.isPlaying(voice)) << "pitch " << pitch;
    }
}

TEST_F(AudioEngineTest, LoopKeepsPlayingAndWrapsItsTime) {
    engine.setLoop(voice, true);
    engine.play(voice);
    // Five full passes and a quarter, so the time within the clip is 0.25. After the loop is
    // switched off, 0.7 s more reaches 0.95, still inside the pass, and another 0.1 s goes past
    // its end.
    run(5.25f);
    EXPECT_TRUE(engine.isPlaying(voice));
    EXPECT_NEAR(engine.time(voice), 0.25f, 1e-3);
    engine.setLoop(voice, false); // finishes the current pass, then stops
    run(0.7f);
    EXPECT_TRUE(engine.isPlaying(voice));
    run(0.1f);
    EXPECT_FALSE(engine.isPlaying(voice));
}

TEST_F(AudioEngineTest, TimeScaleZeroEndsNothing) {
    engine.play(voice);
    engine.playOneShot(voice, blip);
    run(0.1f);
    // A step of zero must leave the clock alone however often it comes. Afterwards 0.1 + 0.95 =
    // 1.05 s carries the main clip past its one second.
    for (int i = 0; i < 10000; ++i)
        engine.advance(0.0f); // paused game, scaled clock
    EXPECT_TRUE(engine.isPlaying(voice));
    EXPECT_EQ(engine.oneShotCount(voice), 1);
    EXPECT_NEAR(engine.time(voice), 0.1f, 1e-4);
    run(0.95f); // time runs again
    EXPECT_FALSE(engine.isPlaying(voice));
    EXPECT_EQ(engine.oneShotCount(voice), 0);
}

TEST_F(AudioEngineTest, OneShotsPlayAlongsideTheMainClip) {
    engine.setLoop(voice, true);
    engine.play(voice);
    run(0.5f);
    // The last argument scales this one-shot alone. Both blips last 0.25 s and so are gone after
    // the 0.3 s run below, while the looping clip goes on.
    EXPECT_TRUE(engine.playOneShot(voice, blip, 0.5f));
    EXPECT_TRUE(engine.playOneShot(voice, blip));
    EXPECT_EQ(engine.oneShotCount(voice), 2);
    EXPECT_NEAR(engine.time(voice), 0.5f, 1e-4) << "one-shots do not interrupt the main clip";
    run(0.3f);
    EXPECT_EQ(engine.oneShotCount(voice), 0);
    EXPECT_TRUE(engine.isPlaying(voice));

    // On a voice that plays nothing else, and cut by stop.
    AudioVoiceId quiet = engine.createVoice();
    EXPECT_TRUE(engine.playOneShot(quiet, oneSecond));
    // isPlaying speaks of the main clip alone; a voice that has just one-shots is seen through
    // oneShotCount.
    EXPECT_FALSE(engine.isPlaying(quiet));
    EXPECT_EQ(engine.oneShotCount(quiet), 1);
    engine.stop(quiet);
    EXPECT_EQ(engine.oneShotCount(quiet), 0);
    EXPECT_FALSE(engine.playOneShot(quiet, AudioClipId{}));

    // Asks for more one-shots than a voice may hold. No time passes in the loop, so the limit and
    // not their ending keeps the count down.
    for (int i = 0; i < 40; ++i)
        engine.playOneShot(quiet, blip);
    EXPECT_EQ(engine.oneShotCount(quiet), AudioEngine::kMaxOneShotsPerVoice);
}

TEST_F(AudioEngineTest, DestroyedVoicesAreIgnoredAndTheirSlotsReused) {
    engine.play(voice);
    engine.destroyVoice(voice);
    EXPECT_FALSE(engine.isValid(voice));
    EXPECT_FALSE(engine.isPlaying(voice));
    EXPECT_FALSE(engine.play(voice));
    engine.setVolume(voice, 0.5f); // no effect, no crash
    AudioVoiceId next = engine.createVoice();
    // The slot is used again, but the new id differs from the old one, so a holder of the old id
    // cannot reach the new voice by accident.
    EXPECT_EQ(next.index, voice.index);
    EXPECT_NE(next, voice);
    EXPECT_FALSE(engine.isPlaying(next));
    EXPECT_EQ(engine.voiceCount(), 1);
}

// Volume and listener volume are each held to the range 0 to 1 before they are multiplied: 3 and 7
// give 1, and -1 gives 0. Mute or a disabled listener makes the gain zero whatever the volumes
// are.
TEST_F(AudioEngineTest, VolumeMuteListenerAndDistanceMakeTheGain) {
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
        {"muted", 1, true, 1, true, 0},
        {"listener disabled", 1, false, 1, false, 0},
        {"clamped", 3, false, 7, true, 1},
        {"negative", -1, false, 1, true, 0},
    };
    for (const Case& c : cases) {
        engine.setVolume(voice, c.volume);
        engine.setMute(voice, c.mute);
        engine.setListenerVolume(c.listenerVolume);
        engine.setListenerEnabled(listener, c.listenerOn);
        EXPECT_FLOAT_EQ(engine.effectiveGain(voice), c.gain) << c.what;
    }
    // The table's last row leaves the volume at zero, so everything is put back to full before
    // distance is measured alone.
    engine.setVolume(voice, 1);
    engine.setMute(voice, false);
    engine.setListenerVolume(1);
    engine.setListenerEnabled(listener, true);

    // Distance: full inside the minimum, minDistance / distance up to the maximum, held beyond.
    engine.setListenerPose(listener, vec3(0, 0, 10), quat(1, 0, 0, 0));
    engine.setPosition(voice, vec3(0, 0, 10 + 8));
    EXPECT_FLOAT_EQ(engine.effectiveGain(voice), 1) << "not spatial: distance does not count";
    engine.setSpatial(voice, true);
    engine.setDistanceRange(voice, 2, 50);
    // The voice is 8 from the listener with a minimum of 2, so 2 / 8 = 0.25. Next it is 1 away,
    // inside the minimum, and then 490 away, where the distance counts as the maximum of 50.
    EXPECT_FLOAT_EQ(engine.effectiveGain(voice), 0.25f);
    engine.setPosition(voice, vec3(1, 0, 10));
    EXPECT_FLOAT_EQ(engine.effectiveGain(voice), 1);
    engine.setPosition(voice, vec3(0, 0, 500));
    EXPECT_FLOAT_EQ(engine.effectiveGain(voice), 2.0f / 50.0f);

    // The earliest enabled listener hears; none at all is silence.
    AudioListenerId second = engine.createListener();
    // The second listener sits right at the voice and would give a gain of 1, so the unchanged
    // value shows that the first is still the one heard. Once the first is disabled, the second
    // takes over.
    engine.setListenerPose(second, vec3(0, 0, 500), quat(1, 0, 0, 0));
    EXPECT_FLOAT_EQ(engine.effectiveGain(voice), 2.0f / 50.0f);
    engine.setListenerEnabled(listener, false);
    EXPECT_FLOAT_EQ(engine.effectiveGain(voice), 1);
    engine.destroyListener(second);
    EXPECT_FALSE(engine.hasActiveListener());
    EXPECT_EQ(engine.effectiveGain(voice), 0);
}

TEST(AudioEngineBackend, DeviceSeesStartsUpdatesEndsAndTheListener) {
    RecordingBackend::State dev;
    AudioEngine engine(std::make_unique<RecordingBackend>(dev));
    AudioClipId clip = engine.addClip(silence("one", 1.0f));
    EXPECT_EQ(dev.uploads, 1);
    EXPECT_EQ(dev.listener.gain, 0) << "no listener yet";
    AudioListenerId l = engine.createListener();
    engine.setListenerVolume(0.8f);
    EXPECT_FLOAT_EQ(dev.listener.gain, 0.8f);

    AudioVoiceId v = engine.createVoice();
    engine.setClip(v, clip);
    engine.setVolume(v, 0.5f);
    engine.play(v);
    engine.playOneShot(v, clip, 0.5f);
    ASSERT_EQ(dev.playing.size(), 2u);
    // Listener volume is sent with the listener and not multiplied into the sounds: the main clip
    // has 0.5 rather than 0.5 * 0.8, and the one-shot 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(dev.playing.begin()->second.gain, 0.5f);
    EXPECT_FLOAT_EQ(dev.playing.rbegin()->second.gain, 0.25f);
    engine.setMute(v, true);
    for (auto& [key, p] : dev.playing)
        EXPECT_EQ(p.gain, 0) << "mute reaches every sound of the voice";
    engine.setPitch(v, 2);
    for (auto& [key, p] : dev.playing)
        EXPECT_EQ(p.pitch, 2);
    engine.setListenerEnabled(l, false);
    EXPECT_EQ(dev.listener.gain, 0);

    // At pitch 2 both one-second sounds last 0.5 s. The engine's clock ends them and tells the
    // device to stop, as the recording backend removes nothing on its own.
    engine.advance(0.6f);
    EXPECT_TRUE(dev.playing.empty()) << "both ended at length / pitch";
}

TEST(AudioEngineBackend, SwitchingBackendsCarriesPlayingSoundsOver) {
    RecordingBackend::State first, second;
    AudioEngine engine(std::make_unique<RecordingBackend>(first));
    AudioClipId clip = engine.addClip(silence("one", 1.0f));
    AudioVoiceId v = engine.createVoice();
    engine.setClip(v, clip);
    engine.setLoop(v, true);
    engine.play(v);
    engine.advance(2.3f);
    // A new backend knows nothing, so the engine uploads the clips again and restarts running
    // sounds at their current place: 2.3 s into a one-second loop is offset 0.3.
    engine.setBackend(std::make_unique<RecordingBackend>(second));
    EXPECT_EQ(second.uploads, 1);
    ASSERT_EQ(second.playing.size(), 1u);
    EXPECT_NEAR(second.startOffsets.back(), 0.3f, 1e-4) << "carries on where the clock is";
    EXPECT_TRUE(second.playing.begin()->second.loop);
}

TEST(AudioEngineBackend, AFailingOrLostDeviceFallsBackToSilenceWithOneLine) {
    RecordingBackend::State dev;
    dev.openOk = false;
    LogCapture log;
    AudioEngine engine;
    // A backend that will not open is not kept; the call returns false and one log line gives the
    // reason.
    EXPECT_FALSE(engine.setBackend(std::make_unique<RecordingBackend>(dev)));
    EXPECT_STREQ(engine.backendName(), "silent");
    EXPECT_EQ(log.countAtLeast(LogLevel::Info), 1);
    EXPECT_TRUE(log.contains("recording output unavailable (the test said no); using the silent backend"));

    // The game's sound state does not care.
    AudioClipId clip = engine.addClip(silence("one", 1.0f));
    AudioVoiceId v = engine.createVoice();
    engine.setClip(v, clip);
    EXPECT_TRUE(engine.play(v));

    RecordingBackend::State live;
    // Clearing the log lets the counts below cover the lost device alone.
    log.clear();
    EXPECT_TRUE(engine.setBackend(std::make_unique<RecordingBackend>(live)));
    EXPECT_EQ(live.playing.size(), 1u);
    live.connected = false;
    // The loss is noticed while advancing. Five steps must still give a single line, and the clip,
    // just 0.05 s further on, keeps playing.
    for (int i = 0; i < 5; ++i)
        engine.advance(0.01f);
    EXPECT_STREQ(engine.backendName(), "silent");
    EXPECT_EQ(log.count("output lost; using the silent backend"), 1);
    EXPECT_EQ(log.countAtLeast(LogLevel::Info), 1);
    EXPECT_TRUE(engine.isPlaying(v));
}

TEST(AudioEngineBackend, DuplicateClipNamesKeepTheFirst) {
    LogCapture log;
    AudioEngine engine;
    AudioClipId a = engine.addClip(silence("hit", 1.0f));
    // Adding a name again hands back the existing id and leaves the first clip as it was, so ids
    // already given out stay correct; the length is still 1 s, not 2.
    AudioClipId b = engine.addClip(silence("hit", 2.0f));
    EXPECT_EQ(a, b);
    EXPECT_FLOAT_EQ(engine.clip(a)->length(), 1.0f);
    EXPECT_EQ(engine.findClip("hit"), a);
    EXPECT_FALSE(engine.findClip("miss"));
    EXPECT_EQ(log.count("clip 'hit' is defined twice"), 1);
}

TEST(AudioBackendFactoryTest, HeadlessAndUnregisteredBuildsGetSilence) {
    EXPECT_STREQ(makeAudioBackend(false)->name(), "silent");
    // With a factory registered the result depends on the build, so silence is expected here just
    // when there is none.
    if (!hasAudioBackendFactory()) {
        EXPECT_STREQ(makeAudioBackend(true)->name(), "silent");
    }
}

} // namespace
} // namespace tf
