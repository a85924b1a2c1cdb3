/*
 * Converts widget event bindings to and from JSON, and runs them by looking up the entity,
 * component and operation by name. Reading checks the names and the argument against the type
 * registry, so a bad binding is reported with its field when it is loaded. invokeUiBindings
 * repeats the lookups on each event, because the world may have changed since. argKind decides
 * which value member counts, and argument(), setArgument() and the codec all branch on it.
 */
#include "platform/ui/UiBinding.h"

#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace tf {
namespace {

struct ArgKey {
    const char* key;
    ArgKind kind;
};
// The JSON keys that carry an argument. ArgKind::None has no entry, since having no argument is
// expressed by leaving the key out. write() spells the same keys itself, so a renamed key must
// change in both places.
constexpr ArgKey kArgKeys[] = {{"int", ArgKind::Int},
                               {"float", ArgKind::Float},
                               {"bool", ArgKind::Bool},
                               {"string", ArgKind::String},
                               {"entity", ArgKind::Entity}};

std::string field(const std::string& name, const std::string& what) {
    return "field \"" + name + "\": " + what;
}

} // namespace

Arg UiBinding::argument() const {
    switch (argKind) {
    case ArgKind::None:
        return {};
    case ArgKind::Int:
        return intValue;
    case ArgKind::Float:
        return floatValue;
    case ArgKind::Bool:
        // Names the bool alternative outright, so the choice does not depend on implicit
        // conversions between the argument types.
        return Arg(std::in_place_type<bool>, boolValue);
    case ArgKind::String:
        return stringValue;
    case ArgKind::Entity:
        return entityValue.id();
    }
    return {};
}

// Overwrites only the member that matches the argument's type. The others keep their old values,
// which argument() ignores because it goes by argKind.
void UiBinding::setArgument(const Arg& arg) {
    argKind = argKindOf(arg);
    std::visit(
        [this](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            // The types are compared exactly, so a bool is not stored as an int. An empty argument
            // matches no branch and changes only argKind.
            if constexpr (std::is_same_v<V, int>)
                intValue = v;
            else if constexpr (std::is_same_v<V, float>)
                floatValue = v;
            else if constexpr (std::is_same_v<V, bool>)
                boolValue = v;
            else if constexpr (std::is_same_v<V, std::string>)
                stringValue = v;
            else if constexpr (std::is_same_v<V, EntityId>)
                entityValue = EntityRef(v);
        },
        arg);
}

std::string UiBinding::describe() const {
    return component + "." + method;
}

// Returns an empty string on success, otherwise a message for the first problem found. After an
// error v may be partly filled, so the caller should not use it.
std::string Codec<UiBinding>::read(const Json& j, UiBinding& v, ReadContext& ctx) {
    if (!j.is_object())
        return std::string("expected an object with target, component and method, got ") + jsonTypeName(j);
    // Starts from defaults, so that reading into a used binding does not keep its old argument.
    v = UiBinding();
    bool hasTarget = false;
    std::string argKey;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& x = it.value();
        if (k == "target") {
            if (!x.is_string())
                return field(k, std::string("expected an entity path, got ") + jsonTypeName(x));
            auto err = Codec<EntityRef>::read(x, v.target, ctx);
            if (!err.empty()) return field(k, err);
            // Records only that the key was present, which is what the check after the loop asks
            // about.
            hasTarget = true;
        } else if (k == "component" || k == "method") {
            if (!x.is_string() || x.get<std::string>().empty())
                return field(k, std::string("expected a name, got ") + jsonTypeName(x));
            (k == "component" ? v.component : v.method) = x.get<std::string>();
        } else {
            const ArgKey* a = nullptr;
            for (auto& c : kArgKeys)
                if (k == c.key) a = &c;
            if (!a)
                return "unknown field \"" + k +
                       "\" of UI binding (expected target, component, method and at most one of int, float, "
                       "bool, string, entity)";
            // argKey holds the argument key already accepted. With both "int" and "bool" given,
            // whichever the loop meets second is refused and the message names the first.
            if (!argKey.empty())
                return field(k, "a binding takes one argument, and \"" + argKey + "\" is already given");
            std::string err;
            switch (a->kind) {
            case ArgKind::Int:
                err = Codec<int>::read(x, v.intValue, ctx);
                break;
            case ArgKind::Float:
                err = Codec<float>::read(x, v.floatValue, ctx);
                break;
            case ArgKind::Bool:
                err = Codec<bool>::read(x, v.boolValue, ctx);
                break;
            case ArgKind::String:
                err = Codec<std::string>::read(x, v.stringValue, ctx);
                break;
            case ArgKind::Entity:
                // The type is tested before the entity codec runs, as for "target", so that a
                // number or object gets the message about entity paths.
                err = x.is_string() ? Codec<EntityRef>::read(x, v.entityValue, ctx)
                                    : std::string("expected an entity path, got ") + jsonTypeName(x);
                break;
            case ArgKind::None:
                break;
            }
            if (!err.empty()) return field(k, err);
            v.argKind = a->kind;
            argKey = k;
        }
    }
    // These checks wait until the loop has seen all keys, since the keys may come in any order.
    // They also precede the registry lookup, so an absent component is reported as missing and not
    // as an unknown type.
    if (!hasTarget) return "field \"target\" is missing (the entity whose component is called)";
    if (v.component.empty()) return "field \"component\" is missing (the component type name)";
    if (v.method.empty()) return "field \"method\" is missing (the operation name)";
    // Component types register before any scene loads, so a misspelt name is caught here.
    const TypeInfo* type = TypeRegistry::instance().byName(v.component);
    if (!type) return field("component", "no component type '" + v.component + "'");
    const OpInfo* op = type->findOp(v.method);
    if (!op) return field("method", v.component + " has no operation '" + v.method + "'");
    Arg converted;
    // Only whether the conversion works matters here: the result is dropped and v keeps the kind
    // it was written with, so write() gives back the same key. A binding without an argument is
    // not checked, because the event's value is known only when the event fires.
    if (v.argKind != ArgKind::None && !convertArg(v.argument(), op->arg, converted))
        return field(argKey, v.describe() + " takes " + argKindName(op->arg));
    return {};
}

