// startup_box: stands in for RemoteAO.exe refusing how it was started: shows one message box
// captioned "RemoteAO" (no dialog before or after it), and ends with exit code 3 once it is closed.
//   startup_box TEXT   the box's text
#include <windows.h>

#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const wchar_t* text = arguments != nullptr && count > 1 ? arguments[1] : L"(no text given)";
    MessageBoxW(nullptr, text, L"RemoteAO", MB_OK | MB_ICONEXCLAMATION);
    LocalFree(arguments);
    return 3;
}
