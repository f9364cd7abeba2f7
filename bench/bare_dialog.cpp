// bare_dialog: the floor for RemoteAO's start-up in bench/run: an empty dialog of the same
// size and style from a template, shown with plain Win32 calls, closed by WM_CLOSE. Built a
// second time as plain_dialog (PLAIN_REMOTEAO_DIALOG): RemoteAO's own template and icon with
// the common controls initialised, still in plain Win32, to tell the framework's share.
#include "plain_common_controls.h"

#include <windows.h>

namespace {

#ifdef PLAIN_REMOTEAO_DIALOG
constexpr int kTemplate = 102; // IDD_REMOTE_AO_DIALOG
constexpr int kIcon = 128;     // IDR_MAINFRAME
#else
constexpr int kTemplate = 1;
#endif

INT_PTR CALLBACK BareDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
#ifdef PLAIN_REMOTEAO_DIALOG
        if (HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIcon))) {
            SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
            SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        }
#endif
        return TRUE;
    case WM_CLOSE:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
#ifdef PLAIN_REMOTEAO_DIALOG
    InitCommonControlsPlainly();
#endif
    DialogBoxParamW(instance, MAKEINTRESOURCEW(kTemplate), nullptr, BareDialogProc, 0);
    return 0;
}
