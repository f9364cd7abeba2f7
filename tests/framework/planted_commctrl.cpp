// A stand-in COMMCTRL.DLL planted where a bare-name load would find it: loading it, or calling
// it, leaves a mark in the process's environment that the test looks for.
#include <windows.h>

namespace {

void Mark() {
    ::SetEnvironmentVariableW(L"REMOTEAO_PLANTED_COMMCTRL", L"loaded");
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        Mark();
    return TRUE;
}

extern "C" BOOL WINAPI InitCommonControlsEx(const void*) {
    Mark();
    return TRUE;
}

extern "C" void WINAPI InitCommonControls() {
    Mark();
}
