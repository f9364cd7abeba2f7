// The framework's one debug check: in a checked build (REMOTEAO_WINDOW_CHECKS defined) a window
// wrapper used before its object is attached, or after its window is gone, stops at the call.
#pragma once

#include <windows.h>

#include <source_location>

// Writes where and what failed to the debugger output and to stderr, then ends the process as
// abort() does.
[[noreturn]] void WindowCheckFailed(const char* condition, const std::source_location& where);

// Nothing in the shipped program; in a checked build, stops unless `window` is a live window.
inline void
CheckWindow([[maybe_unused]] HWND window,
            [[maybe_unused]] const std::source_location& where = std::source_location::current()) {
#ifdef REMOTEAO_WINDOW_CHECKS
    if (!::IsWindow(window))
        WindowCheckFailed("::IsWindow(m_hWnd)", where);
#endif
}
