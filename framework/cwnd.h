// CWnd: a window object around one HWND, with thin wrappers of the window calls the framework
// and the dialog use, the data exchange entry (UpdateData) and the help request's routing.
#pragma once

#include "cmd_target.h"
#include "window_check.h"

class CDataExchange;

class CWnd : public CCmdTarget {
public:
    HWND m_hWnd = nullptr;

    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Binds the object to an existing window; FALSE when it is bound already or h is none.
    BOOL Attach(HWND h);
    HWND Detach();
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The wrappers need a live window (checked in a checked build, see window_check.h).
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        CheckWindow(m_hWnd);
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        CheckWindow(m_hWnd);
        return ::PostMessageW(m_hWnd, message, wParam, lParam);
    }
    HWND GetDlgItem(int id) const {
        CheckWindow(m_hWnd);
        return ::GetDlgItem(m_hWnd, id);
    }
    BOOL ShowWindow(int command) const {
        CheckWindow(m_hWnd);
        return ::ShowWindow(m_hWnd, command);
    }
    BOOL DestroyWindow() const {
        CheckWindow(m_hWnd);
        return ::DestroyWindow(m_hWnd);
    }
    HICON SetIcon(HICON icon, BOOL bigIcon) const {
        return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL,
                                                   reinterpret_cast<LPARAM>(icon)));
    }

    // Moves the window, unchanged in size, to the centre of the alternate window or of its
    // owner, else of the screen, and keeps it on the screen where it fits.
    void CenterWindow(CWnd* alternate = nullptr) const;

    // Exchanges the members with the controls (TRUE: from the controls, checked); FALSE when a
    // field was refused or the exchange failed. Control notifications to this window are
    // locked out while it runs. Defined with the exchange, in data_exchange.cpp.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    // Remembers a control object that the exchange attached, to detach it with this window.
    void RememberAttached(CWnd& control);

protected:
    // WM_COMMAND: control notifications are discarded while an exchange of this window runs;
    // TRUE when the command was handled (or discarded).
    BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // WM_NOTIFY from a control: TRUE when discarded by the exchange lockout.
    BOOL IsNotifyLockedOut() const;
    // WM_HELP: the help command ID_HELP to the main window, when no Shift, Ctrl or Alt is down.
    void OnHelpInfo() const;
    // The window has gone: detach this object and the controls the exchange attached.
    void OnWindowGone();

private:
    CWnd* m_firstAttached = nullptr;
    CWnd* m_nextAttached = nullptr;
};
