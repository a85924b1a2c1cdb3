/*
 * Converts JSON values to and from the engine's field types. Each read checks the JSON type and
 * range, then returns an empty string on success or a message describing the problem. Most reads
 * assign the target only once the whole value has passed, so a failure leaves the old value; the
 * EntityRef read and readStruct differ. Messages gain context on the way out, as readFloats adds
 * the element index and readStruct the field name.
 */
#include "platform/core/Codec.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tf {

// The article is part of the text because it completes "expected ..., got ...".
const char* jsonTypeName(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "text";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "an unsupported value";
    }
}

static std::string expected(const char* what, const Json& j) {
    return std::string("expected ") + what + ", got " + jsonTypeName(j);
}

// Accepts whole numbers in any JSON form that fit 32 bits, so 3 and 3.0 both give 3, while 2.5 is
// refused.
std::string Codec<int>::read(const Json& j, int& v, ReadContext&) {
    // The unsigned test must come first: is_number_integer is also true for unsigned values, and
    // one above the long long range would turn negative in the branch below.
    if (j.is_number_unsigned()) {
        auto x = j.get<uint64_t>();
        if (x > uint64_t(INT32_MAX)) return "integer " + std::to_string(x) + " out of 32-bit range";
        v = int(x);
        return {};
    }
    if (j.is_number_integer()) {
        auto x = j.get<long long>();
        if (x < INT32_MIN || x > INT32_MAX) return "integer " + std::to_string(x) + " out of 32-bit range";
        v = int(x);
        return {};
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // The range is checked before the cast, because converting a double that int cannot hold
        // is undefined. Infinity equals its own floor, so only the second test stops it.
        if (std::floor(d) == d && std::abs(d) < 2147483647.0) {
            v = int(d);
            return {};
        }
    }
    return expected("an integer", j);
}

// A number that a float holds: finite and within the float range (1e39 would become infinity).
static std::string toFloat(const Json& j, float& out) {
    // Read as a double so that a value too large for float can still be seen and named in the
    // message.
    double d = j.get<double>();
    if (!std::isfinite(d)) return "number is not finite";
    if (std::abs(d) > double(std::numeric_limits<float>::max())) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%g", d);
        return std::string("number ") + buf + " is outside the float range";
    }
    out = float(d);
    return {};
}

std::string Codec<float>::read(const Json& j, float& v, ReadContext&) {
    if (!j.is_number()) return expected("a number", j);
    return toFloat(j, v);
}

std::string Codec<bool>::read(const Json& j, bool& v, ReadContext&) {
    if (!j.is_boolean()) return expected("true or false", j);
    v = j.get<bool>();
    return {};
}

std::string Codec<std::string>::read(const Json& j, std::string& v, ReadContext&) {
    if (!j.is_string()) return expected("text", j);
    v = j.get<std::string>();
    return {};
}

// Needs exactly n elements. It writes out as it goes, so a failure at element 2 leaves 0 and 1
// filled; callers therefore pass a local array and copy it only on success.
static std::string readFloats(const Json& j, float* out, size_t n, const char* what) {
    if (!j.is_array() || j.size() != n) return expected(what, j);
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return std::string("element ") + std::to_string(i) + ": " + expected("a number", j[i]);
        if (auto e = toFloat(j[i], out[i]); !e.empty()) return std::string("element ") + std::to_string(i) + ": " + e;
    }
    return {};
}

std::string Codec<vec2>::read(const Json& j, vec2& v, ReadContext&) {
    float f[2];
    auto e = readFloats(j, f, 2, "a list of 2 numbers");
    if (e.empty()) v = {f[0], f[1]};
    return e;
}

std::string Codec<vec3>::read(const Json& j, vec3& v, ReadContext&) {
    float f[3];
    auto e = readFloats(j, f, 3, "a list of 3 numbers");
    if (e.empty()) v = {f[0], f[1], f[2]};
    return e;
}

std::string Codec<vec4>::read(const Json& j, vec4& v, ReadContext&) {
    float f[4];
    auto e = readFloats(j, f, 4, "a list of 4 numbers");
    if (e.empty()) v = {f[0], f[1], f[2], f[3]};
    return e;
}

// Rotations are stored as three Euler angles in degrees, not as four quaternion components. A list
// of four numbers is refused.
std::string Codec<quat>::read(const Json& j, quat& v, ReadContext&) {
    float f[3];
    auto e = readFloats(j, f, 3, "a list of 3 angles in degrees");
    if (e.empty()) v = quatFromEuler({f[0], f[1], f[2]});
    return e;
}

// Writes the same three-angle form that read expects. Different angles can describe one rotation,
// so the numbers may differ from those first read.
Json Codec<quat>::write(const quat& v) {
    vec3 e = eulerFromQuat(v);
    return Json::array({e.x, e.y, e.z});
}

