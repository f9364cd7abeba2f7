// AfxMessageBox: hands the text to the application, or shows it plainly when there is none.
#include "message_box.h"

#include "cstring.h"
#include "cwinapp.h"

int AfxMessageBox(const wchar_t* text, UINT type, UINT helpId) {
    if (CWinApp* app = AfxGetApp())
        return app->DoMessageBox(text, type, helpId);
    return ::MessageBoxW(::GetActiveWindow(), text, nullptr, MessageBoxStyle(type));
}

int AfxMessageBox(UINT idPrompt, UINT type, UINT helpId) {
    CString text;
    text.LoadString(idPrompt);
    return AfxMessageBox(text, type, helpId == static_cast<UINT>(-1) ? idPrompt : helpId);
}

UINT MessageBoxStyle(UINT type) {
    if ((type & MB_ICONMASK) == 0)
        type |= MB_ICONEXCLAMATION;
    return type | MB_SETFOREGROUND;
}
