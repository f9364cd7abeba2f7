// AfxMessageBox: every message to the operator goes through the application's DoMessageBox;
// MessageBoxStyle gives the one form every box has.
#pragma once

#include <windows.h>

int AfxMessageBox(const wchar_t* text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT idPrompt, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));

// The style a box is shown with: the exclamation icon when the caller names none, and always
// brought to the foreground.
UINT MessageBoxStyle(UINT type);
