/*
 * Picks the conversion for a field at compile time: the field's C++ type selects a Codec
 * specialisation, and lists and structs recurse into the codecs of their parts. A struct is
 * described once through StructBuilder, which turns member pointers into functions on void*, and
 * readStruct, write and visit then loop over that description. Reading hands reference paths to
 * the ReadContext callbacks along with the id to fill in, so the object being read must stay at
 * its address until those ids are resolved.
 */
#pragma once
// How each field type reads from content JSON, writes back, and exposes the references it
// holds (for template copies). Errors are returned as text, never thrown.
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

using Json = nlohmann::ordered_json;
// Declarations are enough here: the reference codec only passes the TypeInfo on and never looks
// inside it.
struct TypeInfo;
template <class T> const TypeInfo& typeInfoOf();

/// Visits the references a value holds.
class RefVisitor {
public:
    virtual ~RefVisitor() = default;
    // The id comes by mutable reference, so a visitor can replace it in place, as a template copy
    // needs when it points references at the new entities.
    virtual void entity(EntityId& id) = 0;
    virtual void component(ComponentId& id) = 0;
};

/// What reading content needs from its surroundings: layer names and reference resolution
/// (references are recorded while reading and resolved once every entity exists).
struct ReadContext {
    // The three callbacks may be left unset. Layer names are then all unknown, and references stay
    // empty without an error.
    std::function<int(std::string_view)> layerByName; // -1 when unknown
    std::function<void(EntityId&, const std::string& path)> entityRef;
    // The path names only an entity; type tells the resolver which component on it is meant.
    std::function<void(ComponentId&, const TypeInfo& type, const std::string& path)> componentRef;
};

const char* jsonTypeName(const Json& j);

// Declared without a body, so a field whose type has no codec fails to compile. Enable gives the
// enumeration and struct versions below a place for their enable_if conditions.
template <class T, class Enable = void> struct Codec; // specialised per field type

template <> struct Codec<int> {
    // Codecs with hasRefs false have no visit function unless they are lists, so generic code must
    // test this with if constexpr before it names visit.
    static constexpr bool hasRefs = false;
    static std::string name() { return "int"; }
    static std::string read(const Json& j, int& v, ReadContext&);
    static Json write(int v) { return v; }
};
template <> struct Codec<float> {
    static constexpr bool hasRefs = false;
    static std::string name() { return "float"; }
    static std::string read(const Json& j, float& v, ReadContext&);
    // JSON numbers are stored as doubles, so 0.1f is written as roughly 0.100000001. The widening
    // is exact, and reading it back gives the same float.
    static Json write(float v) { return v; }
};
template <> struct Codec<bool> {
    static constexpr bool hasRefs = false;
    static std::string name() { return "bool"; }
    static std::string read(const Json& j, bool& v, ReadContext&);
    static Json write(bool v) { return v; }
};
template <> struct Codec<std::string> {
    static constexpr bool hasRefs = false;
    static std::string name() { return "string"; }
    static std::string read(const Json& j, std::string& v, ReadContext&);
    static Json write(const std::string& v) { return v; }
};
template <> struct Codec<vec2> {
    static constexpr bool hasRefs = false;
    static std::string name() { return "vec2"; }
    static std::string read(const Json& j, vec2& v, ReadContext&);
    static Json write(const vec2& v) { return Json::array({v.x, v.y}); }
};
template <> struct Codec<vec3> {
    static constexpr bool hasRefs = false;
    static std::string name() { return "vec3"; }
    static std::string read(const Json& j, vec3& v, ReadContext&);
    static Json write(const vec3& v) { return Json::array({v.x, v.y, v.z}); }
};
template <> struct Codec<vec4> {
    static constexpr bool hasRefs = false;
    static std::string name() { return "vec4"; }
    static std::string read(const Json& j, vec4& v, ReadContext&);
    static Json write(const vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};
/// Rotations are written as Euler angles in degrees.
template <> struct Codec<quat> {
    static constexpr bool hasRefs = false;
    static std::string name() { return "rotation"; }
    static std::string read(const Json& j, quat& v, ReadContext&);
    static Json write(const quat& v);
};
/// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <> struct Codec<Color> {
    static constexpr bool hasRefs = false;
    static std::string name() { return "colour"; }
    static std::string read(const Json& j, Color& v, ReadContext&);
    // Writes four numbers even for a colour that was read from hex text or from three numbers.
    static Json write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};
