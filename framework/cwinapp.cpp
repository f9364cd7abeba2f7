// CWinApp: registration, the start and end of the process, message boxes and the report of a
// failure caught in a window procedure.
#include "cwinapp.h"

#include "cstring.h"
#include "cwnd.h"
#include "exceptions.h"
#include "framework_ids.h"
#include "framework_state.h"
#include "message_box.h"

namespace {

// The title string the framework would take before the executable's name; RemoteAO has none.
constexpr UINT kAppTitleStringId = 0xE000;

} // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(const wchar_t* appName) {
    if (appName != nullptr) {
        m_appName = appName;
        m_pszAppName = m_appName.c_str();
    }
    AfxFrameworkState().app = this;
}

CWinApp::~CWinApp() {
    if (AfxFrameworkState().app == this)
        AfxFrameworkState().app = nullptr;
}

BOOL CWinApp::InitApplication() {
    return TRUE;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::Run() {
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return ExitInstance();
}

int CWinApp::ExitInstance() {
    return 0;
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

HICON CWinApp::LoadIcon(UINT id) const {
    return ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id));
}

std::wstring ExecutableTitle(std::wstring_view modulePath) {
    const std::size_t separator = modulePath.find_last_of(L"\\/:");
    std::wstring_view name =
        separator == std::wstring_view::npos ? modulePath : modulePath.substr(separator + 1);
    if (const std::size_t dot = name.rfind(L'.'); dot != std::wstring_view::npos)
        name = name.substr(0, dot);
    return std::wstring(name);
}

BOOL AfxWinInit(HINSTANCE instance, HINSTANCE prevInstance, LPWSTR cmdLine, int cmdShow) {
    AfxFrameworkState().instance = instance;
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return TRUE;
    app->m_hInstance = instance;
    app->m_hPrevInstance = prevInstance;
    app->m_lpCmdLine = cmdLine;
    app->m_nCmdShow = cmdShow;
    if (app->m_pszAppName == nullptr) {
        CString title;
        if (title.LoadString(kAppTitleStringId)) {
            app->m_appName = title;
        } else {
            wchar_t path[MAX_PATH] = {};
            const DWORD length = ::GetModuleFileNameW(instance, path, MAX_PATH);
            app->m_appName =
                ExecutableTitle(std::wstring_view(path, length < MAX_PATH ? length : MAX_PATH));
        }
        app->m_pszAppName = app->m_appName.c_str();
    }
    return TRUE;
}

int AfxWinMain(HINSTANCE instance, HINSTANCE prevInstance, LPWSTR cmdLine, int cmdShow) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return -1;
    // No exception leaves the start routine: one raised outside every window procedure (while
    // the dialog object is built, say) is reported like one caught inside.
    try {
        AfxWinInit(instance, prevInstance, cmdLine, cmdShow);
        if (app->InitApplication() && app->InitInstance())
            return app->Run();
        if (app->m_pMainWnd != nullptr && app->m_pMainWnd->m_hWnd != nullptr)
            app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    } catch (...) {
        const MSG none = {};
        try {
            app->ProcessWndProcException(std::current_exception(), &none);
        } catch (...) {
        }
        return -1;
    }
}
