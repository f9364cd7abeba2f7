// AfxMessageBox: hands the text to the application, or shows it plainly when there is none;
// a string of the table is loaded without allocating.
#include "message_box.h"

#include "cstring.h"
#include "cwinapp.h"

int AfxMessageBox(const wchar_t* text, UINT type, UINT helpId) {
    if (CWinApp* app = AfxGetApp())
        return app->DoMessageBox(text, type, helpId);
    return ::MessageBoxW(::GetActiveWindow(), text, nullptr, MessageBoxStyle(type));
}

int AfxMessageBox(UINT idPrompt, UINT type, UINT helpId) {
    helpId = helpId == static_cast<UINT>(-1) ? idPrompt : helpId;
    // A string of the table goes through a fixed buffer, so that a message (above all
    // "Out of memory.") is shown without allocating; only a longer one is loaded whole.
    wchar_t text[256];
    const int length = ::LoadStringW(AfxGetResourceHandle(), idPrompt, text, 256);
    if (length + 1 < 256) {
        text[length > 0 ? length : 0] = L'\0';
        return AfxMessageBox(text, type, helpId);
    }
    CString whole;
    whole.LoadString(idPrompt);
    return AfxMessageBox(whole, type, helpId);
}

UINT MessageBoxStyle(UINT type) {
    if ((type & MB_ICONMASK) == 0)
        type |= MB_ICONEXCLAMATION;
    return type | MB_SETFOREGROUND;
}
