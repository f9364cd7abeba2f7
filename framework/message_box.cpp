// Every box to the operator: AfxMessageBox hands the text to the application (or shows it
// plainly without one), which shows it, and CWinApp's report of a failure caught in a window.
#include "message_box.h"

#include "cstring.h"
#include "cwinapp.h"
#include "cwnd.h"
#include "exceptions.h"
#include "framework_ids.h"

int AfxMessageBox(const wchar_t* text, UINT type, UINT helpId) {
    if (CWinApp* app = AfxGetApp())
        return app->DoMessageBox(text, type, helpId);
    return ::MessageBoxW(::GetActiveWindow(), text, nullptr, MessageBoxStyle(type));
}

int AfxMessageBox(UINT idPrompt, UINT type, UINT helpId) {
    helpId = helpId == static_cast<UINT>(-1) ? idPrompt : helpId;
    // A string of the table goes through a fixed buffer, so that a message (above all
    // "Out of memory.") is shown without allocating; only a longer one is loaded whole.
    wchar_t text[256];
    const int length = ::LoadStringW(AfxGetResourceHandle(), idPrompt, text, 256);
    if (length + 1 < 256) {
        text[length > 0 ? length : 0] = L'\0';
        return AfxMessageBox(text, type, helpId);
    }
    CString whole;
    whole.LoadString(idPrompt);
    return AfxMessageBox(whole, type, helpId);
}

UINT MessageBoxStyle(UINT type) {
    if ((type & MB_ICONMASK) == 0)
        type |= MB_ICONEXCLAMATION;
    return type | MB_SETFOREGROUND;
}

int CWinApp::DoMessageBox(const wchar_t* prompt, UINT type, UINT) {
    HWND owner = ::GetActiveWindow();
    if (owner == nullptr && m_pMainWnd != nullptr)
        owner = m_pMainWnd->m_hWnd;
    return ::MessageBoxW(owner, prompt, m_pszAppName, MessageBoxStyle(type));
}

LRESULT CWinApp::ProcessWndProcException(const std::exception_ptr& failure, const MSG* msg) {
    // A window that fails while it is created is not created; one that fails while it paints
    // counts as painted. Neither is told to the operator.
    if (msg->message == WM_CREATE)
        return -1;
    if (msg->message == WM_PAINT) {
        ::ValidateRect(msg->hwnd, nullptr);
        return 0;
    }
    const bool command = msg->message == WM_COMMAND;
    const bool fromNoControl = command && msg->lParam == 0;
    const Failure kind = ClassifyFailure(failure);
    const UINT id =
        FailureMessageId(kind, fromNoControl ? FW_IDS_COMMAND_FAILED : FW_IDS_INTERNAL_FAILURE);
    if (id != 0)
        AfxMessageBox(id, kind == Failure::OutOfMemory ? MB_OK | MB_ICONEXCLAMATION
                                                       : MB_OK | MB_ICONSTOP);
    return command ? 1 : 0;
}
