#pragma once
// The one argument an operation called by name may take.
#include "platform/core/Handle.h"

#include <string>
#include <variant>

namespace tf {

enum class ArgKind { None, Int, Float, Bool, String, Entity };
using Arg = std::variant<std::monostate, int, float, bool, std::string, EntityId>;

inline ArgKind argKindOf(const Arg& a) { return static_cast<ArgKind>(a.index()); }
const char* argKindName(ArgKind kind);

} // namespace tf
