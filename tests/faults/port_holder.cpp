// port_holder: another program holding a serial port, for the fault and command-line tests:
// opens \\.\COM<n> for exclusive use, reads whatever comes until a file appears, lets it go.
//   port_holder N RELEASE_FILE   prints "holding" (or "not opened, error E") and "released"
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// However long the test takes, the port is let go in the end.
constexpr ULONGLONG kHoldLimitMs = 60000;

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: port_holder N RELEASE_FILE\n");
        return 2;
    }
    const std::wstring name = std::wstring(L"\\\\.\\COM") + argv[1];
    HANDLE port = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        std::printf("not opened, error %lu\n", GetLastError());
        return 1;
    }
    COMMTIMEOUTS timeouts = {};
    timeouts.ReadTotalTimeoutConstant = 20; // each read is also the wait between two looks
    SetCommTimeouts(port, &timeouts);
    std::printf("holding\n");
    std::fflush(stdout);
    const ULONGLONG deadline = GetTickCount64() + kHoldLimitMs;
    while (GetFileAttributesW(argv[2]) == INVALID_FILE_ATTRIBUTES && GetTickCount64() < deadline) {
        char buffer[64];
        DWORD read = 0;
        if (!ReadFile(port, buffer, sizeof buffer, &read, nullptr) || read == 0)
            Sleep(20); // a plain file held as a port reads nothing at once
    }
    CloseHandle(port);
    std::printf("released\n");
    std::fflush(stdout);
    return 0;
}
