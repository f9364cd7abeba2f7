// Loading DLLs from the system folder: by the loader's own system-folder search where the
// system has it, else by the full path of the system folder.
#include "system_library.h"

#include <cwchar>

namespace {

// Systems that know LOAD_LIBRARY_SEARCH_SYSTEM32 (Windows 8 and later, Windows 7 with its
// loader update) export AddDllDirectory beside it; Windows CE has no kernel32 at all.
bool LoaderSearchesSystemFolderAlone() {
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    return kernel != nullptr && ::GetProcAddress(kernel, "AddDllDirectory") != nullptr;
}

} // namespace

HMODULE LoadSystemLibrary(const wchar_t* name) {
    // The loader's search keeps the redirection to the DLL version the manifest asks for.
    if (LoaderSearchesSystemFolderAlone())
        return ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    wchar_t path[MAX_PATH];
    const UINT folder = ::GetSystemDirectoryW(path, MAX_PATH);
    const std::size_t length = std::wcslen(name);
    if (folder == 0 || folder + 1 + length >= MAX_PATH)
        return nullptr;
    path[folder] = L'\\';
    std::wmemcpy(path + folder + 1, name, length + 1);
    return ::LoadLibraryW(path);
}
