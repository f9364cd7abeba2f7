// CComboBox: thin wrappers of the combo-box messages the dialog sends to its port list.
#pragma once

#include "cwnd.h"

class CComboBox : public CWnd {
public:
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    int SetCurSel(int index) const {
        return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)));
    }
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
};
