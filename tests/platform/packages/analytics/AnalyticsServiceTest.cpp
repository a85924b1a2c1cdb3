// Custom events appended as JSON lines to the data folder and written to the log.
#include "platform/packages/analytics/AnalyticsService.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

namespace tf {
namespace {
namespace fs = std::filesystem;

class AnalyticsServiceTest : public ::testing::Test {
  protected:
    // Must stay above dir, which is initialised from it: members are set up in the order they are
    // declared.
    testsupport::TempDir tmp{"triform-analytics"};
    const fs::path dir = tmp.path;
    LogCapture log;

    fs::path file() const { return dir / "analytics.jsonl"; }
    // Gives an empty list when the file does not exist, since the stream then fails on the first
    // read. A last line without a line break is returned as well.
    std::vector<std::string> lines() const {
        std::ifstream in(file(), std::ios::binary);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    /// Every line parsed; a line that is not one JSON document fails the test.
    std::vector<nlohmann::json> events() const {
        std::vector<nlohmann::json> out;
        for (auto& line : lines()) {
            // With exceptions turned off a bad line yields a discarded value, which fails the
            // check below and still takes its place in the list, so indexes keep matching the
            // lines.
            auto j = nlohmann::json::parse(line, nullptr, false);
            EXPECT_FALSE(j.is_discarded()) << line;
            out.push_back(j);
        }
        return out;
    }
};

// Two services write to the same folder one after the other; the inner scopes end the first before
// the second opens the file.
TEST_F(AnalyticsServiceTest, EventsAreAppendedAsJsonLinesAndLogged) {
    {
        AnalyticsService service(dir);
        EXPECT_EQ(service.file(), file());
        EXPECT_TRUE(service.customEvent("level_start", {{"level_index", 7}}));
        EXPECT_TRUE(service.customEvent("level_complete", {{"level_index", 4}, {"cash", -500}}));
        EXPECT_TRUE(service.customEvent("session"));
        EXPECT_EQ(service.eventCount(), 3);
    }
    { // a later run appends
        AnalyticsService again(dir);
        again.customEvent("level_start", {{"level_index", 2147483647}});
    }
    auto e = events();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0]["event"], "level_start");
    EXPECT_EQ(e[0]["params"], nlohmann::json({{"level_index", 7}}));
    EXPECT_EQ(e[1]["params"], nlohmann::json({{"level_index", 4}, {"cash", -500}}));
    // Looks at the raw text because nlohmann::json sorts object keys by default: parsed, "cash"
    // would come before "level_index" whatever the file said.
    EXPECT_EQ(lines()[1].find(R"("params":{"level_index":4,"cash":-500})") != std::string::npos, true)
        << "parameters keep their order";
    // An event sent without parameters still carries an empty object, not a null or an absent key.
    EXPECT_TRUE(e[2]["params"].is_object() && e[2]["params"].empty());
    EXPECT_EQ(e[3]["params"]["level_index"], 2147483647);
    for (auto& j : e)
        EXPECT_TRUE(j["time"].is_string());
    // Three events from the first service and one from the second; the capture spans both.
    EXPECT_EQ(log.count("analytics event: "), 4);
    EXPECT_TRUE(log.contains(R"("event":"level_start","params":{"level_index":7})"));
}

TEST_F(AnalyticsServiceTest, NamesAreEscapedSoEachEventStaysOneLine) {
    // Each string serves as event name and as parameter name, so escaping is checked for values
    // and for keys.
    const std::vector<std::string> names = {"quote \" and backslash \\", "line\nbreak\r",
                                            "tab\tand\x01control", "caf\xc3\xa9 \xe2\x9c\x93"};
    AnalyticsService service(dir);
    for (auto& n : names)
        EXPECT_TRUE(service.customEvent(n, {{n, 1}}));
    // The bytes ff and fe cannot occur in UTF-8. Each is expected to come back as the replacement
    // character U+FFFD, which is ef bf bd in bytes.
    EXPECT_TRUE(service.customEvent("bad \xff byte", {{"p\xfe", 2}}));
    auto e = events();
    // A line break written unescaped would split an event in two and raise this count.
    ASSERT_EQ(e.size(), names.size() + 1);
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(e[i]["event"], names[i]);
        EXPECT_EQ(e[i]["params"][names[i]], 1);
    }
    EXPECT_EQ(e.back()["event"], "bad \xef\xbf\xbd byte"); // replaced, not thrown
    EXPECT_EQ(e.back()["params"]["p\xef\xbf\xbd"], 2);
}