/// Layer masks: a list of layer names, or a number.
template <> struct Codec<LayerMask> {
    static constexpr bool hasRefs = false;
    static std::string name() { return "layer mask"; }
    static std::string read(const Json& j, LayerMask& v, ReadContext& ctx);
    // Writing the number needs no layer names, which write has no context to look up.
    static Json write(const LayerMask& v) { return v.value; }
};
/// Entity references: an entity path ("Canvas/Panel"), "#Template/Child", or null.
template <> struct Codec<EntityRef> {
    static constexpr bool hasRefs = true;
    static std::string name() { return "entity reference"; }
    static std::string read(const Json& j, EntityRef& v, ReadContext& ctx);
    static Json write(const EntityRef& v);
    static void visit(EntityRef& v, RefVisitor& vis) { vis.entity(v.idRef()); }
};
/// Component references: the path of the entity that carries the component, or null.
template <class C> struct Codec<Ref<C>> {
    static constexpr bool hasRefs = true;
    static std::string name() { return "component reference"; }
    static std::string read(const Json& j, Ref<C>& v, ReadContext& ctx) {
        // As with entity references, the old target is cleared first, so null or bad input never
        // leaves it behind.
        v = Ref<C>();
        if (j.is_null()) return {};
        if (!j.is_string()) return std::string("expected an entity path (text) or null, got ") + jsonTypeName(j);
        if (ctx.componentRef) ctx.componentRef(v.idRef(), typeInfoOf<C>(), j.get<std::string>());
        return {};
    }
    static Json write(const Ref<C>& v) { return v.id() ? Json(v.id().packed()) : Json(nullptr); }
    static void visit(Ref<C>& v, RefVisitor& vis) { vis.component(v.idRef()); }
};

template <class T> struct Codec<std::vector<T>> {
    // Passed up from the element type, so a list of lists of references is still visited.
    static constexpr bool hasRefs = Codec<T>::hasRefs;
    static std::string name() { return "list of " + Codec<T>::name(); }
    static std::string read(const Json& j, std::vector<T>& v, ReadContext& ctx) {
        if (!j.is_array()) return std::string("expected a list, got ") + jsonTypeName(j);
        // Sized in full before reading, because elements may record the addresses of ids inside
        // them and growing the list would move those. Elements are default-constructed, so a
        // struct in the list keeps its defaults for fields the content omits.
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            std::string e = Codec<T>::read(j[i], out[i], ctx);
            if (!e.empty()) return "element " + std::to_string(i) + ": " + e;
        }
        // Moving hands over the buffer itself, so recorded addresses inside the elements stay
        // valid; a copy would leave them pointing into the destroyed out. The old contents are
        // replaced, not appended to.
        v = std::move(out);
        return {};
    }
    static Json write(const std::vector<T>& v) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(Codec<T>::write(e));
        return a;
    }
    static void visit(std::vector<T>& v, RefVisitor& vis) {
        // Discards the loop at compile time for elements without references, whose codecs may have
        // no visit to call.
        if constexpr (Codec<T>::hasRefs)
            for (auto& e : v) Codec<T>::visit(e, vis);
    }
};
// std::vector<bool> has no references to element storage: handle it apart.
template <> struct Codec<std::vector<bool>> {
    // Its elements are proxies that can't bind to the bool& that Codec<bool>::read takes, so the
    // general list code wouldn't compile.
    static constexpr bool hasRefs = false;
    static std::string name() { return "list of bool"; }
    static std::string read(const Json& j, std::vector<bool>& v, ReadContext& ctx);
    static Json write(const std::vector<bool>& v);
};

/// Enumerations list their value names in order: specialise EnumNames<E>.
template <class E> struct EnumNames;
// Names and values are matched by position, so the enumerators must count up from 0 without gaps,
// in the order of the names. Inserting a name in the middle changes the meaning of content that
// stores numbers.
template <class E> struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr bool hasRefs = false;
    static std::string name() { return "enumeration"; }
    static std::string read(const Json& j, E& v, ReadContext&) {
        const auto& names = EnumNames<E>::names;
        if (j.is_number_integer()) {
            auto i = j.get<long long>();
            // With three names, 0 to 2 are accepted and 3 is refused.
            if (i < 0 || i >= (long long)names.size()) return "value " + std::to_string(i) + " out of range";
            v = static_cast<E>(i);
            return {};
        }
        if (!j.is_string()) return std::string("expected a name or a number, got ") + jsonTypeName(j);
        auto s = j.get<std::string>();
        for (size_t i = 0; i < names.size(); ++i)
            if (s == names[i]) {
                v = static_cast<E>(i);
                return {};
            }
        std::string all;
        // The separator is added only once all has text, giving for example "Red, Green" without a
        // leading comma.
        for (auto& n : names) all += (all.empty() ? "" : ", ") + std::string(n);
        return "unknown value \"" + s + "\" (one of: " + all + ")";
    }
    static Json write(E v) {
        auto i = static_cast<size_t>(v);
        // A value without a name is written as its number. A negative value becomes a very large
        // size_t here and takes the same path.
        return i < EnumNames<E>::names.size() ? Json(EnumNames<E>::names[i]) : Json(i);
    }
};

