/*
 * Turns custom events into single JSON lines for the log and, where possible, a file that is only
 * appended to. `analyticsEventLine` validates and formats; an empty result means the event was
 * refused, with the reason in `error`. `customEvent` does that part outside the lock, then logs,
 * appends and counts under `mutex_`. Once the file fails to open or write it is given up, and
 * events continue in the log.
 */
#include "platform/packages/analytics/AnalyticsService.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <unordered_set>

namespace tf {
namespace {

std::string utcNow() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    // `gmtime_r` fills a local struct instead of a shared static one, so several threads can stamp
    // events at once. The text takes 20 characters plus the terminator.
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

std::string dumpLine(const nlohmann::ordered_json& j) {
    // Replacing bad UTF-8 instead of throwing keeps every line a valid document.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void logRefused(std::string_view name, const std::string& error) {
    // Quoted as JSON so that a name with line breaks or odd bytes stays on one log line.
    log::warning("analytics: event ", dumpLine(std::string(name)), " refused: ", error);
}

} // namespace

std::string analyticsEventLine(std::string_view name, const std::vector<AnalyticsParam>& params,
                               std::string_view time, std::string& error) {
    if (name.empty()) {
        error = "an event needs a name";
        return {};
    }
    nlohmann::ordered_json ps = nlohmann::ordered_json::object();
    std::unordered_set<std::string_view> seen;
    for (const auto& p : params) {
        if (p.name.empty()) {
            error = "a parameter needs a name";
            return {};
        }
        // Checked before the assignment below, which would silently replace the first value. The
        // views in `seen` point into `params`, which outlives them.
        if (!seen.insert(p.name).second) {
            error = "parameter " + dumpLine(p.name) + " is given twice";
            return {};
        }
        ps[p.name] = p.value;
    }
    nlohmann::ordered_json j;
    j["event"] = std::string(name);
    j["params"] = std::move(ps);
    if (!time.empty()) j["time"] = std::string(time);
    error.clear();
    return dumpLine(j);
}

AnalyticsService::AnalyticsService(std::filesystem::path dataDir) {
    if (dataDir.empty()) {
        log::info("analytics: no data folder; events go to the log only");
        return;
    }
    file_ = dataDir / kFileName;
    open();
}

AnalyticsService::~AnalyticsService() = default;

void AnalyticsService::open() {
    std::error_code ec;
    bool needsNewline = false;
    // A missing file sets `ec`, and an empty one has no last byte to read, so both skip the check.
    if (auto size = std::filesystem::file_size(file_, ec); !ec && size > 0) {
        // A run that stopped mid-line leaves a partial last line: start ours on a fresh one.
        std::ifstream in(file_, std::ios::binary);
        in.seekg(-1, std::ios::end);
        char last = '\n';
        needsNewline = in.get(last) && last != '\n';
    }
    out_.open(file_, std::ios::binary | std::ios::app);
    if (!out_) {
        log::warning("analytics: cannot open ", file_.string(), " for writing; events go to the log only");
        file_.clear();
        return;
    }
    if (needsNewline) out_ << '\n';
}

void AnalyticsService::append(const std::string& line) {
    // The caller holds `mutex_`. A closed stream means log only, either from the start or after an
    // earlier failure.
    if (!out_.is_open()) return;
    out_ << line << '\n';
    // Flushing each line brings a write failure out on the event that met it; closing the stream
    // below keeps the warning from repeating.
    out_.flush();
    if (!out_) {
        log::warning("analytics: writing ", file_.string(), " failed; events go to the log only");
        out_.close();
        file_.clear();
    }
}

bool AnalyticsService::customEvent(std::string_view name, const std::vector<AnalyticsParam>& params) {
    std::string error;
    std::string line = analyticsEventLine(name, params, utcNow(), error);
    if (line.empty()) {
        logRefused(name, error);
        return false;
    }
    // One lock over all three steps keeps lines whole and gives events the same order in the log
    // and the file.
    std::lock_guard lock(mutex_);
    log::info("analytics event: ", line);
    append(line);
    ++count_;
    return true;
}

int AnalyticsService::eventCount() const {
    std::lock_guard lock(mutex_);
    return count_;
}

bool AnalyticsService::send(World& world, std::string_view name, const std::vector<AnalyticsParam>& params) {
    if (AnalyticsService* service = world.system<AnalyticsService>())
        return service->customEvent(name, params);
    std::string error;
    // The same checks apply without a service, but the line carries no time and nothing is
    // counted.
    std::string line = analyticsEventLine(name, params, {}, error);
    if (line.empty()) {
        logRefused(name, error);
        return false;
    }
    log::info("analytics event (no analytics service): ", line);
    return true;
}

} // namespace tf
