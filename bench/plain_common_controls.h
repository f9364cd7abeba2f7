// The common controls' start in plain Win32, as the framework does it before a dialog: the
// library looked up at run time, InitCommonControlsEx called, the library released.
#pragma once

#include <windows.h>

#include <commctrl.h>

inline void InitCommonControlsPlainly() {
    if (HMODULE library = LoadLibraryW(L"COMCTL32.DLL")) {
        using InitEx = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        const auto init = reinterpret_cast<InitEx>(
            reinterpret_cast<void (*)()>(GetProcAddress(library, "InitCommonControlsEx")));
        const INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_WIN95_CLASSES};
        if (init != nullptr)
            init(&classes);
        FreeLibrary(library);
    }
}
