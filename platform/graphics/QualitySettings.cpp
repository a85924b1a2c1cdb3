/*
 * Turns one JSON entry of the quality table into a QualitySettings, and answers lookups and the
 * fog distance from the result. Reading starts from the defaults and lets each key present replace
 * one value, stopping at the first problem with a message; an empty string means success. The
 * level lookup and the fog calculation keep no state of their own and do not validate again.
 */
#include "platform/graphics/QualitySettings.h"

#include <algorithm>
#include <cmath>

namespace tf {

namespace {

// A missing key counts as success and leaves `out` alone, so the caller must load it with the
// default first. Both bounds are allowed values.
std::string number(const Json& entry, const char* key, double low, double high, double& out) {
    auto it = entry.find(key);
    if (it == entry.end()) return {};
    if (!it->is_number() || !std::isfinite(it->get<double>()))
        return std::string("field ") + key + ": expected a number, got " + it->dump();
    const double v = it->get<double>();
    if (v < low || v > high)
        return std::string("field ") + key + ": " + it->dump() + " is outside " + Json(low).dump() + " to " +
               Json(high).dump();
    out = v;
    return {};
}

} // namespace

std::string QualitySettings::read(const Json& entry, QualitySettings& out) {
    if (!entry.is_object()) return std::string("expected an object, got ") + jsonTypeName(entry);
    QualitySettings q;
    if (auto it = entry.find("name"); it != entry.end() && it->is_string()) q.name = it->get<std::string>();
    static const char* known[] = {"name",   "shadowMapSize", "shadowDistance", "renderScale", "particleBudget",
                                  "antiAliasing", "fog", "fogEnd", "viewDistance", "shadowFilter"};
    // Unknown keys are refused before any value is read; otherwise a misspelt key would quietly
    // leave its default in force.
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        bool found = false;
        for (const char* k : known) found = found || it.key() == k;
        if (!found) return "unknown field \"" + it.key() + "\"";
    }
    double v = 0;
    std::string e;
    v = q.shadowMapSize;
    if (!(e = number(entry, "shadowMapSize", 0, 8192, v)).empty()) return e;
    // The fraction is dropped before the next test, so 2048.7 is accepted as 2048.
    q.shadowMapSize = int(v);
    // A power of two shares no bit with the number below it: 1024 & 1023 is 0, while 1536 & 1535
    // is 1024 and is refused.
    if (q.shadowMapSize != 0 && (q.shadowMapSize < 256 || (q.shadowMapSize & (q.shadowMapSize - 1))))
        return "field shadowMapSize: " + std::to_string(q.shadowMapSize) + " is neither 0 nor a power of two from 256";
    v = q.shadowDistance;
    if (!(e = number(entry, "shadowDistance", 1, 1000, v)).empty()) return e;
    q.shadowDistance = float(v);
    v = q.renderScale;
    if (!(e = number(entry, "renderScale", 0.25, 1, v)).empty()) return e;
    q.renderScale = float(v);
    v = q.shadowFilter;
    if (!(e = number(entry, "shadowFilter", 1, 9, v)).empty()) return e;
    q.shadowFilter = int(v);
    if (q.shadowFilter != 1 && q.shadowFilter != 4 && q.shadowFilter != 9)
        return "field shadowFilter: " + std::to_string(q.shadowFilter) + " is not 1, 4 or 9";
    v = q.particleBudget;
    if (!(e = number(entry, "particleBudget", 0, 100000, v)).empty()) return e;
    q.particleBudget = int(v);
    v = q.antiAliasing;
    if (!(e = number(entry, "antiAliasing", 0, 8, v)).empty()) return e;
    q.antiAliasing = int(v);
    if (q.antiAliasing != 0 && q.antiAliasing != 2 && q.antiAliasing != 4 && q.antiAliasing != 8)
        return "field antiAliasing: " + std::to_string(q.antiAliasing) + " is not 0, 2, 4 or 8";
    if (auto it = entry.find("fog"); it != entry.end()) {
        if (!it->is_boolean()) return "field fog: expected true or false, got " + it->dump();
        q.fog = it->get<bool>();
    }
    v = q.fogEnd;
    if (!(e = number(entry, "fogEnd", 0, 100000, v)).empty()) return e;
    q.fogEnd = float(v);
    v = q.viewDistance;
    if (!(e = number(entry, "viewDistance", 0, 100000, v)).empty()) return e;
    q.viewDistance = float(v);
    // Reached only when every check has passed, so a failed read leaves the caller's settings as
    // they were.
    out = std::move(q);
    return {};
}

float drawnFogEnd(float end, bool fogDrawn, const QualitySettings& q, float farthestSeen) {
    // With end 180 and q.fogEnd 95, a view of 60 gives 95 here and then 57 below; a view of 1000
    // raises the cap to 950, so 180 stands.
    if (q.fogEnd > 0) end = std::min(end, std::max(q.fogEnd, farthestSeen * 0.95f));
    if (fogDrawn && farthestSeen > 0) end = std::min(end, farthestSeen * 0.95f);
    return end;
}

// The result refers into `table`, or to a shared default, so it must not outlive the table or a
// change to its elements.
const QualitySettings& qualityAt(const std::vector<QualitySettings>& table, int index) {
    static const QualitySettings defaults;
    return index >= 0 && index < int(table.size()) ? table[size_t(index)] : defaults;
}

} // namespace tf
