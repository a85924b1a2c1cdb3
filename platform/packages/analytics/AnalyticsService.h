#pragma once
// The analytics service: custom events with a name and named integer parameters.
//
// Each accepted event is written to the debug log and appended as one JSON line to
// "analytics.jsonl" in the data directory given at construction:
//   {"event":"level_start","params":{"level_index":7},"time":"2024-05-01T12:00:00Z"}
// Names are escaped as JSON text (bytes that are not UTF-8 become U+FFFD), so a line is
// always one valid JSON document. Without a data directory, or when the file cannot be
// written, events only go to the log (one warning says why).
//
// The service is a world system: game code reaches it with world().system<AnalyticsService>(),
// or simply calls AnalyticsService::send(world(), ...), which logs the event when no service
// is installed (bare test worlds).
//
// Refused with one warning, nothing written: an empty event name, an empty parameter name,
// or a parameter name given twice (a JSON object cannot hold both values).
#include "platform/core/WorldSystem.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tf {

struct AnalyticsParam {
    std::string name;
    int32_t value = 0;
};

class AnalyticsService : public WorldSystem {
  public:
    static constexpr const char* kFileName = "analytics.jsonl";

    /// `dataDir` empty: log only. A directory that does not exist is not created.
    explicit AnalyticsService(std::filesystem::path dataDir = {});
    ~AnalyticsService() override;

    /// Records one event; false when it was refused. Safe from any thread.
    bool customEvent(std::string_view name, const std::vector<AnalyticsParam>& params = {});

    /// Sends through the world's service, or only logs the event when there is none.
    static bool send(World& world, std::string_view name, const std::vector<AnalyticsParam>& params = {});

    /// The events file (empty when events only go to the log).
    const std::filesystem::path& file() const { return file_; }
    /// Events accepted since construction.
    int eventCount() const;

  private:
    void open();
    void append(const std::string& line);

    std::filesystem::path file_;
    std::ofstream out_;
    mutable std::mutex mutex_;
    int count_ = 0;
};

/// The JSON line of one event (without the newline), or empty with `error` set.
std::string analyticsEventLine(std::string_view name, const std::vector<AnalyticsParam>& params,
                               std::string_view time, std::string& error);

} // namespace tf