Json Codec<UiBinding>::write(const UiBinding& v) {
    Json o = Json::object();
    o["target"] = Codec<EntityRef>::write(v.target);
    o["component"] = v.component;
    o["method"] = v.method;
    // The kind decides whether a key is written, not the value, so a fixed false or 0 survives a
    // save and load.
    switch (v.argKind) {
    case ArgKind::None:
        break;
    case ArgKind::Int:
        o["int"] = v.intValue;
        break;
    case ArgKind::Float:
        o["float"] = v.floatValue;
        break;
    case ArgKind::Bool:
        o["bool"] = v.boolValue;
        break;
    case ArgKind::String:
        o["string"] = v.stringValue;
        break;
    case ArgKind::Entity:
        o["entity"] = Codec<EntityRef>::write(v.entityValue);
        break;
    }
    return o;
}

int invokeUiBindings(World& world, const std::vector<UiBinding>& bindings, const Entity& owner,
                     std::string_view eventName, const Arg& eventValue) {
    if (bindings.empty()) return 0;
    // A handler may change these bindings or destroy the widget: work on copies.
    const std::vector<UiBinding> list = bindings;
    // Taken before the first handler runs, because the warnings still need the path if a handler
    // destroys the owner.
    const std::string ownerPath = owner.path();
    int ran = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const UiBinding& b = list[i];
        // Only writes the warning; each use must be followed by continue to leave the binding out.
        auto skip = [&](const auto&... why) {
            log::warning("ui: ", ownerPath, ": ", eventName, " binding ", i, " (", b.describe(),
                         ") skipped: ", why...);
        };
        // Looked up inside the loop, since an earlier binding in the same list may have destroyed
        // this target.
        Entity* target = world.get(b.target.id());
        if (!target) {
            skip("its target entity is missing");
            continue;
        }
        const TypeInfo* type = TypeRegistry::instance().byName(b.component);
        if (!type) {
            skip("no component type '", b.component, "'");
            continue;
        }
        Component* c = target->getComponent(*type);
        if (!c) {
            skip("entity '", target->path(), "' has no ", b.component, " component");
            continue;
        }
        // Asks the type of the component actually found, which can offer more operations than the
        // type named in the binding.
        const OpInfo* op = c->type().findOp(b.method);
        if (!op) {
            skip(c->type().name, " has no operation '", b.method, "'");
            continue;
        }
        // A fixed argument wins over the event's value: a toggle binding with "int": 2 passes 2,
        // not the toggle's new state.
        Arg arg = b.argKind == ArgKind::None ? eventValue : b.argument();
        Arg converted;
        if (!convertArg(arg, op->arg, converted)) {
            // A missing argument gets its own wording, since there is no given kind to name.
            if (argKindOf(arg) == ArgKind::None)
                skip(b.describe(), " takes ", argKindName(op->arg), "; the binding has no argument");
            else
                skip(b.describe(), " takes ", argKindName(op->arg), ", not ", argKindName(argKindOf(arg)));
            continue;
        }
        // Passes the converted value, in the kind the operation takes. A call that returns false
        // is left out of the count, without a warning from here.
        if (world.call(*c, b.method, converted)) ++ran;
    }
    return ran;
}

} // namespace tf
