// The device backend as the windowed build gets it: through the factory, so this folder
// builds (and skips) even where the presentation library is not linked in.
#include "platform/audio/AudioBackendFactory.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>

namespace tf {
namespace {

// Sets an environment variable for one scope, restoring what was there.
class ScopedEnv {
  public:
    // Keeps the name pointer without copying the text, so the name must outlive the object, as a
    // string literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv, which may overwrite the text getenv points to.
        // The flag tells a variable that was set but empty from one that was absent, which the
        // destructor must unset.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

AudioClip tone(const char* name, double seconds) {
    nlohmann::json d = {{"layers", {{{"type", "tone"}, {"frequency", 440}, {"duration", seconds}}}}};
    // Dereferences the result unchecked, so the description above must stay valid.
    return *synthesizeClip(d, name).clip;
}

class OpenALOutput : public testing::Test {
  protected:
    // A skip raised in SetUp also keeps the test body from running, so the tests may call the
    // factory without asking again.
    void SetUp() override {
        if (!hasAudioBackendFactory())
            GTEST_SKIP() << "this build links no audio output (no presentation library)";
    }
};

TEST_F(OpenALOutput, AMissingDeviceFallsBackToSilenceWithOneLine) {
    ScopedEnv device("TRIFORM_AUDIO_DEVICE", "no such device");
    LogCapture log;
    AudioEngine engine;
    // False means the requested backend did not open, yet the engine stays usable: it falls back
    // to the silent one, which still takes clips and plays voices below.
    EXPECT_FALSE(engine.setBackend(makeAudioBackend(true)));
    EXPECT_STREQ(engine.backendName(), "silent");
    EXPECT_EQ(log.countAtLeast(LogLevel::Info), 1);
    EXPECT_TRUE(log.contains("openal output unavailable (cannot open the sound device 'no such device'); "
                             "using the silent backend"));
    AudioVoiceId v = engine.createVoice();
    engine.setClip(v, engine.addClip(tone("beep", 0.2)));
    EXPECT_TRUE(engine.play(v));
}

TEST_F(OpenALOutput, DevicePlaysWhatTheEngineSays) {
    AudioEngine engine;
    LogCapture log;
    // A machine without a sound device skips here, since the rest needs real output.
    if (!engine.setBackend(makeAudioBackend(true))) GTEST_SKIP() << "no sound device opens here";
    ASSERT_STREQ(engine.backendName(), "openal");
    EXPECT_TRUE(log.contains("audio: OpenAL output on"));

    AudioClipId longClip = engine.addClip(tone("long", 3.0));
    AudioClipId blip = engine.addClip(tone("blip", 1.0));
    engine.createListener();
    engine.setListenerVolume(0.5f);
    AudioVoiceId v = engine.createVoice();
    engine.setClip(v, longClip);
    engine.setSpatial(v, true);
    engine.setPosition(v, vec3(3, 0, 4));
    engine.setLoop(v, true);
    ASSERT_TRUE(engine.play(v));
    EXPECT_TRUE(engine.playOneShot(v, blip));
    // The looping voice and the one-shot started on it count separately.
    EXPECT_EQ(engine.backend().playingSoundCount(), 2);
    engine.setMute(v, true);
    engine.setPitch(v, 1.5f);
    EXPECT_EQ(engine.backend().playingSoundCount(), 2) << "muted sounds keep playing";
    // 1.1 s is just past the blip's 1 s, while the looping clip goes on.
    engine.advance(1.1f); // the device plays in real time; the engine clock decides
    EXPECT_EQ(engine.backend().playingSoundCount(), 1) << "the one-shot ended on the engine's clock";
    engine.stop(v);
    EXPECT_EQ(engine.backend().playingSoundCount(), 0);
    EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 0);
}

} // namespace
} // namespace tf
