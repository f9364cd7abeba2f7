// The framework tests' dialog: its message map.
#include "test_dialog.h"

#include "test_dialogs.h"

BEGIN_MESSAGE_MAP(TestDialog, CDialog)
ON_BN_CLICKED(IDC_TEST_BUTTON, OnButton)
END_MESSAGE_MAP()
