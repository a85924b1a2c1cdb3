#pragma once
// A marker component for cut-scene entities: it does nothing itself.
#include "platform/core/Reflection.h"

namespace tf {

class cutscene : public Component {};

} // namespace tf
