#include "progression/cutscene.h"

namespace tf {

TF_COMPONENT(cutscene, Component) {}

} // namespace tf
