// CRemoteAoApp and theApp: the dialog runs modally as the main window, then the framework
// skips its own message loop and the process ends.
#include "remote_ao_app.h"

#include "remote_ao_dlg.h"

BEGIN_MESSAGE_MAP(CRemoteAoApp, CWinApp)
END_MESSAGE_MAP()

CRemoteAoApp theApp;

BOOL CRemoteAoApp::InitInstance() {
    CRemoteAoDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr; // cleared already when the dialog had a window
    return FALSE;
}
