// The test programs' application object.
#include "recording_app.h"

#include "framework_ids.h"

BEGIN_MESSAGE_MAP(RecordingApp, CWinApp)
ON_BN_CLICKED(ID_HELP, OnHelp)
END_MESSAGE_MAP()

namespace {
RecordingApp app;
}

RecordingApp& TheTestApp() {
    return app;
}

int RecordingApp::DoMessageBox(const wchar_t* prompt, UINT type, UINT helpId) {
    // Recorded before anything is shown, because the box itself would become the active window.
    boxes.push_back({prompt, type, ::GetActiveWindow()});
    if (onBox)
        onBox();
    // With showReal off nothing appears and the caller gets the answer of an OK press.
    return showReal ? CWinApp::DoMessageBox(prompt, type, helpId) : IDOK;
}

void RecordingApp::Reset() {
    // A null application name marks the framework as not yet initialised, so later resets skip
    // this.
    if (m_pszAppName == nullptr)
        AfxWinInit(::GetModuleHandleW(nullptr), nullptr, ::GetCommandLineW(), SW_SHOWNORMAL);
    boxes.clear();
    showReal = true;
    onBox = nullptr;
    helpCommands = 0;
    m_pMainWnd = nullptr;
}

void RecordingApp::OnHelp() {
    ++helpCommands;
}
