/*
 * Stores the registered component types and answers lookups on them by name, C++ type and
 * inheritance. Registration adds an entry or overwrites it in place, and each entry has its own
 * heap allocation, so pointers handed out stay valid as the list grows. Field and operation
 * searches start at the derived type and climb through lazily cached base links.
 */
#include "platform/core/Reflection.h"

#include "platform/core/Log.h"

namespace tf {

const char* argKindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::None: return "no argument";
    case ArgKind::Int: return "an int";
    case ArgKind::Float: return "a float";
    case ArgKind::Bool: return "a bool";
    case ArgKind::String: return "a string";
    case ArgKind::Entity: return "an entity";
    }
    return "?";
}

// Leaves out untouched when it returns false. Strings, bools and entities convert to nothing but
// their own kind or None.
bool convertArg(const Arg& in, ArgKind want, Arg& out) {
    ArgKind have = argKindOf(in);
    if (have == want) {
        out = in;
        return true;
    }
    if (want == ArgKind::None) { // an unused argument is harmless
        out = std::monostate{};
        return true;
    }
    if (want == ArgKind::Float && have == ArgKind::Int) {
        // Large ints round here: 16777217 becomes 16777216.0f.
        out = float(std::get<int>(in));
        return true;
    }
    if (want == ArgKind::Int && have == ArgKind::Float) {
        float f = std::get<float>(in);
        if (!(f >= -2147483648.0f && f < 2147483648.0f)) return false; // NaN or past int: no value fits
        // Drops the fraction toward zero: 2.9 gives 2, -2.9 gives -2.
        out = int(f);
        return true;
    }
    return false;
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry r; // filled by static registrars before main
    return r;
}

TypeInfo& TypeRegistry::add(TypeInfo info) {
    for (auto& t : types_)
        if (t->cppType == info.cppType) {
            // A type first seen through typeInfoOf<T>() gets its real registration in place.
            *t = std::move(info);
            return *t;
        }
    // A duplicate name is only logged; both entries stay, and byName finds the earlier one in the
    // list.
    for (auto& t : types_)
        if (t->name == info.name) log::error("two component types are registered as ", info.name);
    types_.push_back(std::make_unique<TypeInfo>(std::move(info)));
    return *types_.back();
}

const TypeInfo* TypeRegistry::byName(std::string_view name) const {
    for (auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeInfo* TypeRegistry::byType(std::type_index type) const {
    for (auto& t : types_)
        if (t->cppType == type) return t.get();
    return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& t : types_) out.push_back(t.get());
    return out;
}

const TypeInfo* TypeInfo::findBase() const {
    if (!baseType) return nullptr;
    // A miss leaves the cache null, so a base registered later is still found by the next call.
    if (!baseCache) baseCache = TypeRegistry::instance().byType(*baseType);
    return baseCache;
}

const FieldInfo* TypeInfo::findField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::findOp(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (auto& o : t->ops)
            if (o.name == n) return &o;
    return nullptr;
}


// A name declared in both a base and a derived type is listed twice, the base's first.
std::vector<const FieldInfo*> TypeInfo::allFields() const {
    std::vector<const FieldInfo*> out;
    if (auto* b = base()) out = b->allFields();
    for (auto& f : fields) out.push_back(&f);
    return out;
}

} // namespace tf
