// The caption OK button of Windows CE (WS_EX_CAPTIONOKBTN), which desktop Win32 lacks: drawn
// in the dialog's caption left of the caption buttons, pressed with the mouse, it sends IDOK.
#pragma once

#include "system_library.h"

#include <windows.h>

class CaptionOkButton {
public:
    // The hit-test code the button answers with; the default handling ignores it.
    static constexpr LRESULT kHitCode = HTBORDER;

    void Reset(bool enabled);
    bool IsEnabled() const { return m_enabled; }

    // Before the window is first shown: where a desktop compositor would draw the frame (and
    // hide the button), the window draws its frame itself. dwmapi.dll comes from `load`.
    void Start(HWND dialog, SystemLibraryLoader load = LoadSystemLibrary) const;

    // The button's area in the dialog's window coordinates: each of its pixels answers
    // kHitCode, and it ends where the caption buttons begin, as the system reports them.
    static RECT ButtonRect(HWND dialog);

    // Handles the messages that draw, hit-test and press the button; true when it answered
    // the message (with `result`).
    bool HandleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    void Paint(HWND dialog) const;
    static bool Contains(HWND dialog, POINT screenPoint);

    bool m_enabled = false;
    bool m_tracking = false; // the left button went down on it and is still down
    bool m_pushed = false;   // drawn pushed in: tracking with the pointer over it
};
