#include "platform/core/Log.h"

#include <atomic>
#include <cstdio>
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

} // namespace

bool parseLogLevel(std::string_view text, LogLevel& out) {
    static const std::pair<std::string_view, LogLevel> names[] = {
        {"debug", LogLevel::Debug}, {"info", LogLevel::Info}, {"warning", LogLevel::Warning},
        {"error", LogLevel::Error}};
    for (auto& [name, level] : names)
        if (name == text) {
            out = level;
            return true;
        }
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

bool setFile(const std::filesystem::path& path) {
    auto& s = sinks();
    {
        std::lock_guard lock(s.mutex);
        if (s.file.is_open()) s.file.close();
        if (path.empty()) return true;
        s.file.open(path, std::ios::app);
        if (s.file) return true;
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
    if (s.toStderr) std::fprintf(stderr, "[%s] %.*s\n", logLevelName(l).data(), int(text.size()), text.data());
    if (s.file.is_open()) {
        s.file << '[' << logLevelName(l) << "] " << text << '\n';
        s.file.flush();
    }
    for (auto& [id, capture] : s.captures) capture->add(l, text);
}

} // namespace log

namespace {
std::mutex g_captureData;
std::vector<std::pair<int, std::vector<LogEntry>>> g_captured;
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
