// The timer-driven dialog driver and the input helpers.
#include "dialog_driver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr UINT kTickMs = 10;
constexpr ULONGLONG kRunLimitMs = 10000;

struct Run {
    CDialog* dialog = nullptr;
    std::vector<DialogStep> steps;
    std::size_t next = 0;
    bool inStep = false;
    bool timedOut = false;
    ULONGLONG deadline = 0;
};

Run* current = nullptr;

void SetShiftState(bool down) {
    BYTE state[256];
    ::GetKeyboardState(state);
    state[VK_SHIFT] = down ? 0x80 : 0;
    state[VK_LSHIFT] = down ? 0x80 : 0;
    ::SetKeyboardState(state);
}

void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD) {
    Run* run = current;
    if (run == nullptr || run->inStep)
        return;
    if (::GetTickCount64() > run->deadline) {
        if (!run->timedOut) {
            run->timedOut = true;
            run->dialog->EndDialog(static_cast<int>(kDialogTimedOut));
        }
        // Close whatever box may still hold the loop.
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND window, LPARAM) -> BOOL {
                if (window != current->dialog->m_hWnd)
                    ::PostMessageW(window, WM_CLOSE, 0, 0);
                return TRUE;
            },
            0);
        return;
    }
    if (run->dialog->m_hWnd != nullptr && run->next < run->steps.size()) {
        SetShiftState(false); // held only for the key of the step that asked for it
        run->inStep = true;
        run->steps[run->next++]();
        run->inStep = false;
    }
}

HWND FocusWindow() {
    return ::GetFocus();
}

void PostKey(HWND target, UINT virtualKey) {
    const UINT scan = ::MapVirtualKeyW(virtualKey, 0 /* MAPVK_VK_TO_VSC */);
    ::PostMessageW(target, WM_KEYDOWN, virtualKey, 1 | (scan << 16));
    ::PostMessageW(target, WM_KEYUP, virtualKey, 1 | (scan << 16) | 0xC0000000u);
}

} // namespace

INT_PTR RunDialog(CDialog& dialog, std::vector<DialogStep> steps) {
    Run run;
    run.dialog = &dialog;
    run.steps = std::move(steps);
    run.deadline = ::GetTickCount64() + kRunLimitMs;
    current = &run;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, kTickMs, OnTick);
    const INT_PTR result = dialog.DoModal();
    ::KillTimer(nullptr, timer);
    current = nullptr;
    SetShiftState(false);
    EXPECT_FALSE(run.timedOut) << "the dialog was still open after " << kRunLimitMs << " ms";
    EXPECT_EQ(run.next, run.steps.size()) << "the dialog ended before all steps ran";
    return result;
}

void PressKey(UINT virtualKey, bool shift) {
    // The dialog manager reads Shift from the thread's key state, as for a real key press;
    // the next step releases it again.
    SetShiftState(shift);
    PostKey(FocusWindow(), virtualKey);
}

void TypeText(const wchar_t* text) {
    HWND target = FocusWindow();
    for (; *text != L'\0'; ++text)
        ::PostMessageW(target, WM_CHAR, *text, 1);
}

void SendKeyInput(UINT virtualKey) {
    INPUT input[2] = {};
    input[0].type = INPUT_KEYBOARD;
    input[0].ki.wVk = static_cast<WORD>(virtualKey);
    input[1] = input[0];
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, input, sizeof(INPUT));
}

void SendClickAt(POINT screenPoint) {
    ::SetCursorPos(screenPoint.x, screenPoint.y);
    INPUT input[2] = {};
    input[0].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1] = input[0];
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, input, sizeof(INPUT));
}

int FocusedControlId(HWND dialog) {
    HWND focus = ::GetFocus();
    while (focus != nullptr && ::GetParent(focus) != dialog)
        focus = ::GetParent(focus);
    return focus != nullptr ? ::GetDlgCtrlID(focus) : 0;
}

std::wstring ControlText(HWND control) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::pair<int, int> EditSelection(HWND edit) {
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
}
