// Clicking a dialog's button from another process and knowing when the click has been handled:
// shared by aodriver (the operator tests) and bench/'s soak driver.
#pragma once

#include <windows.h>

#include <initializer_list>

// Waits until the messages posted to button's thread before now have been handled (or one of
// them has opened a modal loop, such as a message box's). A sent message cannot tell: it is
// handled before any posted one. So a marker is posted behind them, BM_SETSTATE, which only
// changes the button's look, and its effect read back; then the look is set back the same way.
inline bool PostedMessagesHandled(HWND button, DWORD timeoutMs = 10000) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (const BOOL pushed : {TRUE, FALSE}) {
        if (!PostMessageW(button, BM_SETSTATE, pushed, 0))
            return false;
        for (;;) {
            DWORD_PTR state = 0;
            if (!SendMessageTimeoutW(button, BM_GETSTATE, 0, 0, SMTO_NORMAL, timeoutMs, &state) ||
                GetTickCount64() > deadline)
                return false;
            if (((state & BST_PUSHED) != 0) == (pushed != FALSE))
                break;
            Sleep(1);
        }
    }
    return true;
}

// Clicks the button as the operator would, posted so that the handler runs in the dialog's own
// message loop (a sent click would run it where an exception is swallowed), and waits until the
// click has been handled.
inline bool ClickAndWait(HWND button) {
    return button != nullptr && PostMessageW(button, BM_CLICK, 0, 0) &&
           PostedMessagesHandled(button);
}
