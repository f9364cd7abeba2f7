// Dialog data exchange: the context of one exchange (CDataExchange) and the per-field
// operations DDX_Control and DDX_Text, which read and write by control/'s text rules.
#pragma once

#include "cstring.h"

#include <windows.h>

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    BOOL m_bSaveAndValidate; // TRUE: from the controls into the members, with checking
    CWnd* m_pDlgWnd;

    // The dialog's control with this id, now the last control (a text field for the second);
    // CNotSupportedException when the dialog has none.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);

    // Abandons the exchange after a refused field has been reported: focus to the last
    // control through the dialog manager (the default button follows), its whole text
    // selected when it is a text field, then CUserException.
    [[noreturn]] void Fail();

private:
    HWND m_hWndLastControl = nullptr;
    bool m_bEditLastControl = false;
};

// Attaches `control` to the dialog's control `id` unless it is attached already.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

void DDX_Text(CDataExchange* pDX, int id, CString& value);
void DDX_Text(CDataExchange* pDX, int id, short& value);
void DDX_Text(CDataExchange* pDX, int id, float& value);
void DDX_Text(CDataExchange* pDX, int id, DWORD& value);
