// The caption OK button: placed left of the caption buttons the system reports, drawn after
// the default caption in a frame the window draws itself, tracked with the mouse captured; a
// release over it posts IDOK.
#include "caption_ok_button.h"

#include "system_library.h"

#include <dwmapi.h>

namespace {

// The margin the system leaves between a caption button's area and its face, right, top and
// bottom.
constexpr LONG kFaceMargin = 2;

POINT PointFromLParam(LPARAM lParam) {
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// The caption buttons' left edge and their top and bottom, in window coordinates.
struct CaptionButtons {
    LONG left;
    LONG top;
    LONG bottom;
};

// As the system reports them where it answers WM_GETTITLEBARINFOEX (desktop Windows since
// Vista, whose close buttons are wider than the metrics say), else by the metrics.
CaptionButtons SystemCaptionButtons(HWND dialog, const RECT& window) {
    TITLEBARINFOEX info = {};
    info.cbSize = sizeof info;
    ::SendMessageW(dialog, WM_GETTITLEBARINFOEX, 0, reinterpret_cast<LPARAM>(&info));
    bool reported = false;
    CaptionButtons buttons = {};
    // Entries 2 to 5: the minimize, maximize, help and close buttons.
    for (int i = 2; i <= CCHILDREN_TITLEBAR; ++i) {
        const RECT& r = info.rgrect[i];
        if ((info.rgstate[i] & STATE_SYSTEM_INVISIBLE) != 0 || ::IsRectEmpty(&r))
            continue;
        if (!reported || r.left - window.left < buttons.left)
            buttons = {r.left - window.left, r.top - window.top, r.bottom - window.top};
        reported = true;
    }
    if (reported)
        return buttons;
    // The frame is as thick as the client area is indented from the window's left edge.
    POINT client = {0, 0};
    ::ClientToScreen(dialog, &client);
    const LONG frame = client.x - window.left;
    return {window.right - window.left - frame - ::GetSystemMetrics(SM_CXSIZE), frame,
            frame + ::GetSystemMetrics(SM_CYSIZE)};
}

// Asks a desktop compositor, where the system has one, to leave the frame to the window.
void KeepFrameDrawnByWindow(HWND dialog, SystemLibraryLoader load) {
    HMODULE dwm = load(L"dwmapi.dll");
    if (dwm == nullptr)
        return;
    using SetAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
    if (auto set = LibraryFunction<SetAttribute>(dwm, "DwmSetWindowAttribute")) {
        const DWMNCRENDERINGPOLICY policy = DWMNCRP_DISABLED;
        set(dialog, DWMWA_NCRENDERING_POLICY, &policy, sizeof policy);
    }
    ::FreeLibrary(dwm);
}

} // namespace

void CaptionOkButton::Reset(bool enabled) {
    m_enabled = enabled;
    m_tracking = false;
    m_pushed = false;
}

void CaptionOkButton::Start(HWND dialog, SystemLibraryLoader load) const {
    if (m_enabled)
        KeepFrameDrawnByWindow(dialog, load);
}

RECT CaptionOkButton::ButtonRect(HWND dialog) {
    RECT window;
    ::GetWindowRect(dialog, &window);
    const CaptionButtons buttons = SystemCaptionButtons(dialog, window);
    // Its face half as wide again as a caption button of the metrics.
    const LONG faceWidth = (::GetSystemMetrics(SM_CXSIZE) * 3) / 2;
    return {buttons.left - kFaceMargin - faceWidth, buttons.top, buttons.left, buttons.bottom};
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
    button.right -= kFaceMargin;
    button.top += kFaceMargin;
    button.bottom -= kFaceMargin;
    ::DrawFrameControl(dc, &button, DFC_BUTTON, DFCS_BUTTONPUSH | (m_pushed ? DFCS_PUSHED : 0));
    if (m_pushed)
        ::OffsetRect(&button, 1, 1);
    // The dialog's own face, which follows the DPI as the caption buttons do.
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageW(dialog, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = ::SelectObject(dc, font != nullptr ? font : ::GetStockObject(SYSTEM_FONT));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    // Centred by its capitals, which stand between the font's internal leading and its
    // baseline, rather than by the character cell: the face can be lower than the cell.
    TEXTMETRICW metrics = {};
    ::GetTextMetricsW(dc, &metrics);
    button.top = (button.top + button.bottom - metrics.tmInternalLeading - metrics.tmAscent) / 2;
    ::DrawTextW(dc, L"OK", 2, &button, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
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
