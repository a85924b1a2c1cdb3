/*
 * Sends log entries to stderr, a file and installed captures. An entry passes the level check in
 * write, is split into escaped lines for stderr and the file, and then goes unsplit to the
 * captures. Captured entries live in a table of their own, keyed by capture id and guarded by a
 * second mutex. Code that needs both mutexes takes the one in Sinks first and g_captureData
 * second; the reverse order could deadlock.
 */
#include "platform/core/Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>

namespace tf {
namespace {

struct Sinks {
    std::mutex mutex;
    std::ofstream file;
    bool toStderr = true;
    std::vector<std::pair<int, LogCapture*>> captures;
    int nextCapture = 1;
};

Sinks& sinks() {
    static Sinks s; // the process-wide log must exist before any world or store does
    return s;
}
std::atomic<int> g_level{static_cast<int>(LogLevel::Info)};

/// "2024-05-01 14:03:07.250": local time to the millisecond.
std::string timestamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t secs = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm t{};
    localtime_r(&secs, &t);
    char buf[40];
    size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &t);
    std::snprintf(buf + n, sizeof buf - n, ".%03d", int(ms));
    return buf;
}

} // namespace

std::string printable(std::string_view text, size_t maxBytes) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    // Reserves at most 256 bytes up front, because maxBytes may cut a long text far short of its
    // size.
    out.reserve(text.size() < 256 ? text.size() : 256);
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // The limit counts output bytes, escapes included, and is tested only where a character
        // starts. With maxBytes 1, "éa" becomes "é...": the second byte of é still passes, then
        // the 'a' triggers the cut. The result can therefore be longer than maxBytes.
        if (out.size() >= maxBytes && (c & 0xc0) != 0x80) { // never cut a character in two
            out += "...";
            break;
        }
        // C1 controls in UTF-8 (U+0080 to U+009F) act as escape sequences on some terminals.
        bool c1 = c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0 &&
                  static_cast<unsigned char>(text[i + 1]) >= 0x80;
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c < 0x20 || c == 0x7f || c1) {
            // A C1 control takes two bytes and both are escaped: U+0085 is c2 85 and prints as
            // \xc2\x85. The extra ++i below then steps over the second byte.
            for (int k = 0; k < (c1 ? 2 : 1); ++k) {
                auto b = static_cast<unsigned char>(text[i + k]);
                out += "\\x";
                out += hex[b >> 4];
                out += hex[b & 15];
            }
            if (c1) ++i;
        } else out += char(c);
    }
    return out;
}

bool parseLogLevel(std::string_view text, LogLevel& out) {
    static const std::pair<std::string_view, LogLevel> names[] = {
        {"debug", LogLevel::Debug}, {"info", LogLevel::Info}, {"warning", LogLevel::Warning},
        {"error", LogLevel::Error}};
    for (auto& [name, level] : names)
        if (name == text) {
            out = level;
            return true;
        }
    // No match leaves `out` as the caller set it. Matching is exact, so "Info" is refused.
    return false;
}

std::string_view logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

namespace log {

void setLevel(LogLevel l) { g_level = static_cast<int>(l); }
LogLevel level() { return static_cast<LogLevel>(g_level.load()); }

bool setFile(const std::filesystem::path& path, std::string_view header) {
    auto& s = sinks();
    {
        // The inner block releases the lock before warning() below, which reaches write() and
        // takes the same non-recursive mutex; holding it there would deadlock.
        std::lock_guard lock(s.mutex);
        // The old file is closed before the new one is tried, so after a failed open there is no
        // log file.
        if (s.file.is_open()) s.file.close();
        if (path.empty()) return true;
        s.file.open(path, std::ios::app);
        if (s.file) {
            // Goes straight to the file, so the header appears whatever the current level is.
            if (!header.empty()) s.file << timestamp() << " [info] " << printable(header) << std::endl;
            return true;
        }
    }
    warning("cannot open the log file ", path.string());
    return false;
}

void setStderr(bool on) {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    s.toStderr = on;
}

void write(LogLevel l, std::string_view text) {
    if (static_cast<int>(l) < g_level.load()) return;
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    if (s.toStderr || s.file.is_open()) {
        // Taken once per entry, so all lines of a multi-line text carry the same time. Stderr
        // lines have no time, so without a file none is made.
        std::string stamp = s.file.is_open() ? timestamp() : std::string();
        std::string_view rest = text;
        for (;;) {
            size_t end = rest.find('\n');
            // On the last line `end` is npos and substr takes all that remains. "a\n" gives two
            // lines, the second empty, and an empty text still gives one.
            std::string line = printable(rest.substr(0, end));
            if (s.toStderr) std::fprintf(stderr, "[%s] %s\n", logLevelName(l).data(), line.c_str());
            if (s.file.is_open()) s.file << stamp << " [" << logLevelName(l) << "] " << line << '\n';
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end + 1);
        }
        // Flushed after every entry, so that lines already logged are not left in the stream's
        // buffer if the process dies.
        if (s.file.is_open()) s.file.flush();
    }
    // Runs under the sinks mutex, which a capture's destructor also needs, so a capture cannot
    // vanish during the loop. add() must not log, or it would wait for itself.
    for (auto& [id, capture] : s.captures) capture->add(l, text);
}

} // namespace log

namespace {
std::mutex g_captureData;
std::vector<std::pair<int, std::vector<LogEntry>>> g_captured;
// Call with g_captureData held, and drop the pointer before unlocking: another capture coming or
// going may move the vectors.
std::vector<LogEntry>* captured(int id) {
    for (auto& [i, v] : g_captured)
        if (i == id) return &v;
    return nullptr;
}
} // namespace

LogCapture::LogCapture() {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    id_ = s.nextCapture++;
    s.captures.emplace_back(id_, this);
    std::lock_guard data(g_captureData);
    g_captured.emplace_back(id_, std::vector<LogEntry>{});
}

LogCapture::~LogCapture() {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    // Unregistering under the sinks mutex waits for a running write and keeps later ones from
    // calling into this object.
    std::erase_if(s.captures, [&](auto& p) { return p.first == id_; });
    std::lock_guard data(g_captureData);
    std::erase_if(g_captured, [&](auto& p) { return p.first == id_; });
}

void LogCapture::add(LogLevel level, std::string_view text) {
    std::lock_guard data(g_captureData);
    if (auto* v = captured(id_)) v->push_back({level, std::string(text)});
}

std::vector<LogEntry> LogCapture::entries() const {
    std::lock_guard data(g_captureData);
    auto* v = captured(id_);
    // Returns a copy, so count and countAtLeast can scan it without holding the lock.
    return v ? *v : std::vector<LogEntry>{};
}

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

int LogCapture::count(std::string_view text) const {
    int n = 0;
    for (auto& e : entries())
        if (e.text.find(text) != std::string::npos) ++n;
    return n;
}

int LogCapture::countAtLeast(LogLevel level) const {
    int n = 0;
    for (auto& e : entries())
        if (e.level >= level) ++n;
    return n;
}

void LogCapture::clear() {
    std::lock_guard data(g_captureData);
    if (auto* v = captured(id_)) v->clear();
}

} // namespace tf
