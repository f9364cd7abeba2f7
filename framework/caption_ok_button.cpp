// The caption OK button: sized and placed like the system's own caption buttons, drawn after
// the default caption, tracked with the mouse captured; a release over it posts IDOK.
#include "caption_ok_button.h"

namespace {

POINT PointFromLParam(LPARAM lParam) {
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

} // namespace

void CaptionOkButton::Reset(bool enabled) {
    m_enabled = enabled;
    m_tracking = false;
    m_pushed = false;
}

RECT CaptionOkButton::ButtonRect(HWND dialog) {
    RECT window;
    ::GetWindowRect(dialog, &window);
    POINT client = {0, 0};
    ::ClientToScreen(dialog, &client);
    // The frame is as thick as the client area is indented from the window's left edge.
    const LONG frame = client.x - window.left;
    const LONG width = window.right - window.left;
    const int buttonWidth = ::GetSystemMetrics(SM_CXSIZE);
    const int buttonHeight = ::GetSystemMetrics(SM_CYSIZE);
    const LONG closeLeft = width - frame - buttonWidth;
    RECT button;
    button.right = closeLeft - 2;
    button.left = button.right - (buttonWidth * 3) / 2;
    button.top = frame + 2;
    button.bottom = frame + buttonHeight - 2;
    return button;
}

bool CaptionOkButton::Contains(HWND dialog, POINT screenPoint) {
    RECT window;
    ::GetWindowRect(dialog, &window);
    const RECT button = ButtonRect(dialog);
    const POINT inWindow = {screenPoint.x - window.left, screenPoint.y - window.top};
    return ::PtInRect(&button, inWindow) != FALSE;
}

void CaptionOkButton::Paint(HWND dialog) const {
    HDC dc = ::GetWindowDC(dialog);
    if (dc == nullptr)
        return;
    RECT button = ButtonRect(dialog);
    ::DrawFrameControl(dc, &button, DFC_BUTTON, DFCS_BUTTONPUSH | (m_pushed ? DFCS_PUSHED : 0));
    if (m_pushed)
        ::OffsetRect(&button, 1, 1);
    HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(SYSTEM_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    ::DrawTextW(dc, L"OK", 2, &button, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SelectObject(dc, oldFont);
    ::ReleaseDC(dialog, dc);
}

bool CaptionOkButton::HandleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                                    LRESULT& result) {
    if (!m_enabled)
        return false;
    switch (message) {
    case WM_NCPAINT:
    case WM_NCACTIVATE:
    case WM_SETTEXT:
        // The default handling draws the caption; the button goes on top of it.
        result = ::DefWindowProcW(dialog, message, wParam, lParam);
        Paint(dialog);
        return true;
    case WM_NCHITTEST:
        if (!Contains(dialog, PointFromLParam(lParam)))
            return false;
        result = kHitCode;
        return true;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        if (wParam != static_cast<WPARAM>(kHitCode) || !Contains(dialog, PointFromLParam(lParam)))
            return false;
        m_tracking = true;
        m_pushed = true;
        ::SetCapture(dialog);
        Paint(dialog);
        result = 0;
        return true;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
        if (!m_tracking)
            return false;
        POINT point = PointFromLParam(lParam);
        ::ClientToScreen(dialog, &point);
        const bool over = Contains(dialog, point);
        if (message == WM_LBUTTONUP) {
            m_tracking = false;
            m_pushed = false;
            ::ReleaseCapture();
            Paint(dialog);
            if (over)
                ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        } else if (over != m_pushed) {
            m_pushed = over;
            Paint(dialog);
        }
        result = 0;
        return true;
    }
    case WM_CAPTURECHANGED:
        if (!m_tracking)
            return false;
        m_tracking = false;
        m_pushed = false;
        Paint(dialog);
        result = 0;
        return true;
    default:
        return false;
    }
}
