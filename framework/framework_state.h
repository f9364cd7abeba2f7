// The framework's own per-process state (the registered application, the module of code and
// resources, the exchange lockout, the dialog being created) and the accessors everyone uses.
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
FrameworkState& TheFrameworkState();

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle(); // the module given at the start, else the executable's
HINSTANCE AfxGetResourceHandle(); // where templates, strings and icons are loaded from