std::string Codec<Color>::read(const Json& j, Color& v, ReadContext&) {
    if (j.is_string()) {
        auto s = j.get<std::string>();
        // Hex digits only: sscanf alone would take signs and spaces ("#-1-1-1", "# 1 2 3").
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                  std::all_of(s.begin() + 1, s.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
        if (!ok) return "colour \"" + s + "\" is not #rrggbb or #rrggbbaa";
        // Takes the i-th pair of hex digits after the '#', so "#ff8000" gives 255, 128 and 0, or
        // about 1, 0.502 and 0. The digit check above ensures that stoul has valid input.
        auto byte = [&](size_t i) { return float(std::stoul(s.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f; };
        v = {byte(0), byte(1), byte(2), s.size() == 9 ? byte(3) : 1.0f};
        return {};
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1, so a list of three channels gives an opaque colour.
        float f[4] = {1, 1, 1, 1};
        auto e = readFloats(j, f, j.size(), "a list of 3 or 4 numbers");
        if (!e.empty()) return e;
        // List channels are fractions, not bytes: [255, 0, 0] is refused with "channel r is 255,
        // outside the range 0 to 1".
        for (size_t i = 0; i < j.size(); ++i)
            if (!(f[i] >= 0 && f[i] <= 1)) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%g", double(f[i]));
                return std::string("channel ") + "rgba"[i] + " is " + buf + ", outside the range 0 to 1";
            }
        v = {f[0], f[1], f[2], f[3]};
        return {};
    }
    return expected("a colour ([r, g, b], [r, g, b, a] or \"#rrggbb\")", j);
}

// Takes either the raw 32-bit mask or a list of layer names.
std::string Codec<LayerMask>::read(const Json& j, LayerMask& v, ReadContext& ctx) {
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > UINT32_MAX) return "layer mask out of 32-bit range";
        v.value = uint32_t(j.get<uint64_t>());
        return {};
    }
    if (j.is_number_integer()) {
        auto x = j.get<long long>();
        // Negative numbers are allowed down to the 32-bit minimum and keep their bit pattern: -1
        // becomes 0xFFFFFFFF, which has all 32 layers set.
        if (x < INT32_MIN || x > UINT32_MAX) return "layer mask out of 32-bit range";
        v.value = uint32_t(x);
        return {};
    }
    if (!j.is_array()) return expected("a list of layer names or a number", j);
    uint32_t m = 0;
    for (auto& n : j) {
        if (!n.is_string()) return expected("a layer name", n);
        // Without a lookup in the context each name counts as unknown, so only numbers and the
        // empty list can be read.
        int layer = ctx.layerByName ? ctx.layerByName(n.get<std::string>()) : -1;
        if (layer < 0) return "unknown layer \"" + n.get<std::string>() + "\"";
        // Each name adds one bit, so layers 0 and 3 give 1 + 8 = 9. Repeating a name changes
        // nothing, and an empty list gives 0.
        m |= 1u << layer;
    }
    v.value = m;
    return {};
}

std::string Codec<EntityRef>::read(const Json& j, EntityRef& v, ReadContext& ctx) {
    // Cleared before any check, so null and failed reads both leave an empty reference rather than
    // the old one.
    v = EntityRef();
    if (j.is_null()) return {};
    if (!j.is_string()) return expected("an entity path (text) or null", j);
    // The path is not looked up here: the context's callback gets the id to fill and the path.
    // With no callback the reference stays empty and the read still succeeds.
    if (ctx.entityRef) ctx.entityRef(v.idRef(), j.get<std::string>());
    return {};
}

Json Codec<EntityRef>::write(const EntityRef& v) {
    // A reference that yields no entity is written as null, which read accepts as empty.
    if (Entity* e = v.get()) return Json(entityPathOf(*e));
    return nullptr;
}

std::string Codec<std::vector<bool>>::read(const Json& j, std::vector<bool>& v, ReadContext&) {
    if (!j.is_array()) return expected("a list", j);
    // Built apart and moved in at the end, so a bad element leaves the old list whole.
    std::vector<bool> out;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_boolean()) return "element " + std::to_string(i) + ": " + expected("true or false", j[i]);
        out.push_back(j[i].get<bool>());
    }
    v = std::move(out);
    return {};
}

Json Codec<std::vector<bool>>::write(const std::vector<bool>& v) {
    Json a = Json::array();
    // Copies each element to a plain bool, since vector<bool> hands out packed bits rather than
    // real bool objects.
    for (bool b : v) a.push_back(b);
    return a;
}

// Walks the keys in the JSON, not the field list, so fields that are absent keep their current
// values. An empty object is valid and changes nothing.
std::string readStruct(const std::vector<StructFieldInfo>& fields, const char* typeName, void* s, const Json& j,
                       ReadContext& ctx) {
    if (!j.is_object()) return std::string("expected an object (") + typeName + "), got " + jsonTypeName(j);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const StructFieldInfo* f = nullptr;
        for (auto& x : fields)
            if (x.name == it.key()) f = &x;
        // Unknown keys are errors, so a misspelt field is reported instead of being silently
        // ignored.
        if (!f) return std::string("unknown field \"") + it.key() + "\" of " + typeName;
        // Writes straight into the struct: when a later field fails, those read before it keep
        // their new values. Nested structs chain their messages, as in: field "a": field "b":
        // expected a number, got text.
        auto e = f->read(s, it.value(), ctx);
        if (!e.empty()) return "field \"" + it.key() + "\": " + e;
    }
    return {};
}

} // namespace tf
