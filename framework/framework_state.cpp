// The framework's per-process state; the program has one thread, so one instance serves it.
#include "framework_state.h"

namespace {
constinit FrameworkState state;
}

FrameworkState& AfxFrameworkState() {
    return state;
}
