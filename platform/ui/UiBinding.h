#pragma once
// A widget event's binding to an operation by name: which entity, which of its components
// (by type name) and which operation, with an optional fixed argument. In scene files:
//   {"target": "GameManager", "component": "GameManager", "method": "onRestart"}
//   {"target": "Audio", "component": "AudioCtl", "method": "Play", "int": 2}
// The argument is at most one of "int", "float", "bool", "string" or "entity" (an entity
// path). A binding without one passes the event's own value, if it has one (a toggle's new
// state); a button's click then passes nothing.
#include "platform/core/Arg.h"
#include "platform/core/Codec.h"
#include "platform/core/Ref.h"

#include <string>
#include <string_view>
#include <vector>

namespace tf {

class Entity;
class World;

struct UiBinding {
    EntityRef target;
    std::string component; // a registered component type name
    std::string method;    // an operation of that type
    ArgKind argKind = ArgKind::None;
    int intValue = 0;
    float floatValue = 0;
    bool boolValue = false;
    std::string stringValue;
    EntityRef entityValue;

    /// The fixed argument (monostate when there is none).
    Arg argument() const;
    void setArgument(const Arg& arg);
    /// "GameManager.onRestart" for messages.
    std::string describe() const;
};

/// Runs an event's bindings in order on behalf of `owner` (the widget's entity). `eventValue`
/// goes to bindings without a fixed argument. A binding that cannot run (missing target,
/// component or operation, an argument that does not fit) writes one warning naming the
/// owner's path and is skipped. Returns how many ran.
int invokeUiBindings(World& world, const std::vector<UiBinding>& bindings, const Entity& owner,
                     std::string_view eventName, const Arg& eventValue = {});

template <> struct Codec<UiBinding> {
    static constexpr bool hasRefs = true;
    static std::string name() { return "UI binding"; }
    static std::string read(const Json& j, UiBinding& v, ReadContext& ctx);
    static Json write(const UiBinding& v);
    static void visit(UiBinding& v, RefVisitor& vis) {
        vis.entity(v.target.idRef());
        vis.entity(v.entityValue.idRef());
    }
};

} // namespace tf
