// The message box catcher: a CBT hook on this thread that sees each dialog-class window as it
// is activated; one that is not the dialog under test is a message box.
#include "message_box_catcher.h"

namespace {

// The hook procedure gets no object argument, so it reaches its catcher through this pointer.
// There is one pointer, so one catcher at a time receives the boxes.
MessageBoxCatcher* catcher = nullptr;

// The text of a message box is its static control that holds text (id 0xFFFF on Windows).
std::wstring BoxText(HWND box) {
    // Stays empty when no static control holds text; when several do, the last one in the child
    // order wins.
    std::wstring found;
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[32] = {};
        ::GetClassNameW(child, className, 32);
        wchar_t text[512] = {};
        ::GetWindowTextW(child, text, 512);
        if (::lstrcmpiW(className, L"Static") == 0 && text[0] != L'\0')
            found = text;
    }
    return found;
}

// Asks the children in turn and takes the first nonzero answer; null means the box shows no icon.
HICON BoxIcon(HWND box) {
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (HICON icon = reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0)))
            return icon;
    }
    return nullptr;
}

// Lists the ids in child order and leaves hidden buttons out, so a plain OK box gives just {IDOK}.
std::vector<int> BoxButtons(HWND box) {
    std::vector<int> ids;
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[32] = {};
        ::GetClassNameW(child, className, 32);
        if (::lstrcmpiW(className, L"Button") == 0 &&
            (::GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) != 0)
            ids.push_back(::GetDlgCtrlID(child));
    }
    return ids;
}

} // namespace

MessageBoxCatcher::MessageBoxCatcher(HWND dialogToIgnore) : m_ignore(dialogToIgnore) {
    // Set before the hook goes in, so the first activation already finds its catcher.
    catcher = this;
    m_hook = ::SetWindowsHookExW(WH_CBT, Hook, nullptr, ::GetCurrentThreadId());
}

MessageBoxCatcher::~MessageBoxCatcher() {
    ::UnhookWindowsHookEx(m_hook);
    catcher = nullptr;
}

HICON MessageBoxCatcher::ExclamationIcon() {
    return ::LoadIconW(nullptr, IDI_EXCLAMATION);
}

HICON MessageBoxCatcher::StopIcon() {
    return ::LoadIconW(nullptr, IDI_HAND);
}

LRESULT CALLBACK MessageBoxCatcher::Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && catcher != nullptr) {
        HWND window = reinterpret_cast<HWND>(wParam);
        wchar_t className[16] = {};
        ::GetClassNameW(window, className, 16);
        // "#32770" is the system's dialog class, which dialogs and message boxes share; the
        // ignored window and any with a nonzero DWLP_USER are passed over.
        if (window != catcher->m_ignore && ::lstrcmpW(className, L"#32770") == 0 &&
            ::GetWindowLongPtrW(window, DWLP_USER) == 0) {
            CaughtBox box;
            wchar_t caption[256] = {};
            ::GetWindowTextW(window, caption, 256);
            box.caption = caption;
            box.text = BoxText(window);
            box.icon = BoxIcon(window);
            box.owner = ::GetWindow(window, GW_OWNER);
            // Read while the box is up, since the owner is enabled again once a modal box closes.
            // Without an owner it stays false.
            box.ownerDisabled = box.owner != nullptr && !::IsWindowEnabled(box.owner);
            box.buttons = BoxButtons(window);
            catcher->boxes.push_back(box);
            // The box is already in the list here, and its OK is posted only afterwards, so the
            // callback can inspect the live window.
            if (catcher->whileShown)
                catcher->whileShown(window);
            ::PostMessageW(window, WM_COMMAND, IDOK, 0);
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}
