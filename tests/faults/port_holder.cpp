// port_holder: another program holding a serial port, for the fault tests: opens \\.\COM<n>
// for exclusive use, reads whatever comes for the given time, then lets it go.
//   port_holder N SECONDS   prints "holding" (or "not opened, error E") and "released"
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: port_holder N SECONDS\n");
        return 2;
    }
    const std::wstring name = std::wstring(L"\\\\.\\COM") + argv[1];
    const DWORD holdMs = static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)) * 1000;
    HANDLE port = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        std::printf("not opened, error %lu\n", GetLastError());
        return 1;
    }
    COMMTIMEOUTS timeouts = {};
    timeouts.ReadTotalTimeoutConstant = 100;
    SetCommTimeouts(port, &timeouts);
    std::printf("holding\n");
    std::fflush(stdout);
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < holdMs) {
        char buffer[64];
        DWORD read = 0;
        if (!ReadFile(port, buffer, sizeof buffer, &read, nullptr))
            Sleep(100);
    }
    CloseHandle(port);
    std::printf("released\n");
    std::fflush(stdout);
    return 0;
}
