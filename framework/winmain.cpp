// The program's entry point, which hands its arguments unchanged to the framework's start
// routine AfxWinMain: initialisation, InitInstance, the loop, and the end.
#include "cwinapp.h"
#include "cwnd.h"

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

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE prevInstance, LPWSTR cmdLine, int cmdShow) {
    return AfxWinMain(instance, prevInstance, cmdLine, cmdShow);
}
