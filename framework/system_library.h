// Loading a system DLL from the system folder alone, never from the program's folder, the
// working folder or PATH, and looking up its functions by name.
#pragma once

#include <windows.h>

// The DLL `name` (a bare file name) from the system folder; nullptr when it is not there.
HMODULE LoadSystemLibrary(const wchar_t* name);

// The same by the system folder's full path, which LoadSystemLibrary falls back on where the
// loader has no system-folder search of its own (Windows CE, Windows before 7's loader update).
HMODULE LoadSystemLibraryByPath(const wchar_t* name);

// A function that loads a system DLL by its bare name, as LoadSystemLibrary does; a test puts
// in one of its own where the framework takes one.
using SystemLibraryLoader = HMODULE (*)(const wchar_t* name);

// The function `name` of `library` as the type it really has; nullptr when it is not there.
// GetProcAddress takes narrow names on desktop Windows (Windows CE has GetProcAddressW).
template <class Function> Function LibraryFunction(HMODULE library, const char* name) {
    // FARPROC to the function type through the generic function pointer type.
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(::GetProcAddress(library, name)));
}
