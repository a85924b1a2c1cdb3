#include "platform/core/Presentation.h"

namespace tf {
namespace {
WindowedRunner& slot() {
    static WindowedRunner r = nullptr; // set by the presentation library's registrar
    return r;
}
} // namespace

void setWindowedRunner(WindowedRunner runner) { slot() = runner; }
WindowedRunner windowedRunner() { return slot(); }

} // namespace tf
