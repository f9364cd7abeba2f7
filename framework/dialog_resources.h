// The dialog's resources: its template, copied so that the Windows CE caption OK style can be
// taken off before desktop Win32 sees it, and its dialog-init data.
#pragma once

#include <windows.h>

#include <vector>

struct DialogTemplate {
    std::vector<DWORD> words;     // the template (DLGTEMPLATE or DLGTEMPLATEEX), DWORD-aligned
    bool captionOkButton = false; // the template asked for WS_EX_CAPTIONOKBTN
};

// Loads template `id` of `module`; false when it is missing or too short to be one.
bool LoadDialogTemplate(HMODULE module, UINT id, DialogTemplate& result);

// Sends each record of dialog-init data to its control of `dialog` (0x403 as CB_ADDSTRING;
// other codes are skipped). False for malformed data, a missing control or a refused item.
bool ExecuteDlgInitData(HWND dialog, const BYTE* data, DWORD size);
