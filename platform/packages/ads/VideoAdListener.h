#pragma once
// What the video ad network tells the game. Every call comes on a network step, on the main loop.
#include <string>

namespace tf {

enum class VideoShowResult { Failed, Skipped, Finished };

/// "failed", "skipped" or "finished".
inline const char* videoShowResultName(VideoShowResult r) {
    return r == VideoShowResult::Failed ? "failed" : r == VideoShowResult::Skipped ? "skipped" : "finished";
}

class VideoAdListener {
  public:
    virtual ~VideoAdListener() = default;
    /// A placement has an advert ready.
    virtual void onVideoAdReady(const std::string& placementId) = 0;
    virtual void onVideoAdError(const std::string& message) = 0;
    virtual void onVideoAdStart(const std::string& placementId) = 0;
    /// A show ended (or could not start: failed).
    virtual void onVideoAdFinish(const std::string& placementId, VideoShowResult result) = 0;
};

} // namespace tf