TEST_F(AnalyticsServiceTest, MalformedEventsAreRefusedWithOneWarning) {
    struct Case {
        const char* what;
        std::string name;
        std::vector<AnalyticsParam> params;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"empty name", "", {{"level_index", 1}}, "needs a name"},
        {"empty parameter name", "level_start", {{"", 1}}, "a parameter needs a name"},
        {"parameter twice", "level_start", {{"level_index", 1}, {"level_index", 2}}, "given twice"},
    };
    AnalyticsService service(dir);
    for (auto& c : cases) {
        // Cleared per case, so that the single warning counted below belongs to this event.
        log.clear();
        EXPECT_FALSE(service.customEvent(c.name, c.params)) << c.what;
        EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 1) << c.what;
        EXPECT_TRUE(log.contains(c.reason)) << c.what;
    }
    // A refused event is neither counted nor written.
    EXPECT_EQ(service.eventCount(), 0);
    EXPECT_TRUE(lines().empty());
}

// An empty path is accepted silently, while a folder that does not exist costs one warning. In
// both cases events are still accepted and logged, and file() is empty.
TEST_F(AnalyticsServiceTest, WithoutAUsableFolderEventsOnlyGoToTheLog) {
    struct Case {
        const char* what;
        fs::path dataDir;
        int warnings;
    };
    for (Case c : {Case{"no folder", {}, 0}, Case{"missing folder", dir / "gone", 1}}) {
        // Cleared before the service is built, so the count covers warnings from opening as well
        // as from sending.
        log.clear();
        AnalyticsService service(c.dataDir);
        EXPECT_TRUE(service.file().empty()) << c.what;
        EXPECT_TRUE(service.customEvent("level_start", {{"level_index", 3}})) << c.what;
        EXPECT_TRUE(log.contains(R"("event":"level_start")")) << c.what;
        EXPECT_EQ(log.countAtLeast(LogLevel::Warning), c.warnings) << c.what;
    }
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

TEST_F(AnalyticsServiceTest, APartialLastLineFromAnEarlierRunIsKeptApart) {
    {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the service opens the file.
        std::ofstream(file(), std::ios::binary) << R"({"event":"a","params":{}})"
                                                << "\n"
                                                << R"({"event":"cut)";
    }
    AnalyticsService service(dir);
    service.customEvent("level_start", {{"level_index", 1}});
    // Uses lines() rather than events(), which would fail the test on the cut line.
    auto l = lines();
    // Written straight after the cut text, the new event would share its line and leave two lines,
    // the second unreadable.
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[1], R"({"event":"cut)"); // left as it was
    auto last = nlohmann::json::parse(l[2]);
    EXPECT_EQ(last["event"], "level_start");
}

TEST_F(AnalyticsServiceTest, GameCodeReachesTheServiceThroughTheWorld) {
    World world;
    // Without a service in the world send() still reports success, and the event leaves no file.
    EXPECT_TRUE(AnalyticsService::send(world, "level_start", {{"level_index", 5}}));
    EXPECT_TRUE(log.contains("no analytics service"));
    EXPECT_FALSE(fs::exists(file()));

    world.addSystem(std::make_unique<AnalyticsService>(dir));
    ASSERT_NE(world.system<AnalyticsService>(), nullptr);
    EXPECT_TRUE(AnalyticsService::send(world, "level_complete", {{"level_index", 6}}));
    // The service's refusal of an empty name comes back through send().
    EXPECT_FALSE(AnalyticsService::send(world, ""));
    auto e = events();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0]["params"]["level_index"], 6);
}

// Four threads send 50 events each. Mixed writes would show up as lines that do not parse, lost
// updates as a count below 200.
TEST_F(AnalyticsServiceTest, EventsFromSeveralThreadsKeepWholeLines) {
    AnalyticsService service(dir);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&service, t] {
            for (int i = 0; i < 50; ++i)
                service.customEvent("reward", {{"thread", t}, {"i", i}});
        });
    for (auto& t : threads)
        t.join();
    auto e = events();
    ASSERT_EQ(e.size(), 200u);
    EXPECT_EQ(service.eventCount(), 200);
}

} // namespace
} // namespace tf
