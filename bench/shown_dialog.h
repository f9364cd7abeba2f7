// The bench programs' search for a started program's dialog: its visible top-level window with
// the given caption, or nullptr while there is none.
#pragma once

#include <windows.h>

inline HWND ShownDialog(DWORD process, const wchar_t* title) {
    struct Search {
        DWORD process;
        const wchar_t* title;
        HWND found;
    } search = {process, title, nullptr};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t caption[64] = {};
            if (owner != s->process || !IsWindowVisible(window) ||
                GetWindowTextW(window, caption, 64) == 0 || lstrcmpW(caption, s->title) != 0)
                return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}