/// Plain structs with reflected fields (for example a level record): specialise
/// StructFields<S> with a `describe(StructBuilder<S>&)` function (see TF_STRUCT).
template <class S> class StructBuilder;
// The default for all types, which keeps the struct codec below out of the running. TF_STRUCT
// supplies a version with defined set to true, and it must be visible before the first use of
// Codec<S>.
template <class S> struct StructFields {
    static constexpr bool defined = false;
};

// One field with its types erased. Each void* must point to the struct the field belongs to, since
// the functions cast it back unchecked. visit stays empty for a field without references, so test
// it before calling.
struct StructFieldInfo {
    std::string name;
    std::function<std::string(void*, const Json&, ReadContext&)> read;
    std::function<Json(const void*)> write;
    std::function<void(void*, RefVisitor&)> visit;
};

template <class S> class StructBuilder {
public:
    // F is deduced from the member pointer, which selects the codec. Returning the builder allows
    // chains such as s.field("a", &S::a).field("b", &S::b).
    template <class F> StructBuilder& field(const char* name, F S::*m) {
        StructFieldInfo f;
        f.name = name;
        f.read = [m](void* s, const Json& j, ReadContext& c) { return Codec<F>::read(j, static_cast<S*>(s)->*m, c); };
        f.write = [m](const void* s) { return Codec<F>::write(static_cast<const S*>(s)->*m); };
        if constexpr (Codec<F>::hasRefs)
            f.visit = [m](void* s, RefVisitor& v) { Codec<F>::visit(static_cast<S*>(s)->*m, v); };
        fields.push_back(std::move(f));
        return *this;
    }
    std::vector<StructFieldInfo> fields;
};

std::string readStruct(const std::vector<StructFieldInfo>& fields, const char* typeName, void* s, const Json& j,
                       ReadContext& ctx);

// Runs describe once per struct type, on first use, and then shares the list with every read,
// write and visit.
template <class S> const std::vector<StructFieldInfo>& structFields() {
    static const std::vector<StructFieldInfo> f = [] {
        StructBuilder<S> b;
        StructFields<S>::describe(b);
        return b.fields;
    }();
    return f;
}

template <class S> struct Codec<S, std::enable_if_t<StructFields<S>::defined>> {
    // Saying true is the cautious choice: a struct without references costs a walk over its
    // fields, whereas false would make lists and outer structs skip any references inside.
    static constexpr bool hasRefs = true; // decided per field at run time
    static std::string name() { return StructFields<S>::name; }
    static std::string read(const Json& j, S& v, ReadContext& ctx) {
        // Read in place: references inside are recorded by address and resolved later.
        return readStruct(structFields<S>(), StructFields<S>::name, &v, j, ctx);
    }
    static Json write(const S& v) {
        Json o = Json::object();
        // Json keeps insertion order, so keys come out in the order describe added them.
        for (auto& f : structFields<S>()) o[f.name] = f.write(&v);
        return o;
    }
    static void visit(S& v, RefVisitor& vis) {
        for (auto& f : structFields<S>())
            if (f.visit) f.visit(&v, vis);
    }
};

} // namespace tf

/// In a header, after the struct:  TF_STRUCT(Levels);   in its source file:
///   void tf::StructFields<Levels>::describe(tf::StructBuilder<Levels>& s) { s.field("timer", &Levels::timer); }
#define TF_STRUCT(S)                                                                                         \
    template <> struct tf::StructFields<S> {                                                                 \
        static constexpr bool defined = true;                                                                \
        static constexpr const char* name = #S;                                                              \
        static void describe(tf::StructBuilder<S>& s);                                                       \
    }

// The array's length and element type are deduced from the arguments, so at least one name is
// needed. TF_ENUM_NAMES(Mode, "Off", "On") makes the text "On" read as the enumerator with value
// 1. Use it outside any namespace, since it names tf:: in full.
#define TF_ENUM_NAMES(E, ...)                                                                                \
    template <> struct tf::EnumNames<E> {                                                                    \
        static constexpr std::array names{__VA_ARGS__};                                                      \
    }
