// CWinApp: the one application object of the process, its start (AfxWinInit, AfxWinMain),
// its message boxes and the report of a failure caught in a window procedure.
#pragma once

#include "cmd_target.h"
#include "framework_state.h"

#include <exception>
#include <string>
#include <string_view>

class CWnd;

class CWinApp : public CCmdTarget {
public:
    // Registers the object as the application; a null name lets the start derive the title.
    explicit CWinApp(const wchar_t* appName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    HINSTANCE m_hInstance = nullptr;
    HINSTANCE m_hPrevInstance = nullptr;
    LPWSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = 0;
    const wchar_t* m_pszAppName = nullptr; // the title; owned by the object
    CWnd* m_pMainWnd = nullptr;            // not owned; cleared when its window goes

    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    virtual int Run();          // the message loop, when InitInstance returned TRUE
    virtual int ExitInstance(); // the exit code: 0

    // Shows one message: captioned with the title, owned by the active window (else the main
    // window), in the form MessageBoxStyle gives. With the other boxes, in message_box.cpp.
    virtual int DoMessageBox(const wchar_t* prompt, UINT type, UINT helpId);

    // Reports a failure caught while `msg` was handled and gives the message's answer
    // (message_box.cpp).
    virtual LRESULT ProcessWndProcException(const std::exception_ptr& failure, const MSG* msg);

    HICON LoadIcon(UINT id) const;

protected:
    DECLARE_MESSAGE_MAP()

private:
    friend BOOL AfxWinInit(HINSTANCE, HINSTANCE, LPWSTR, int);
    std::wstring m_appName;
};

// Framework initialisation: records the start values and sets the title. Cannot fail.
BOOL AfxWinInit(HINSTANCE instance, HINSTANCE prevInstance, LPWSTR cmdLine, int cmdShow);

// The framework's start routine that wWinMain hands its arguments to (both in winmain.cpp).
int AfxWinMain(HINSTANCE instance, HINSTANCE prevInstance, LPWSTR cmdLine, int cmdShow);

// The executable's file name without its last extension, in the path's own case.
std::wstring ExecutableTitle(std::wstring_view modulePath);
