/*
 * Checks synthesis from JSON descriptions by measuring the samples that come out: their number,
 * their peaks, and how often they change sign. Small helpers build a layer, vary it and turn it
 * into a clip, so that a case is little more than a description and the figure expected of it. The
 * later tests go through clip files, where a bad clip must be reported and left out without losing
 * its neighbours. The last one makes sure that a few bytes of content cannot ask for unbounded
 * work.
 */
#include "platform/audio/ClipSynth.h"
#include "platform/audio/ClipFile.h"
#include "platform/audio/ClipDescription.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace tf {
namespace {

using nlohmann::json;

// A failed synthesis is recorded as a test failure and an empty clip is returned, so the caller
// carries on instead of dereferencing a clip that is not there.
AudioClip synth(const json& description, const char* name = "test") {
    AudioClipResult r = synthesizeClip(description, name);
    EXPECT_TRUE(r) << r.error;
    return r ? *r.clip : AudioClip{};
}

json tone(const char* wave, double hz, double duration) {
    return {{"type", "tone"}, {"wave", wave}, {"frequency", hz}, {"duration", duration}};
}

// Takes the base by value, so the caller's layer is left as it was. Keys in `changes` replace
// those of the same name whole; a nested object such as an envelope is not merged.
json with(json base, const json& changes) {
    base.update(changes);
    return base;
}

// Frequency estimated from the sign changes in [from, to) seconds.
double measuredHz(const AudioClip& clip, double from, double to) {
    // A tone changes sign twice per cycle, hence the division by 2: 440 Hz over 0.2 s gives about
    // 176 changes, and 176 / 2 / 0.2 = 440. Zero counts as positive. The range is not checked
    // against the clip, so `to` must not lie past its end.
    size_t a = size_t(from * clip.sampleRate), b = size_t(to * clip.sampleRate);
    int crossings = 0;
    for (size_t i = a + 1; i < b; ++i)
        crossings += (clip.samples[i - 1] < 0) != (clip.samples[i] < 0);
    return crossings / 2.0 / (to - from);
}

// The largest absolute sample in [from, to), with `to` cut to the clip's end and 0 for an empty
// range. Samples are widened to int first, as the absolute value of -32768 does not fit in 16
// bits.
int peak(const AudioClip& clip, size_t from = 0, size_t to = SIZE_MAX) {
    int p = 0;
    for (size_t i = from; i < std::min(to, clip.samples.size()); ++i)
        p = std::max(p, std::abs(int(clip.samples[i])));
    return p;
}

// The length is where the last layer ends unless a duration is given. Three repeats 0.1 s apart
// start at 0, 0.1 and 0.2 s, so a 0.05 s tone ends at 0.25 s; a sequence counts rests as steps, 4
// * 0.125 = 0.5 s.
TEST(ClipSynth, LengthFollowsLayersRepeatsSequencesAndExplicitDuration) {
    struct Case {
        const char* what;
        json description;
        float seconds;
    } cases[] = {
        {"one tone", {{"layers", {tone("sine", 440, 0.5)}}}, 0.5f},
        {"late start", {{"layers", {with(tone("sine", 440, 0.3), {{"start", 0.2}})}}}, 0.5f},
        {"longest layer wins", {{"layers", {tone("sine", 440, 0.3), tone("saw", 220, 0.8)}}}, 0.8f},
        {"repeats",
         {{"layers", {with(tone("square", 440, 0.05), {{"repeat", {{"count", 3}, {"interval", 0.1}}}})}}},
         0.25f},
        {"sequence",
         {{"layers", {{{"type", "sequence"}, {"step", 0.125}, {"notes", {"A4", "-", "C5", "E5"}}}}}},
         0.5f},
        {"explicit duration", {{"duration", 1.0}, {"layers", {tone("sine", 440, 0.3)}}}, 1.0f},
        {"other sample rate", {{"sampleRate", 44100}, {"layers", {tone("sine", 440, 0.5)}}}, 0.5f},
    };
    for (const Case& c : cases) {
        AudioClip clip = synth(c.description);
        EXPECT_NEAR(clip.length(), c.seconds, 1e-4) << c.what;
        // The tolerance above would let a few samples slip, so the count is also checked exactly,
        // rounded to the nearest sample: 0.5 s at 44100 must be 22050.
        EXPECT_EQ(clip.samples.size(), size_t(std::lround(c.seconds * clip.sampleRate))) << c.what;
    }
}

TEST(ClipSynth, EnvelopesStartAndEndNearZero) {
    json envelopes[] = {
        nullptr, // the default click guard
        {{"attack", 0.05}, {"curve", "exponential"}},
        {{"attack", 0.02}, {"decay", 0.1}, {"sustain", 0.5}, {"release", 0.1}},
    };
    for (const char* wave : {"sine", "square", "saw", "triangle", "noise"}) {
        // A null entry stands for leaving the field out, which is how the default envelope gets
        // tested; it is never written into the layer.
        for (const json& env : envelopes) {
            // Noise is built by hand because it accepts neither a wave nor a frequency, and tone()
            // would add both.
            json layer = std::string(wave) == "noise" ? json{{"type", "noise"}, {"duration", 0.4}}
                                                      : tone(wave, 330, 0.4);
            if (!env.is_null()) layer["envelope"] = env;
            AudioClip clip = synth({{"layers", {layer}}});
            const size_t n = clip.samples.size();
            // Limits are on the 16-bit scale, where 1500 is under 5% of full level. The loudness
            // check runs from 0.05 s to 0.2 s of the 0.4 s clip, which begins once the longest
            // attack is over.
            EXPECT_LT(peak(clip, 0, 3), 1500) << wave << " " << env << " starts with a click";
            EXPECT_LT(peak(clip, n - 3), 1500) << wave << " " << env << " ends with a click";
            EXPECT_GT(peak(clip, n / 8, n / 2), 12000) << wave << " " << env << " is too quiet";
        }
    }
    // An attack/decay note falls away: the last quarter is far quieter than the first.
    AudioClip pluck = synth({{"layers", {with(tone("sine", 440, 1.0), {{"envelope", {{"attack", 0.01}}}})}}});
    EXPECT_LT(peak(pluck, 17000), peak(pluck, 0, 5000) / 3);
}

TEST(ClipSynth, FrequencyAndSweepsSetTheZeroCrossingRate) {
    // A sweep is expected to measure as its frequency at the middle of the window. Linear from 200
    // to 2000 Hz gives 200 + 1800 * 0.025 = 245 for the first 0.05 s and 1100 halfway; exponential
    // gives the geometric mean, sqrt(200 * 2000) = 632.5; the downward one at 0.95 s gives 2000 -
    // 1710 = 290.
    struct Case {
        const char* what;
        json layer;
        double from, to, hz;
    } cases[] = {
        {"steady sine", tone("sine", 440, 1.0), 0.4, 0.6, 440},
        {"steady square", tone("square", 300, 1.0), 0.4, 0.6, 300},
        {"linear sweep, middle", with(tone("sine", 200, 1.0), {{"endFrequency", 2000}}), 0.45, 0.55, 1100},
        {"linear sweep, start", with(tone("saw", 200, 1.0), {{"endFrequency", 2000}}), 0.0, 0.05, 245},
        {"exponential sweep, middle",
         with(tone("triangle", 200, 1.0), {{"endFrequency", 2000}, {"sweep", "exponential"}}), 0.45, 0.55,
         632.5},
        {"downward sweep, end", with(tone("sine", 2000, 1.0), {{"endFrequency", 200}}), 0.9, 1.0, 290},
    };
    for (const Case& c : cases) {
        AudioClip clip = synth({{"layers", {c.layer}}});
        // One sign change in a 0.05 s window is worth 10 Hz, and 5% of 245 is about 12, so a
        // shorter window would make that case fail by rounding alone.
        EXPECT_NEAR(measuredHz(clip, c.from, c.to), c.hz, c.hz * 0.05) << c.what;
    }
}

// Uses the rate of sign changes as a measure of how high the noise sounds: with the highs gone,
// the signal crosses zero far less often.
TEST(ClipSynth, LowPassRemovesHighsFromNoise) {
    json raw = {{"type", "noise"}, {"duration", 0.5}};
    json filtered = raw;
    filtered["lowpass"] = 400;
    filtered["gain"] = 8; // the filter takes most of the level away
    double rawHz = measuredHz(synth({{"layers", {raw}}}), 0.1, 0.4);
    double lowHz = measuredHz(synth({{"layers", {filtered}}}), 0.1, 0.4);
    EXPECT_GT(rawHz, 3000);
    EXPECT_LT(lowHz, rawHz / 4);
}

TEST(ClipSynth, LoopsJoinWithoutAClickAndTailsWrapRound) {
    // Drones: a filtered saw, filtered noise and a tone whose period does not divide the loop.
    json drones[] = {
        with(tone("saw", 55, 1.0), {{"lowpass", 400}, {"envelope", "none"}}),
        {{"type", "noise"}, {"duration", 1.0}, {"lowpass", 300}, {"gain", 4}, {"envelope", "none"}},
        with(tone("sine", 110.3, 1.0), {{"envelope", "none"}}),
    };
    for (const json& layer : drones) {
        AudioClip clip = synth({{"loop", true}, {"layers", {layer}}});
        int steepest = 0;
        for (size_t i = 1; i < clip.samples.size(); ++i)
            steepest = std::max(steepest, std::abs(clip.samples[i] - clip.samples[i - 1]));
        // When looping, the last sample is followed by the first, so that step is held to the
        // steepest one found inside the clip: a join no rougher than the sound itself is not heard
        // as a click.
        int seam = std::abs(clip.samples.front() - clip.samples.back());
        EXPECT_LE(seam, steepest) << layer << " clicks where it loops";
        // Guards the check above, which a silent clip would pass with 0 <= 0.
        EXPECT_GT(steepest, 50) << layer;
    }
    // A note ringing past the end of a loop is heard at its start, and cut without looping.
    json late = {{"duration", 1.0}, {"layers", {with(tone("sine", 440, 0.5), {{"start", 0.8}})}}};
    EXPECT_EQ(peak(synth(late), 0, 2000), 0);
    late["loop"] = true;
    EXPECT_GT(peak(synth(late), 0, 2000), 12000);
}

// Without a seed the noise depends on the clip's name, so equal names repeat exactly and different
// names differ. A given seed takes the place of the name, and then both names yield the same
// samples.
TEST(ClipSynth, NoiseIsDeterministicPerClip) {
    json d = {{"layers", {{{"type", "noise"}, {"duration", 0.2}}}}};
    EXPECT_EQ(synth(d, "boom").samples, synth(d, "boom").samples);
    EXPECT_NE(synth(d, "boom").samples, synth(d, "bang").samples);
    json seeded = d;
    seeded["seed"] = 7;
    EXPECT_EQ(synth(seeded, "boom").samples, synth(seeded, "bang").samples);
}

TEST(ClipSynth, ErrorsNameTheClipTheLayerAndTheField) {
    // A layer with nothing wrong, so that each case made from it has a single fault and the
    // message can be about nothing else.
    const json good = tone("sine", 440, 0.5);
    // The expected texts are parts of the message, and the layers and notes in them count from 1.
    // Misspelt fields such as "frequncy" must be refused, not ignored. In the long repeat the last
    // of 200 tones starts at 199 s and lasts 0.5 s, which gives the 199.5 s in the message.
    struct Case {
        json description;
        const char* error;
    } cases[] = {
        {{{"layers", {good, with(good, {{"wave", "sqare"}})}}},
         "clip 'x': layer 2: unknown wave 'sqare' (sine, square"},
        {{{"layers", {{{"type", "tone"}, {"duration", 1}}}}}, "clip 'x': layer 1: 'frequency' is missing"},
        {{{"layers", {with(good, {{"frequency", 20000}})}}},
         "layer 1: 'frequency' must be between 1 and 11025 (got 20000)"},
        {{{"layers", {with(good, {{"frequency", "high"}})}}},
         "layer 1: 'frequency' must be a number (got \"high\")"},
        {{{"layers", {with(good, {{"duration", -1}})}}}, "layer 1: 'duration' must be between"},
        {{{"layers", {with(good, {{"frequncy", 440}})}}}, "layer 1: unknown field 'frequncy'"},
        {{{"layers", {with(good, {{"type", "chord"}})}}}, "layer 1: unknown layer type 'chord'"},
        {{{"layers", {{{"wave", "sine"}}}}}, "layer 1: 'type' is missing"},
        {{{"layers", {{{"type", "noise"}, {"duration", 1}, {"wave", "sine"}}}}},
         "layer 1: unknown field 'wave'"},
        {{{"layers", {with(good, {{"envelope", {{"sustain", 2}}}})}}},
         "layer 1: envelope: 'sustain' must be between 0 and 1"},
        {{{"layers", {with(good, {{"envelope", "soft"}})}}},
         "layer 1: 'envelope' must be \"none\" or an object"},
        {{{"layers", {with(good, {{"lowpassEnd", 300}})}}}, "layer 1: 'lowpassEnd' needs 'lowpass'"},
        {{{"layers", {with(good, {{"repeat", {{"count", 0}, {"interval", 0.1}}}})}}},
         "layer 1: repeat: 'count' must be a whole number from 1 to 256"},
        {{{"layers", {with(good, {{"repeat", {{"count", 200}, {"interval", 1}}}})}}},
         "layer 1: ends after 199.5 s"},
        {{{"layers", {{{"type", "sequence"}, {"step", 0.1}, {"notes", {"A4", "H4"}}}}}},
         "layer 1: note 2: \"H4\" is not a note name"},
        {{{"layers", {{{"type", "sequence"}, {"step", 0.1}}}}}, "layer 1: 'notes' is missing"},
        {{{"sampleRate", 1000}, {"layers", {good}}},
         "clip 'x': 'sampleRate' must be a whole number from 8000"},
        {{{"loop", "yes"}, {"layers", {good}}}, "clip 'x': 'loop' must be true or false"},
        {{{"layers", json::array()}}, "clip 'x': 'layers' must be a non-empty list"},
        {{{"layer", {good}}}, "clip 'x': unknown field 'layer'"},
        {json::array(), "clip 'x': must be an object"},
    };
    for (const Case& c : cases) {
        AudioClipResult r = synthesizeClip(c.description, "x");
        EXPECT_FALSE(r) << c.error;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << "got: " << r.error << "\nwanted: " << c.error;
    }
}

// Zero means the text is not a note. The others follow equal temperament from A4 = 440: C4 is nine
// semitones lower, 440 * 2^(-9/12) = 261.63. Lower case and negative octaves are accepted, while a
// missing octave, octave 10 and the letter H are not.
TEST(ClipSynth, NoteNames) {
    struct Case {
        const char* name;
        float hz;
    } cases[] = {{"A4", 440},    {"A3", 220}, {"C4", 261.63f}, {"C#4", 277.18f}, {"Bb3", 233.08f},
                 {"c-1", 8.18f}, {"H2", 0},   {"A", 0},        {"A10", 0},       {"Ax4", 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(noteFrequency(c.name), c.hz, 0.01) << c.name;
}

TEST(ClipFile, TheGamesClipsAllLoadAndSoundRight) {
    LogCapture log;
    ClipFileResult r = loadClipFile(std::filesystem::path(TRIFORM_SOURCE_DIR) / "content/audio/clips.json");
    // The message is evaluated only if the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(r.errors.empty()) << r.errors.front();
    EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 0);
    for (const char* name : {"engine_hum", "missile_launch", "explosion", "gunfire_burst", "pickup_chime",
                             "button_click", "transform_whoosh", "menu_music"}) {
        auto it =
            std::find_if(r.clips.begin(), r.clips.end(), [&](const AudioClip& c) { return c.name == name; });
        // Has to be an ASSERT: the lines below dereference the iterator, and loops() relies on
        // these names having been found.
        ASSERT_NE(it, r.clips.end()) << name;
        EXPECT_GT(peak(*it), 6000) << name << " is nearly silent";
        long clipped = std::count_if(it->samples.begin(), it->samples.end(),
                                     [](int16_t s) { return s == 32767 || s == -32767; });
        // Allows fewer than 1 sample in 200 at full scale, so a brief touch of the limit passes
        // but a clip that is flattened for long does not.
        EXPECT_LT(clipped, long(it->samples.size() / 200)) << name << " clips";
    }
    // Dereferences the search result unchecked, so pass it only names from the list above.
    auto loops = [&](const char* name) {
        return std::find_if(r.clips.begin(), r.clips.end(),
                            [&](const AudioClip& c) { return c.name == name; })
            ->loopHint;
    };
    EXPECT_TRUE(loops("engine_hum"));
    EXPECT_TRUE(loops("menu_music"));
    EXPECT_FALSE(loops("explosion"));
}

TEST(ClipFile, ABadClipIsSkippedWithOneLineAndTheRestLoad) {
    testsupport::TempDir tmp{"triform-clips"};
    const std::filesystem::path& dir = tmp.path;
    {
        std::ofstream(dir / "clips.json") << R"({
            // comments are allowed
            "good": {"layers": [{"type": "tone", "frequency": 440, "duration": 0.1}]},
            "bad": {"layers": [{"type": "tone", "wave": "sqare", "frequency": 440, "duration": 0.1}]}
        })";
        // Cut off after the colon, so the whole file fails to parse, unlike the file above where a
        // single clip is at fault.
        std::ofstream(dir / "broken.json") << "{ \"good\": ";
    }
    LogCapture log;
    ClipFileResult r = loadClipFile(dir / "clips.json");
    ASSERT_EQ(r.clips.size(), 1u);
    EXPECT_EQ(r.clips[0].name, "good");
    EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains("clip 'bad': layer 1: unknown wave 'sqare'"));

    // Starts the count again, so that the three warnings below belong to the three files that
    // cannot be read, one each.
    log.clear();
    // A folder with a file's name exists but cannot be read as one, and needs a message of its
    // own.
    std::filesystem::create_directories(dir / "folder.json");
    EXPECT_TRUE(loadClipFile(dir / "broken.json").clips.empty());
    EXPECT_TRUE(loadClipFile(dir / "missing.json").clips.empty());
    EXPECT_TRUE(loadClipFile(dir / "folder.json").clips.empty());
    EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 3);
    EXPECT_TRUE(log.contains("broken.json: line 1"));
    EXPECT_TRUE(log.contains("missing.json: no such file"));
    EXPECT_TRUE(log.contains("folder.json: is a folder, not a file"));
}

