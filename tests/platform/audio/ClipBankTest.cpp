// Clips made ahead of time: a bank holds what synthesis gives, and a bank that does not fit
// the clip file beside it (stale, cut short, not a bank at all) is passed over for synthesis.
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipBank.h"
#include "platform/audio/ClipFile.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tf {
namespace {

namespace fs = std::filesystem;

// Each test has its own folder with a clip file and a place for its bank. The members are
// initialised in the order declared and each path is built from an earlier one, so that order must
// stay.
struct ClipBankTest : ::testing::Test {
    testsupport::TempDir temp{"triform-clip-bank"};
    fs::path dir = temp.path;
    fs::path file = dir / "clips.json";
    fs::path bank = dir / "banks" / "clips.bank";

    ClipBankTest() {
        fs::create_directories(dir / "banks");
        write(R"({"beep": {"layers": [{"type": "tone", "frequency": 440, "duration": 0.1}]},
                 "hum": {"loop": true, "layers": [{"type": "tone", "frequency": 90, "duration": 0.2}]}})");
    }

    void write(const std::string& text) { std::ofstream(file, std::ios::trunc) << text; }
    // Makes the bank from the clip file as it is now and stores the file's key with it, which is
    // what later shows whether the two still belong together. A failed ASSERT leaves only this
    // function, not the test that called it.
    void bake() {
        ClipFileResult clips = loadClipFile(file);
        std::string error;
        ASSERT_TRUE(writeClipBank(bank, *clipSourceKey(file), clips.clips, error)) << error;
    }
};

TEST_F(ClipBankTest, ABankHoldsWhatSynthesisGivesAndIsUsedInItsPlace) {
    bake();
    ClipBankRead read = readClipBank(bank, *clipSourceKey(file));
    ASSERT_TRUE(read.error.empty()) << read.error;
    // Synthesised afresh from the same file; the comparison is sample for sample and also needs
    // the clips in the same order.
    ClipFileResult made = loadClipFile(file);
    ASSERT_EQ(read.clips.size(), made.clips.size());
    for (size_t i = 0; i < made.clips.size(); ++i) {
        EXPECT_EQ(read.clips[i].name, made.clips[i].name);
        EXPECT_EQ(read.clips[i].sampleRate, made.clips[i].sampleRate);
        EXPECT_EQ(read.clips[i].loopHint, made.clips[i].loopHint);
        EXPECT_EQ(read.clips[i].samples, made.clips[i].samples);
    }

    LogCapture log;
    AudioSystem audio;
    // Folders are tried in turn: the first does not exist and is passed without harm, the second
    // holds the bank. The log is what tells a bank from synthesis, as both would give two clips.
    EXPECT_EQ(audio.loadClips(file, {dir / "absent", dir / "banks"}), 2);
    EXPECT_TRUE(log.contains("clips from " + bank.string()));
    EXPECT_TRUE(audio.engine().findClip("hum"));
}

TEST_F(ClipBankTest, ABankThatDoesNotFitIsPassedOverForSynthesis) {
    struct Case {
        const char* name;
        void (*spoil)(ClipBankTest&);
        const char* says;
        LogLevel level;
    } cases[] = {
        {"the clip file changed since", [](ClipBankTest& t) {
             t.write(R"({"beep": {"layers": [{"type": "tone", "frequency": 660, "duration": 0.1}]},
                        "hum": {"layers": [{"type": "tone", "frequency": 90, "duration": 0.2}]}})");
         }, "was made from another version", LogLevel::Info},
        {"cut short", [](ClipBankTest& t) { fs::resize_file(t.bank, fs::file_size(t.bank) - 7); },
         "is damaged", LogLevel::Warning},
        {"not a bank", [](ClipBankTest& t) { std::ofstream(t.bank, std::ios::trunc) << "RIFF...."; },
         "is not a clip bank", LogLevel::Warning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Baked anew for each case, so that the only thing wrong with the bank is what spoil()
        // does next.
        bake();
        c.spoil(*this);
        LogCapture log;
        AudioSystem audio;
        EXPECT_EQ(audio.loadClips(file, {dir / "banks"}), 2);
        EXPECT_TRUE(log.contains(c.says));
        EXPECT_TRUE(log.contains("passed over"));
        EXPECT_EQ(log.countAtLeast(LogLevel::Error), 0);
        // A stale bank is an ordinary event and is logged below warning level, so it must add
        // none; a damaged or foreign one gives exactly one.
        EXPECT_EQ(log.countAtLeast(LogLevel::Warning), c.level == LogLevel::Warning ? 1 : 0);
        EXPECT_TRUE(log.contains("clips from " + file.string()));
        // What synthesis of the file as it now is gives.
        ClipFileResult made = loadClipFile(file);
        // Compares samples with a fresh synthesis, which would differ if the 440 Hz beep from the
        // stale bank had been loaded in place of the 660 Hz one.
        const AudioClip* beep = audio.engine().clip(audio.engine().findClip("beep"));
        ASSERT_TRUE(beep);
        EXPECT_EQ(beep->samples, made.clips[0].samples);
        // Puts the first text back, since a case may have rewritten the clip file and the next one
        // bakes from it.
        write(R"({"beep": {"layers": [{"type": "tone", "frequency": 440, "duration": 0.1}]},
                 "hum": {"loop": true, "layers": [{"type": "tone", "frequency": 90, "duration": 0.2}]}})");
    }
}

} // namespace
} // namespace tf
