// Initialising the common controls library, looked up at run time so the program links to it
// under neither of its names, and loaded from the system folder only.
#include "common_controls.h"

#include "system_library.h"

#include <windows.h>

#include <commctrl.h>

bool InitCommonControlsLibrary() {
    HMODULE library = LoadSystemLibrary(L"COMMCTRL.DLL");
    if (library == nullptr)
        library = LoadSystemLibrary(L"COMCTL32.DLL");
    if (library == nullptr)
        return false;
    bool initialised = false;
    using InitEx = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    using Init = void(WINAPI*)();
    if (auto initEx = LibraryFunction<InitEx>(library, "InitCommonControlsEx")) {
        const INITCOMMONCONTROLSEX classes = {sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
        initialised = initEx(&classes) != FALSE;
    } else if (auto init = LibraryFunction<Init>(library, "InitCommonControls")) {
        init();
        initialised = true;
    }
    ::FreeLibrary(library);
    return initialised;
}
