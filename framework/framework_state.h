// The framework's own per-process state: the registered application, the module of code and
// resources, the window whose control notifications are locked out, the dialog being created.
#pragma once

#include <windows.h>

class CWinApp;
class CDialog;

struct FrameworkState {
    CWinApp* app = nullptr;
    HINSTANCE instance = nullptr;
    HWND lockoutWindow = nullptr;
    CDialog* dialogBeingCreated = nullptr;
};

// Constant-initialised, so it exists before any static constructor (theApp's) runs.
FrameworkState& AfxFrameworkState();
