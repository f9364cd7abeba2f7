// startup_phases: times the steps of a dialog program's start that RemoteAO takes and the bare
// dialog does not, each in a fresh process (for bench/run's account of the start-up time).
//   startup_phases TEMPLATE_ID   prints "comctl32_ms X icon_ms X create_ms X paint_ms X"
// comctl32: load the common controls library, InitCommonControlsEx, release it (as the
// framework does); icon: LoadIconW of RemoteAO's icon; create: CreateDialogParamW of the
// template until it returns (shown); paint: the messages it then has queued.
#include "plain_common_controls.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

LARGE_INTEGER g_frequency;

double NowMs() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(g_frequency.QuadPart);
}

INT_PTR CALLBACK DialogProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: startup_phases TEMPLATE_ID\n");
        return 2;
    }
    const int templateId = static_cast<int>(std::wcstol(argv[1], nullptr, 10));
    QueryPerformanceFrequency(&g_frequency);
    GetDesktopWindow(); // Wine's desktop process, started outside the clock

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
