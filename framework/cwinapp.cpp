// CWinApp: registration, the framework's initialisation (title, start values), the message
// loop and the end. Its message boxes are in message_box.cpp, AfxWinMain in winmain.cpp.
#include "cwinapp.h"

#include "cstring.h"
#include "framework_state.h"

namespace {

// The title string the framework would take before the executable's name; RemoteAO has none.
constexpr UINT kAppTitleStringId = 0xE000;

} // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(const wchar_t* appName) {
    // m_pszAppName points into m_appName's own characters, so it must be set again whenever
    // m_appName changes. With a null name it stays null, which tells AfxWinInit to derive the
    // title.
    if (appName != nullptr) {
        m_appName = appName;
        m_pszAppName = m_appName.c_str();
    }
    TheFrameworkState().app = this;
}

CWinApp::~CWinApp() {
    // An object registered later has replaced this one and must stay registered.
    if (TheFrameworkState().app == this)
        TheFrameworkState().app = nullptr;
}

BOOL CWinApp::InitApplication() {
    return TRUE;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::Run() {
    MSG msg;
    // GetMessageW gives 0 for WM_QUIT and -1 on failure; both end the loop. The exit code comes
    // from ExitInstance, not from the WM_QUIT message.
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return ExitInstance();
}

int CWinApp::ExitInstance() {
    return 0;
}

HICON CWinApp::LoadIcon(UINT id) const {
    return ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id));
}

// Only the last dot after the last separator counts: "C:\Apps\tool.v2.exe" gives "tool.v2", and a
// name without a dot is kept whole.
std::wstring ExecutableTitle(std::wstring_view modulePath) {
    const std::size_t separator = modulePath.find_last_of(L"\\/:");
    std::wstring_view name =
        separator == std::wstring_view::npos ? modulePath : modulePath.substr(separator + 1);
    if (const std::size_t dot = name.rfind(L'.'); dot != std::wstring_view::npos)
        name = name.substr(0, dot);
    return std::wstring(name);
}

BOOL AfxWinInit(HINSTANCE instance, HINSTANCE prevInstance, LPWSTR cmdLine, int cmdShow) {
    TheFrameworkState().instance = instance;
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
            // The view below takes its length from this result, not from a terminator, since a
            // path that fills the buffer may have none. A failed call gives 0 and so an empty
            // title.
            const DWORD length = ::GetModuleFileNameW(instance, path, MAX_PATH);
            app->m_appName =
                ExecutableTitle(std::wstring_view(path, length < MAX_PATH ? length : MAX_PATH));
        }
        app->m_pszAppName = app->m_appName.c_str();
    }
    return TRUE;
}
