#include "platform/ui/FocusScope.h"

namespace tf {

TF_COMPONENT(FocusScope, Component) {}

} // namespace tf
