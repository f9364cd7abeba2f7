// The framework's per-process state and its accessors; the program has one thread, so one
// instance serves it.
#include "framework_state.h"

namespace {
constinit FrameworkState state;
}

FrameworkState& TheFrameworkState() {
    return state;
}

CWinApp* AfxGetApp() {
    return state.app;
}

HINSTANCE AfxGetInstanceHandle() {
    return state.instance != nullptr ? state.instance : ::GetModuleHandleW(nullptr);
}

HINSTANCE AfxGetResourceHandle() {
    return AfxGetInstanceHandle();
}
