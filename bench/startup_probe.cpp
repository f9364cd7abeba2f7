// startup_probe: starts a dialog program, times it from CreateProcess to its dialog shown, reads
// its peak memory while the dialog is up, then closes it with WM_CLOSE (for bench/run).
//   startup_probe EXE TITLE   prints "shown_us N peak_working_set_kb N peak_private_kb N"
#include <windows.h>

#include <psapi.h>

#include <cstdio>

namespace {

struct Search {
    DWORD process;
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK FindShownDialog(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t title[64] = {};
    if (process == search->process && IsWindowVisible(window) &&
        GetWindowTextW(window, title, 64) > 0 && lstrcmpW(title, search->title) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: startup_probe EXE TITLE\n");
        return 2;
    }
    // Wine starts its desktop process for the first window after it has been idle; asking for
    // the desktop here starts it before the clock does, so no program timed pays for it.
    GetDesktopWindow();
    LARGE_INTEGER frequency, start, shown;
    QueryPerformanceFrequency(&frequency);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(argv[1], nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
        std::fprintf(stderr, "startup_probe: cannot start the program (error %lu)\n",
                     GetLastError());
        return 1;
    }
    Search search = {info.dwProcessId, argv[2], nullptr};
    for (int i = 0; i < 20000 && search.found == nullptr; ++i) {
        EnumWindows(FindShownDialog, reinterpret_cast<LPARAM>(&search));
        if (search.found == nullptr) {
            if (WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0)
                break;
            Sleep(1);
        }
    }
    QueryPerformanceCounter(&shown);
    int status = 0;
    if (search.found == nullptr) {
        std::fprintf(stderr, "startup_probe: no dialog shown\n");
        TerminateProcess(info.hProcess, 1);
        status = 1;
    } else {
        // Let the dialog finish drawing before the memory is read.
        DWORD_PTR result = 0;
        SendMessageTimeoutW(search.found, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
        PROCESS_MEMORY_COUNTERS memory = {};
        memory.cb = sizeof memory;
        if (!GetProcessMemoryInfo(info.hProcess, &memory, sizeof memory))
            status = 1;
        PostMessageW(search.found, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(info.hProcess, 10000) != WAIT_OBJECT_0) {
            TerminateProcess(info.hProcess, 1);
            status = 1;
        }
        const double us = static_cast<double>(shown.QuadPart - start.QuadPart) * 1e6 /
                          static_cast<double>(frequency.QuadPart);
        std::printf("shown_us %.0f peak_working_set_kb %zu peak_private_kb %zu\n", us,
                    static_cast<std::size_t>(memory.PeakWorkingSetSize / 1024),
                    static_cast<std::size_t>(memory.PeakPagefileUsage / 1024));
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return status;
}
