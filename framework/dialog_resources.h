// The dialog's resources: its template, copied so that the Windows CE caption OK style can be
// taken off and its "System" face replaced before desktop Win32 sees it; its dialog-init data.
#pragma once

#include "dialog_face.h"

#include <windows.h>

#include <vector>

struct DialogTemplate {
    std::vector<DWORD> words;     // the template (DLGTEMPLATE or DLGTEMPLATEEX), DWORD-aligned
    bool captionOkButton = false; // the template asked for WS_EX_CAPTIONOKBTN
    bool faceReplaced = false;    // its "System" became the face asked for, units scaled
};

// Loads template `id` of `module`; false when it is missing or its fields run past its end.
// A face "System" (in any case) becomes `face.name` at the same size, and then every dialog
// unit of the dialog and its items is scaled as `face` says; a template in another face, or
// without one, stays as it is.
bool LoadDialogTemplate(HMODULE module, UINT id, const SystemFace& face, DialogTemplate& result);

// Sends each record of dialog-init data to its control of `dialog` (0x403 as CB_ADDSTRING;
// other codes are skipped). False for malformed data, a missing control or a refused item.
bool ExecuteDlgInitData(HWND dialog, const BYTE* data, DWORD size);
