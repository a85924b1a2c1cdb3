/*
 * Turns a run's options and saved values into header lines, and turns such a header back into the
 * options and store of a replay. replayHeaderLines() writes what applyReplayHeader(),
 * replayScene() and replayStore() later read, so the option names and number formats on both sides
 * must stay in step.
 */
#include "app/Replay.h"

#include "platform/core/Log.h"
#include "platform/store/Store.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace tf {
namespace {

// std::to_chars writes the shortest text that reads back as the same float: 1/60 becomes
// 0.016666668. The exact comparison of frame steps in applyReplayHeader() depends on this.
std::string floatText(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc{} ? std::string(buf, end) : std::string("0");
}

bool given(const Options& o, const char* name) {
    return std::find(o.given.begin(), o.given.end(), name) != o.given.end();
}

} // namespace

// The scene and memory come as arguments because `o` may hold a scene name, or -1 for the memory,
// where the replay needs the values the run really used.
std::vector<std::string> replayHeaderLines(const Options& o, int firstScene, int memoryMb, const Store& store) {
    // content-dir last: its value runs to the end of the line.
    std::vector<std::string> lines = {formatReplayLine({{"version", TRIFORM_VERSION},
                                                        {"seed", std::to_string(o.seed)},
                                                        {"frame-dt", floatText(o.frameDt)},
                                                        {"scene", std::to_string(firstScene)},
                                                        {"ads", o.ads},
                                                        {"device-memory-mb", std::to_string(memoryMb)},
                                                        {"content-dir", o.contentDir.value_or("")}})};
    for (const StoreEntry& e : store.list())
        lines.push_back(formatSavedLine({e.key, std::string(storeTypeName(e.type)), e.value}));
    return lines;
}

// Fields are written one after another, so when a message is returned `o` may already hold some of
// the recording's values and should not be used for a run.
std::string applyReplayHeader(const ReplayHeader& h, Options& o) {
    if (given(o, "--autoplay")) return "--autoplay: a recording replays the input it holds; leave out --autoplay";
    if (std::string v = h.option("version"); v != TRIFORM_VERSION)
        log::warning("the recording was made by triform ", v.empty() ? "(unknown)" : v, ", this is ", TRIFORM_VERSION,
                     ": it may play out otherwise");
    auto mismatch = [](const char* name, const std::string& asked, const std::string& recorded) {
        return std::string(name) + " " + (asked.empty() ? "(none)" : asked) + " contradicts the recording's " +
               (recorded.empty() ? "(none)" : recorded);
    };
    // Each option: taken from the recording, or, when given, the same as in it.
    if (std::string v = h.option("seed"); !v.empty()) {
        uint64_t seed = std::strtoull(v.c_str(), nullptr, 10);
        if (given(o, "--seed") && o.seed != seed) return mismatch("--seed", std::to_string(o.seed), v);
        o.seed = seed;
    }
    if (std::string v = h.option("frame-dt"); !v.empty()) {
        // Stays 0 when the text is not a number, and the step in `o` is then kept. The comparison
        // is exact: a given 0.0166667 contradicts a recorded 0.016666668.
        float dt = 0;
        std::from_chars(v.data(), v.data() + v.size(), dt);
        if (given(o, "--frame-dt") && o.frameDt != dt) return mismatch("--frame-dt", floatText(o.frameDt), v);
        if (dt > 0) o.frameDt = dt;
    }
    std::string ads = h.option("ads");
    if (given(o, "--ads") && o.ads != ads) return mismatch("--ads", o.ads, ads);
    // Taken over even when empty: a recording made without ad text replays without it.
    o.ads = ads;
    if (std::string v = h.option("device-memory-mb"); !v.empty()) {
        int mb = std::atoi(v.c_str());
        if (given(o, "--device-memory-mb") && o.deviceMemoryMb != mb)
            return mismatch("--device-memory-mb", std::to_string(o.deviceMemoryMb), v);
        if (mb > 0) o.deviceMemoryMb = mb;
    }
    std::string content = h.option("content-dir");
    // Compared as text, so two spellings of the same folder count as a contradiction.
    if (given(o, "--content-dir") && o.contentDir.value_or("") != content)
        return mismatch("--content-dir", o.contentDir.value_or(""), content);
    if (!content.empty()) o.contentDir = content;
    // --scene and --frames are never refused: when given they win over the recording, which allows
    // a replay to stop earlier, for instance.
    if (std::string v = h.option("scene"); !v.empty() && !given(o, "--scene")) o.scene = v;
    if (h.endFrame && !given(o, "--frames")) o.frames = *h.endFrame;
    return {};
}

int replayScene(const ReplayHeader& h) {
    std::string v = h.option("scene");
    return v.empty() ? -1 : std::atoi(v.c_str());
}

// Any type other than int or float goes in as text. The numbers are converted back so that the
// game finds each key under the type it was saved with.
std::unique_ptr<Store> replayStore(const ReplayHeader& h) {
    std::unique_ptr<Store> store = Store::openInMemory();
    for (const SavedValue& v : h.saved) {
        if (v.type == "int") store->setInt(v.key, int32_t(std::strtol(v.value.c_str(), nullptr, 10)));
        else if (v.type == "float") store->setFloat(v.key, std::strtof(v.value.c_str(), nullptr));
        else store->setString(v.key, v.value);
    }
    return store;
}

} // namespace tf
