// startup: RemoteAO's start-up figures for bench/run, each run in a fresh process.
//   startup probe EXE TITLE   starts EXE, times CreateProcess to its dialog shown, reads its peak
//                             memory while the dialog is up, closes it with WM_CLOSE; prints
//                             "shown_us N peak_working_set_kb N peak_private_kb N"
//   startup phases TEMPLATE   times the steps RemoteAO's start takes and the bare dialog's does
//                             not: the common controls as the framework starts them, loading
//                             the icon, CreateDialogParamW of TEMPLATE, the messages it then has
//                             queued; prints "comctl32_ms X icon_ms X create_ms X paint_ms X"
#include "plain_common_controls.h"
#include "shown_dialog.h"

#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cwchar>

namespace {

double NowMs() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

int Probe(const wchar_t* exe, const wchar_t* title) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    const double start = NowMs();
    if (!CreateProcessW(exe, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
        std::fprintf(stderr, "startup: cannot start the program (error %lu)\n", GetLastError());
        return 1;
    }
    HWND dialog = nullptr;
    for (int i = 0; i < 20000 && dialog == nullptr; ++i) {
        dialog = ShownDialog(info.dwProcessId, title);
        if (dialog == nullptr) {
            if (WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0)
                break;
            Sleep(1);
        }
    }
    const double shown = NowMs();
    int status = 0;
    if (dialog == nullptr) {
        std::fprintf(stderr, "startup: no dialog shown\n");
        TerminateProcess(info.hProcess, 1);
        status = 1;
    } else {
        // Let the dialog finish drawing before the memory is read.
        DWORD_PTR result = 0;
        SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
        PROCESS_MEMORY_COUNTERS memory = {};
        memory.cb = sizeof memory;
        if (!GetProcessMemoryInfo(info.hProcess, &memory, sizeof memory))
            status = 1;
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(info.hProcess, 10000) != WAIT_OBJECT_0) {
            TerminateProcess(info.hProcess, 1);
            status = 1;
        }
        std::printf("shown_us %.0f peak_working_set_kb %zu peak_private_kb %zu\n",
                    (shown - start) * 1000,
                    static_cast<std::size_t>(memory.PeakWorkingSetSize / 1024),
                    static_cast<std::size_t>(memory.PeakPagefileUsage / 1024));
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return status;
}

INT_PTR CALLBACK DialogProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

int Phases(int templateId) {
    const double start = NowMs();
    InitCommonControlsPlainly();
    const double controls = NowMs();
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128));
    const double loaded = NowMs();
    HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId),
                                     nullptr, DialogProc, 0);
    const double created = NowMs();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    const double painted = NowMs();
    std::printf("comctl32_ms %.2f icon_ms %.2f create_ms %.2f paint_ms %.2f\n", controls - start,
                loaded - controls, created - loaded, painted - created);
    if (dialog != nullptr)
        DestroyWindow(dialog);
    return dialog != nullptr && icon != nullptr ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // Wine starts its desktop process for the first window after it has been idle; asking for
    // the desktop here starts it before the clock does, so no program timed pays for it.
    GetDesktopWindow();
    if (argc == 4 && std::wcscmp(argv[1], L"probe") == 0)
        return Probe(argv[2], argv[3]);
    if (argc == 3 && std::wcscmp(argv[1], L"phases") == 0)
        return Phases(static_cast<int>(std::wcstol(argv[2], nullptr, 10)));
    std::fprintf(stderr, "usage: startup probe EXE TITLE | startup phases TEMPLATE_ID\n");
    return 2;
}
