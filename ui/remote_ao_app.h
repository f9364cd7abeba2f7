// CRemoteAoApp: the application, whose whole work is to run the main dialog as its main
// window; the process ends when the dialog closes.
#pragma once

#include "framework.h"

class CRemoteAoApp : public CWinApp {
public:
    CRemoteAoApp() = default;
    ~CRemoteAoApp() override = default;

    BOOL InitInstance() override;

protected:
    DECLARE_MESSAGE_MAP()
};

extern CRemoteAoApp theApp;
