#pragma once
// Shared by the ad network tests: settings with short timings, and a network run for a time.
#include "platform/packages/ads/AdSettings.h"

#include <gtest/gtest.h>

namespace tf::adtest {

/// Answers after 0.5 s; videos of 3 s, skippable after 1 s; an interstitial's close button
/// after 2 s. `text` is the behaviour on top (the --ads text).
inline AdSettings quickSettings(const char* text = "fill") {
    AdSettings s;
    s.latency = 0.5f;
    s.videoSeconds = 3;
    s.skipAfterSeconds = 1;
    s.closeAfterSeconds = 2;
    EXPECT_EQ(s.applyText(text), "");
    return s;
}

/// Advances a simulated network by `seconds`, in steps of `step`.
template <class Network> void run(Network& net, float seconds, float step = 0.1f) {
    for (float t = 0; t < seconds - 1e-4f; t += step)
        net.advance(step);
}

} // namespace tf::adtest