TEST(ClipFile, SynthesisWorkIsBoundedPerClipAndPerFile) {
    // 59 s at 96 kHz, 256 times: about 1.45 billion samples from a few bytes of content.
    auto huge = nlohmann::json::parse(R"({"sampleRate": 96000, "layers": [{"type": "noise", "duration": 59,
                          "repeat": {"count": 256, "interval": 0.001}}]})");
    // Only parsing is called: the refusal must come before any samples are made. One pass takes 59
    // * 96000 = 5664000 samples, and 256 of them make 1449984000, although the clip itself would
    // last just 59.255 s because the repeats overlap.
    ClipDescription d;
    std::string error;
    EXPECT_FALSE(parseClipDescription(huge, d, error));
    EXPECT_NE(error.find("needs 1449984000 samples of synthesis, more than the 6000000"), std::string::npos)
        << error;

    // Each clip within its own bound (1 s at 8 kHz), but together past the file's (here 20000).
    nlohmann::json file = nlohmann::json::object();
    for (int i = 0; i < 4; ++i)
        file["clip" + std::to_string(i)] = {{"sampleRate", 8000},
                                            {"layers", {{{"type", "noise"}, {"duration", 1}}}}};
    // Each clip needs 8000 samples, so two take 16000 of the 20000 and a third would bring it to
    // 24000. The first two are kept, while "clip2" and "clip3" are skipped with an error each.
    ClipFileResult r = synthesizeClips(file, "many.json", 20000);
    EXPECT_EQ(r.clips.size(), 2u);
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_NE(r.errors[0].find("clip 'clip2': skipped, the file's clips would need more than 20000"),
              std::string::npos)
        << r.errors[0];
}

} // namespace
} // namespace tf
