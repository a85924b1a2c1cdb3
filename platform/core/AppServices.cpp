/*
 * Keeps the last web address and the current quality level, and passes changes on to callbacks the
 * application installs. Both callbacks are optional, and state is stored before they run, so a
 * callback that reads it back sees the new value.
 */
#include "platform/core/AppServices.h"

#include "platform/core/Log.h"

namespace tf {

void AppServices::openUrl(const std::string& url) {
    lastUrl_ = url;
    if (opener_) opener_(url);
    else log::info("open web address: ", url);
}

void AppServices::setQualityLevels(std::vector<std::string> names, int current) {
    qualityNames_ = std::move(names);
    // A start index outside the list falls back to 0; the listener isn't told.
    quality_ = current >= 0 && current < int(qualityNames_.size()) ? current : 0;
}

bool AppServices::setQualityLevel(int index, bool applyExpensiveChanges) {
    // Refusal leaves level, flag and listener untouched.
    if (index < 0 || index >= int(qualityNames_.size())) {
        log::warning("quality level ", index, " does not exist (", qualityNames_.size(), " levels); kept ", quality_);
        return false;
    }
    quality_ = index;
    expensive_ = applyExpensiveChanges;
    log::info("quality level ", index, " (", qualityNames_[index], ")",
              applyExpensiveChanges ? " with expensive changes" : "");
    if (qualityListener_) qualityListener_(index, applyExpensiveChanges);
    return true;
}

} // namespace tf
