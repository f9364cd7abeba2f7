// The test programs' application object: records every message box the framework asks for,
// shows it for real (a MessageBoxCatcher then reads and closes it) unless told not to, and
// counts the help commands that reach it.
#pragma once

#include "cwinapp.h"

#include <functional>
#include <string>
#include <vector>

struct RecordedBox {
    std::wstring text;
    UINT type = 0;
    HWND activeWindow = nullptr; // the active window when the box was asked for
};

class RecordingApp : public CWinApp {
public:
    std::vector<RecordedBox> boxes;
    bool showReal = true;
    std::function<void()> onBox; // runs when a box is asked for, before it is shown
    int helpCommands = 0;

    int DoMessageBox(const wchar_t* prompt, UINT type, UINT helpId) override;

    // Framework initialisation for the test program (once) and a clean record.
    void Reset();

protected:
    void OnHelp();

    DECLARE_MESSAGE_MAP()
};

RecordingApp& TheTestApp();
