#include "platform/core/AppServices.h"

#include "platform/core/Log.h"

namespace tf {

void AppServices::openUrl(const std::string& url) {
    lastUrl_ = url;
    if (opener_) opener_(url);
    else log::info("open web address: ", url);
}

} // namespace tf
