// soak_driver: starts RemoteAO.exe, presses "Write AO(float)" many times from outside (a new
// value each time), and samples the process's handles, GDI and USER objects and memory.
//   soak_driver EXE PRESSES EVERY HOLD_FILE
// Prints "sample PRESS handles N gdi N user N private_kb N working_set_kb N" after the first
// press, every EVERY presses and after the last; then "held" and waits (at most 120 s) for
// HOLD_FILE to exist, so that the caller can look at the process with its dialog still open;
// then closes the dialog. Exit code 0 when every press ran without a message box.
#include "process_counts.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr int kValueField = 1007;
constexpr int kWriteButton = 1008;
constexpr DWORD kStepTimeoutMs = 10000;

struct Target {
    DWORD process = 0;
    HWND dialog = nullptr;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM param) {
    auto* target = reinterpret_cast<Target*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t title[64] = {};
    if (process == target->process && IsWindowVisible(window) &&
        GetWindowTextW(window, title, 64) > 0 && std::wcscmp(title, L"Remtoe AO Demo") == 0) {
        target->dialog = window;
        return FALSE;
    }
    return TRUE;
}

struct BoxSearch {
    const Target* target;
    int boxes;
};

BOOL CALLBACK CountBoxes(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<BoxSearch*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->target->process && window != search->target->dialog &&
        IsWindowVisible(window))
        ++search->boxes;
    return TRUE;
}

bool Idle(HWND dialog) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, kStepTimeoutMs, &result) != 0;
}

// One press as an operator makes it: a new value in its field, then a click on the button,
// posted so that the handler runs in the dialog's own modal loop.
bool Press(const Target& target, long press) {
    const std::wstring value = std::to_wstring(press);
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(GetDlgItem(target.dialog, kValueField), WM_SETTEXT, 0,
                             reinterpret_cast<LPARAM>(value.c_str()), SMTO_NORMAL, kStepTimeoutMs,
                             &result))
        return false;
    if (!PostMessageW(GetDlgItem(target.dialog, kWriteButton), BM_CLICK, 0, 0) ||
        !Idle(target.dialog))
        return false;
    BoxSearch search = {&target, 0};
    EnumWindows(CountBoxes, reinterpret_cast<LPARAM>(&search));
    return search.boxes == 0;
}

// Lets the dialog finish what a press leaves queued (repainting the button and the field)
// before its counts are taken.
void Settle(HWND dialog) {
    for (int i = 0; i < 2; ++i) {
        Sleep(50);
        Idle(dialog);
    }
}

void Sample(HANDLE process, const Target& target, long press) {
    Settle(target.dialog);
    const ProcessCounts counts = CountProcess(process, target.process);
    std::printf("sample %ld handles %ld gdi %ld user %ld private_kb %zu working_set_kb %zu\n",
                press, counts.handles, counts.gdiObjects, counts.userObjects,
                counts.privateBytes / 1024, counts.workingSet / 1024);
    std::fflush(stdout);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: soak_driver EXE PRESSES EVERY HOLD_FILE\n");
        return 2;
    }
    const long presses = std::wcstol(argv[2], nullptr, 10);
    const long every = std::wcstol(argv[3], nullptr, 10);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(argv[1], nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
        std::fprintf(stderr, "soak_driver: cannot start the program (error %lu)\n", GetLastError());
        return 1;
    }
    Target target = {info.dwProcessId, nullptr};
    for (int i = 0; i < 1000 && target.dialog == nullptr; ++i) {
        EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&target));
        if (target.dialog == nullptr)
            Sleep(10);
    }
    int status = 0;
    if (target.dialog == nullptr) {
        std::fprintf(stderr, "soak_driver: no dialog\n");
        status = 1;
    }
    for (long press = 1; status == 0 && press <= presses; ++press) {
        if (!Press(target, press)) {
            std::fprintf(stderr, "soak_driver: press %ld failed or showed a message box\n", press);
            status = 1;
        } else if (press == 1 || press % every == 0 || press == presses) {
            Sample(info.hProcess, target, press);
        }
    }
    std::printf("held\n");
    std::fflush(stdout);
    for (int i = 0; i < 1200 && GetFileAttributesW(argv[4]) == INVALID_FILE_ATTRIBUTES; ++i)
        Sleep(100);
    if (target.dialog != nullptr)
        PostMessageW(target.dialog, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(info.hProcess, kStepTimeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(info.hProcess, 1);
        status = 1;
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return status;
}
