// The bench programs' search for a started program's dialog: its visible top-level window with
// the given caption, or nullptr while there is none.
#pragma once

#include <windows.h>

struct ShownDialogSearch {
    DWORD process;
    const wchar_t* title;
    HWND found;
};

// EnumWindows' callback (a named function: a lambda has the wrong calling convention on i686).
inline BOOL CALLBACK MatchShownDialog(HWND window, LPARAM param) {
    auto* s = reinterpret_cast<ShownDialogSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t caption[64] = {};
    if (owner != s->process || !IsWindowVisible(window) ||
        GetWindowTextW(window, caption, 64) == 0 || lstrcmpW(caption, s->title) != 0)
        return TRUE;
    s->found = window;
    return FALSE;
}

inline HWND ShownDialog(DWORD process, const wchar_t* title) {
    ShownDialogSearch search = {process, title, nullptr};
    EnumWindows(MatchShownDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
