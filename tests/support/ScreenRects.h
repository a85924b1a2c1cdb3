#pragma once
// Screen rectangles in layout tests: whether two meet, and one as a message shows it.
#include "platform/ui/RectTransform.h"

#include <string>

namespace tf::testsupport {

inline bool meets(const UiRect& a, const UiRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

inline std::string show(const UiRect& r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ") " + std::to_string(int(r.width)) +
           " x " + std::to_string(int(r.height));
}

} // namespace tf::testsupport
