// CWnd: attaching, centring, command routing with the exchange's notification lockout, and
// the help request. UpdateData lives with the exchange, in data_exchange.cpp.
#include "cwnd.h"

#include "centring.h"
#include "cwinapp.h"
#include "framework_ids.h"
#include "framework_state.h"

namespace {

// The null test keeps an unattached object from matching when lockoutWindow is null too.
bool IsLockedOut(HWND window) {
    return window != nullptr && TheFrameworkState().lockoutWindow == window;
}

} // namespace

BOOL CWnd::Attach(HWND h) {
    if (h == nullptr || m_hWnd != nullptr)
        return FALSE;
    m_hWnd = h;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND h = m_hWnd;
    m_hWnd = nullptr;
    return h;
}

void CWnd::CenterWindow(CWnd* alternate) const {
    CheckWindow(m_hWnd);
    RECT self;
    if (!::GetWindowRect(m_hWnd, &self))
        return;
    const RECT screen = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    // The screen stands in when there is no owner or the rectangle cannot be read, and also when
    // the alternate has no window; the owner is not tried then.
    RECT around = screen;
    HWND centre = alternate ? alternate->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    if (centre != nullptr)
        ::GetWindowRect(centre, &around);
    const POINT origin =
        CenteredOrigin(around, screen, {self.right - self.left, self.bottom - self.top});
    ::SetWindowPos(m_hWnd, nullptr, origin.x, origin.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::DoDataExchange(CDataExchange*) {}

// Pushes onto a list linked through the controls themselves, so a control can be in one list only
// and must stay alive until OnWindowGone unlinks it.
void CWnd::RememberAttached(CWnd& control) {
    control.m_nextAttached = m_firstAttached;
    m_firstAttached = &control;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // lParam is the control's handle; menu and accelerator commands carry 0 and are still routed
    // during an exchange.
    if (lParam != 0 && IsLockedOut(m_hWnd))
        return TRUE; // a control's notification during an exchange: discarded
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

BOOL CWnd::IsNotifyLockedOut() const {
    return IsLockedOut(m_hWnd);
}

void CWnd::OnHelpInfo() const {
    if (::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_MENU) < 0)
        return;
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd != nullptr && app->m_pMainWnd->m_hWnd != nullptr)
        app->m_pMainWnd->SendMessage(WM_COMMAND, ID_HELP, 0);
}

// The controls are unbound, not deleted. Clearing their handles lets DDX_Control, which skips
// attached controls, bind them again to the dialog's next window.
void CWnd::OnWindowGone() {
    for (CWnd* control = m_firstAttached; control != nullptr;) {
        // Read before the link is cleared, or the walk would stop after the first control.
        CWnd* next = control->m_nextAttached;
        control->m_hWnd = nullptr;
        control->m_nextAttached = nullptr;
        control = next;
    }
    m_firstAttached = nullptr;
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    m_hWnd = nullptr;
}
