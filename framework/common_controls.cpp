// Initialising the common controls library, looked up at run time so the program links to it
// under neither of its names.
#include "common_controls.h"

#include <windows.h>

#include <commctrl.h>

namespace {

// FARPROC to the function type it really has (through the generic function pointer type).
template <class Function> Function AsFunction(FARPROC proc) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

} // namespace

bool InitCommonControlsLibrary() {
    HMODULE library = ::LoadLibraryW(L"COMMCTRL.DLL");
    if (library == nullptr)
        library = ::LoadLibraryW(L"COMCTL32.DLL");
    if (library == nullptr)
        return false;
    // GetProcAddress takes narrow names on desktop Windows (Windows CE has GetProcAddressW).
    bool initialised = false;
    using InitEx = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    using Init = void(WINAPI*)();
    if (auto initEx = AsFunction<InitEx>(::GetProcAddress(library, "InitCommonControlsEx"))) {
        const INITCOMMONCONTROLSEX classes = {sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
        initialised = initEx(&classes) != FALSE;
    } else if (auto init = AsFunction<Init>(::GetProcAddress(library, "InitCommonControls"))) {
        init();
        initialised = true;
    }
    ::FreeLibrary(library);
    return initialised;
}
