#pragma once
// The debug log: levelled lines to stderr, to a log file in the data directory, and to
// any capture a test installs. Safe to call from any thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

/// The text with control characters shown as escapes (\n, \t, \r, \xNN), so that text
/// read from files or the command line cannot drive the terminal it is printed on. Longer
/// texts are cut to `maxBytes` and end in "...".
std::string printable(std::string_view text, size_t maxBytes = SIZE_MAX);

/// Parses "debug", "info", "warning" or "error"; false for anything else.
bool parseLogLevel(std::string_view text, LogLevel& out);
std::string_view logLevelName(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string text;
};

namespace log {

/// Lines below this level are dropped everywhere (captures included).
void setLevel(LogLevel level);
LogLevel level();
/// Also write every line to this file (appended, each line with its date and time), starting
/// with `header` when given (a run's first line, kept out of stderr). An empty path closes the
/// file. Returns false (and logs a warning) when it cannot be opened.
bool setFile(const std::filesystem::path& path, std::string_view header = {});
/// Turns the stderr copy on or off (tests turn it off to keep their output readable).
void setStderr(bool on);
/// Writes one entry. On stderr and in the file every line of a text with line breaks gets
/// its own level tag, and control characters are escaped (see printable); captures keep
/// the text as given.
void write(LogLevel level, std::string_view text);

template <class... A> std::string concat(const A&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}
template <class... A> void debug(const A&... parts) {
    if (level() <= LogLevel::Debug) write(LogLevel::Debug, concat(parts...));
}
template <class... A> void info(const A&... parts) {
    if (level() <= LogLevel::Info) write(LogLevel::Info, concat(parts...));
}
template <class... A> void warning(const A&... parts) { write(LogLevel::Warning, concat(parts...)); }
template <class... A> void error(const A&... parts) { write(LogLevel::Error, concat(parts...)); }

} // namespace log

/// Collects every log line written while it lives (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> entries() const;
    /// True when some captured line contains the text.
    bool contains(std::string_view text) const;
    /// Number of captured lines containing the text.
    int count(std::string_view text) const;
    /// Number of lines at or above the level.
    int countAtLeast(LogLevel level) const;
    void clear();

private:
    friend void log::write(LogLevel, std::string_view);
    void add(LogLevel level, std::string_view text);
    int id_;
};

} // namespace tf
