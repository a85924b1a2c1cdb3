#pragma once
// How the simulated ad networks behave: how often a load fills, how long it takes, and how a
// shown video ends. Read from the project settings ("ads" object) and from command-line text,
// so tests and the bot can choose what happens.
//
// Text form: words and key=value pairs separated by commas or spaces, applied in order:
//   fill    every load fills (a failing outcome goes back to complete)
//   empty   no load ever fills
//   reward  every load fills, videos are watched to the end
//   skip    every load fills, videos are skipped as soon as the skip button appears
//   fail    primary loads fail with a network error, video shows fail
//   fill=0.7  primaryfill=X  videofill=X  latency=0.5  video=5  skipafter=2  close=3  seed=1
//
// JSON form (every key optional):
//   {"mode": "fill", "fillRate": 1, "primaryFillRate": 1, "videoFillRate": 1, "latency": 0.5,
//    "outcome": "complete" | "skip" | "fail", "videoSeconds": 5, "skipAfterSeconds": 2,
//    "closeAfterSeconds": 3, "seed": 1, "videoPlacements": ["video", "rewardedVideo"]}
#include "platform/core/Codec.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

/// How a shown video ends when nobody presses anything.
enum class AdOutcome {
    Complete, // watched to the end: rewarded / finished
    Skip,     // skipped as soon as allowed: no reward / skipped
    Fail,     // primary loads fail with an error; video-network shows fail
};

/// "complete", "skip" or "fail".
const char* adOutcomeName(AdOutcome outcome);

struct AdSettings {
    float primaryFillRate = 1.0f; // chance that a primary-network load gets an advert
    float videoFillRate = 1.0f;   // chance that a video-network placement becomes ready
    float latency = 0.5f;         // seconds (real time) a load takes
    AdOutcome outcome = AdOutcome::Complete;
    float videoSeconds = 5.0f;      // length of a video advert
    float skipAfterSeconds = 2.0f;  // when a video's skip button appears
    float closeAfterSeconds = 3.0f; // when an interstitial's close button appears
    uint64_t seed = 1;              // for fill rates between 0 and 1
    /// The video network's placements; the first is its default placement.
    std::vector<std::string> videoPlacements{"video", "rewardedVideo"};

    /// Applies command-line text on top of these values. On an error nothing changes and the
    /// returned text names the word that was wrong.
    std::string applyText(std::string_view text);
    /// Applies a JSON object on top of these values. On an error nothing changes and the
    /// returned text names the field.
    std::string applyJson(const Json& json);
    /// One line for the log: "fill 1/1, latency 0.5 s, outcome complete".
    std::string describe() const;
};

} // namespace tf
