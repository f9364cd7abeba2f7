// CDialog: creation from the template, the modal loop (keyboard and mouse through the dialog
// manager), message handling behind a barrier that no C++ exception crosses, and ending.
#include "cdialog.h"

#include "common_controls.h"
#include "cwinapp.h"
#include "dialog_face.h"
#include "dialog_resources.h"
#include "framework_ids.h"
#include "framework_state.h"

namespace {

// Names the dialog whose window is being created, for its first messages, and forgets it.
class CreationScope {
public:
    explicit CreationScope(CDialog* dialog) { TheFrameworkState().dialogBeingCreated = dialog; }
    ~CreationScope() { TheFrameworkState().dialogBeingCreated = nullptr; }
    CreationScope(const CreationScope&) = delete;
    CreationScope& operator=(const CreationScope&) = delete;
};

bool IsInputMessage(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

// Messages whose answer a dialog procedure returns itself instead of through DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
    switch (message) {
    case WM_INITDIALOG:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_QUERYDRAGICON:
        return true;
    default:
        return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
    }
}

LRESULT ReportFailure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    const MSG msg = {hwnd, message, wParam, lParam, 0, {0, 0}};
    try {
        if (CWinApp* app = AfxGetApp())
            return app->ProcessWndProcException(std::current_exception(), &msg);
    } catch (...) {
        // Reporting failed as well (no memory for the message, say): answer as if reported.
    }
    return message == WM_COMMAND ? 1 : 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_BN_CLICKED(IDOK, OnOK)
ON_BN_CLICKED(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

INT_PTR CDialog::DoModal() {
    DialogTemplate dialogTemplate;
    if (!LoadDialogTemplate(AfxGetResourceHandle(), m_nIDTemplate, SystemFaceReplacement(),
                            dialogTemplate))
        return -1;
    InitCommonControlsLibrary();

    m_nModalResult = -1;
    m_ended = false;
    m_captionOk.Reset(dialogTemplate.captionOkButton);
    HWND parent = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
    HWND hwnd;
    {
        CreationScope creating(this);
        hwnd = ::CreateDialogIndirectParamW(
            AfxGetResourceHandle(), reinterpret_cast<LPCDLGTEMPLATEW>(dialogTemplate.words.data()),
            parent, DialogProc, 0);
    }
    if (hwnd == nullptr) {
        OnWindowGone();
        return -1;
    }
    if (!m_ended)
        RunModalLoop();
    if (m_hWnd == hwnd) { // not destroyed from elsewhere already
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::DestroyWindow(hwnd);
    }
    OnWindowGone();
    return m_nModalResult;
}

void CDialog::RunModalLoop() {
    MSG msg;
    while (!m_ended) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // WM_QUIT: leave it for the loop outside, if there is one; the dialog ends with -1.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got == -1)
            break;
        if (IsInputMessage(msg.message) && ::IsDialogMessageW(m_hWnd, &msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

void CDialog::EndDialog(int result) {
    m_nModalResult = result;
    m_ended = true;
    if (m_hWnd != nullptr)
        PostMessage(WM_NULL); // wakes the loop if the end came from a message sent to it
}

BOOL CDialog::ExecuteDlgInit(UINT id) {
    HMODULE module = AfxGetResourceHandle();
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(RT_DLGINIT_TYPE));
    if (found == nullptr)
        return TRUE; // no data: nothing to do
    HGLOBAL loaded = ::LoadResource(module, found);
    const BYTE* data = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    if (data == nullptr)
        return FALSE;
    return ExecuteDlgInitData(m_hWnd, data, ::SizeofResource(module, found)) ? TRUE : FALSE;
}

BOOL CDialog::OnInitDialog() {
    if (!ExecuteDlgInit(m_nIDTemplate) || !UpdateData(FALSE)) {
        EndDialog(-1);
        return FALSE;
    }
    // The framework offers no help: a help button, where a template has one, is hidden.
    if (HWND help = GetDlgItem(ID_HELP))
        ::ShowWindow(help, SW_HIDE);
    return TRUE;
}

void CDialog::OnOK() {
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnCmdMsg(UINT id, UINT code) {
    if (CWnd::OnCmdMsg(id, code))
        return TRUE;
    if (m_pParentWnd != nullptr && m_pParentWnd->OnCmdMsg(id, code))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(id, code);
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* dialog = reinterpret_cast<CDialog*>(::GetWindowLongPtrW(hwnd, DWLP_USER));
    if (dialog == nullptr) {
        dialog = TheFrameworkState().dialogBeingCreated;
        if (dialog == nullptr)
            return FALSE;
        TheFrameworkState().dialogBeingCreated = nullptr;
        dialog->m_hWnd = hwnd;
        ::SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(dialog));
    }
    LRESULT result = 0;
    bool handled;
    try {
        handled = dialog->HandleMessage(message, wParam, lParam, result);
    } catch (...) {
        result = ReportFailure(hwnd, message, wParam, lParam);
        handled = true;
    }
    if (!handled)
        return FALSE;
    if (AnswersDirectly(message))
        return static_cast<INT_PTR>(result);
    ::SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
    return TRUE;
}

bool CDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_INITDIALOG:
        m_captionOk.Start(m_hWnd);
        result = OnInitDialog();
        return true;
    case WM_COMMAND:
        if (!OnCommand(wParam, lParam))
            return false;
        result = 1;
        return true;
    case WM_NOTIFY:
        return IsNotifyLockedOut() != FALSE;
    case WM_HELP:
        OnHelpInfo();
        result = TRUE;
        return true;
    case WM_NCDESTROY:
        // However the window goes, the modal loop ends with it: with EndDialog's code, or -1
        // when it was destroyed from elsewhere. The thread message wakes a loop that waits.
        if (!m_ended) {
            m_ended = true;
            ::PostThreadMessageW(::GetCurrentThreadId(), WM_NULL, 0, 0);
        }
        OnWindowGone();
        return false;
    default:
        return m_captionOk.HandleMessage(m_hWnd, message, wParam, lParam, result);
    }
}
