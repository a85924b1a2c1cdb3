#pragma once
// Opens web addresses in the desktop's browser.
#include <string>

namespace tf {

/// True for addresses the game may hand to the desktop: http, https, mailto or market
/// links without spaces or control characters (anything else could be read as an option
/// or a local file by the opener).
bool isOpenableUrl(const std::string& url);
/// Starts the desktop opener (xdg-open) with the address as its one argument, never
/// through a shell. Returns false, with a log line, when the address is refused or the
/// opener cannot start.
bool openUrlWithDesktop(const std::string& url);

} // namespace tf
