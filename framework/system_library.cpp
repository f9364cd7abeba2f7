// Loading DLLs from the system folder: by the loader's own system-folder search where the
// system has it, else by the full path of the system folder (\Windows on Windows CE).
#include "system_library.h"

#include <cwchar>

namespace {

// Systems that know LOAD_LIBRARY_SEARCH_SYSTEM32 (Windows 8 and later, Windows 7 with its
// loader update) export AddDllDirectory beside it; Windows CE has no kernel32 at all.
bool LoaderSearchesSystemFolderAlone() {
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    return kernel != nullptr && ::GetProcAddress(kernel, "AddDllDirectory") != nullptr;
}

// The system folder's path and its length; 0 when it cannot be had. Desktop Windows says where
// it is (GetSystemDirectoryW, which Windows CE lacks); on Windows CE it is always \Windows.
UINT SystemFolder(wchar_t (&path)[MAX_PATH]) {
    using GetSystemDirectory = UINT(WINAPI*)(LPWSTR, UINT);
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    if (kernel != nullptr) {
        const auto get = LibraryFunction<GetSystemDirectory>(kernel, "GetSystemDirectoryW");
        return get != nullptr ? get(path, MAX_PATH) : 0;
    }
    constexpr wchar_t kWindowsCeFolder[] = L"\\Windows";
    std::wmemcpy(path, kWindowsCeFolder, sizeof(kWindowsCeFolder) / sizeof(wchar_t));
    return sizeof(kWindowsCeFolder) / sizeof(wchar_t) - 1;
}

} // namespace

HMODULE LoadSystemLibrary(const wchar_t* name) {
    // The loader's search keeps the redirection to the DLL version the manifest asks for.
    if (LoaderSearchesSystemFolderAlone())
        return ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return LoadSystemLibraryByPath(name);
}

HMODULE LoadSystemLibraryByPath(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    const UINT folder = SystemFolder(path);
    const std::size_t length = std::wcslen(name);
    if (folder == 0 || folder + 1 + length >= MAX_PATH)
        return nullptr;
    path[folder] = L'\\';
    std::wmemcpy(path + folder + 1, name, length + 1);
    return ::LoadLibraryW(path);
}
