/*
 * Checks the two ways of filling AdSettings, a line of words and keys and a JSON object, by
 * applying each input to fresh settings and comparing the fields. Both return an empty string on
 * success and otherwise a message naming the offending part. Inputs apply in order, so a later or
 * more specific value overrides an earlier one, and a bad input must leave the settings as they
 * were, even when its first part was valid.
 */
#include "platform/packages/ads/AdSettings.h"

#include "platform/core/ContentFile.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

// Holds the values expected after the text is applied to default settings. A latency of 0.5 in a
// row means the text left the default alone.
struct TextCase {
    const char* text;
    float primaryFill, videoFill;
    AdOutcome outcome;
    float latency;
};

// Words are split at commas or spaces, and case does not matter. In "fail,fill" the later word
// puts the outcome back to Complete, while in "skip empty" the second word clears both fill rates
// and leaves the outcome at Skip. "fill=0.25 videofill=1" sets both rates to 0.25, then raises
// only the video's.
TEST(AdSettingsTest, TextWordsAndKeysApplyInOrder) {
    const TextCase cases[] = {
        {"fill", 1, 1, AdOutcome::Complete, 0.5f},
        {"empty", 0, 0, AdOutcome::Complete, 0.5f},
        {"reward", 1, 1, AdOutcome::Complete, 0.5f},
        {"skip", 1, 1, AdOutcome::Skip, 0.5f},
        {"fail", 1, 1, AdOutcome::Fail, 0.5f},
        {"fail,fill", 1, 1, AdOutcome::Complete, 0.5f},
        {"skip empty", 0, 0, AdOutcome::Skip, 0.5f},
        {"FILL, latency=0", 1, 1, AdOutcome::Complete, 0},
        {"fill=0.25 videofill=1", 0.25f, 1, AdOutcome::Complete, 0.5f},
        {"primaryfill=0,latency=2.5", 0, 1, AdOutcome::Complete, 2.5f},
    };
    for (const auto& c : cases) {
        AdSettings s;
        EXPECT_EQ(s.applyText(c.text), "") << c.text;
        EXPECT_FLOAT_EQ(s.primaryFillRate, c.primaryFill) << c.text;
        EXPECT_FLOAT_EQ(s.videoFillRate, c.videoFill) << c.text;
        EXPECT_EQ(s.outcome, c.outcome) << c.text;
        EXPECT_FLOAT_EQ(s.latency, c.latency) << c.text;
    }
    AdSettings s;
    EXPECT_EQ(s.applyText("video=1.5 skipafter=0.5 close=1 seed=42"), "");
    EXPECT_FLOAT_EQ(s.videoSeconds, 1.5f);
    EXPECT_FLOAT_EQ(s.skipAfterSeconds, 0.5f);
    EXPECT_FLOAT_EQ(s.closeAfterSeconds, 1);
    EXPECT_EQ(s.seed, 42u);
}

// "fill,sometimes" has a valid word before the bad one, and the message must name only the bad
// one. For an unknown key such as "colour=red" just the key is quoted; for a bad value, the whole
// pair.
TEST(AdSettingsTest, BadTextIsRefusedWholeAndNamed) {
    const std::pair<const char*, const char*> cases[] = {
        {"full", "\"full\""},
        {"fill,sometimes", "\"sometimes\""},
        {"fill=2", "\"fill=2\""},
        {"latency=-1", "\"latency=-1\""},
        {"latency=fast", "\"latency=fast\""},
        {"latency=", "\"latency=\""},
        {"video=0", "\"video=0\""},
        {"seed=1.5", "\"seed=1.5\""},
        {"colour=red", "\"colour\""},
        {"  ,, ", "empty"},
    };
    for (const auto& [text, named] : cases) {
        AdSettings s;
        // Differs from the default of 0.5, so the check below can tell settings left alone from
        // settings reset to defaults.
        s.latency = 0.75f;
        std::string error = s.applyText(text);
        EXPECT_NE(error.find(named), std::string::npos) << text << ": " << error;
        EXPECT_FLOAT_EQ(s.primaryFillRate, 1) << text;
        EXPECT_FLOAT_EQ(s.latency, 0.75f) << text;
    }
}

// Text that does not parse fails the test here and yields an empty Json, so the missing value is
// never dereferenced.
Json parse(const char* text) {
    auto f = parseJsonText(text, "ads.json");
    EXPECT_TRUE(f.value) << f.error;
    return f.value ? *f.value : Json();
}

// The mode "empty" stands for both fill rates at 0, and videoFillRate then raises its own to 0.5,
// so the primary rate ends at 0.
TEST(AdSettingsTest, JsonSetsEveryValue) {
    AdSettings s;
    EXPECT_EQ(s.applyJson(parse(R"({"mode": "empty", "videoFillRate": 0.5, "latency": 0, "outcome": "skip",
        "videoSeconds": 4, "skipAfterSeconds": 1, "closeAfterSeconds": 2, "seed": 7,
        "videoPlacements": ["interstitialVideo", "rewarded"]})")),
              "");
    EXPECT_FLOAT_EQ(s.primaryFillRate, 0);
    EXPECT_FLOAT_EQ(s.videoFillRate, 0.5f);
    EXPECT_FLOAT_EQ(s.latency, 0);
    EXPECT_EQ(s.outcome, AdOutcome::Skip);
    EXPECT_FLOAT_EQ(s.videoSeconds, 4);
    EXPECT_FLOAT_EQ(s.skipAfterSeconds, 1);
    EXPECT_FLOAT_EQ(s.closeAfterSeconds, 2);
    EXPECT_EQ(s.seed, 7u);
    EXPECT_EQ(s.videoPlacements, (std::vector<std::string>{"interstitialVideo", "rewarded"}));
    // The shared rate sets both, a specific one after it wins.
    EXPECT_EQ(s.applyJson(parse(R"({"fillRate": 0.3, "primaryFillRate": 0.9})")), "");
    EXPECT_FLOAT_EQ(s.primaryFillRate, 0.9f);
    EXPECT_FLOAT_EQ(s.videoFillRate, 0.3f);
}

// Values are not converted: the string "0.5" is no number. The last case pairs a valid latency of
// 0 with a bad videoSeconds, and latency must still read 0.5 afterwards, so nothing may be stored
// before every field has been checked.
TEST(AdSettingsTest, BadJsonIsRefusedWholeAndNamesTheField) {
    const std::pair<const char*, const char*> cases[] = {
        {R"([1, 2])", "expected an object"},
        {R"({"mode": "lots"})", "'mode'"},
        {R"({"latency": "0.5"})", "'latency'"},
        {R"({"fillRate": 1.5})", "'fillRate'"},
        {R"({"outcome": "win"})", "'outcome'"},
        {R"({"seed": -3})", "'seed'"},
        {R"({"videoPlacements": []})", "'videoPlacements'"},
        {R"({"videoPlacements": ["video", ""]})", "'videoPlacements'"},
        {R"({"latency": 0, "videoSeconds": 0})", "'videoSeconds'"},
    };
    for (const auto& [text, named] : cases) {
        AdSettings s;
        std::string error = s.applyJson(parse(text));
        EXPECT_NE(error.find(named), std::string::npos) << text << ": " << error;
        EXPECT_FLOAT_EQ(s.latency, 0.5f) << text;
        EXPECT_EQ(s.outcome, AdOutcome::Complete) << text;
    }
}

} // namespace
} // namespace tf
