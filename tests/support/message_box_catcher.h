// Catches the real message boxes of this thread while it lives (a WH_CBT hook): reads each
// box as it is activated (caption, text, icon, buttons, owner) and closes it with OK.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct CaughtBox {
    std::wstring caption;
    std::wstring text;
    HICON icon = nullptr;
    HWND owner = nullptr;
    bool ownerDisabled = false;
    std::vector<int> buttons; // ids of the push buttons
};

class MessageBoxCatcher {
public:
    explicit MessageBoxCatcher(HWND dialogToIgnore = nullptr);
    ~MessageBoxCatcher();
    MessageBoxCatcher(const MessageBoxCatcher&) = delete;
    MessageBoxCatcher& operator=(const MessageBoxCatcher&) = delete;

    void Ignore(HWND dialog) { m_ignore = dialog; }

    std::vector<CaughtBox> boxes;
    std::function<void(HWND box)> whileShown; // runs before the box is closed

    // The icons message boxes show, as the system loads them.
    static HICON ExclamationIcon();
    static HICON StopIcon();

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    HHOOK m_hook = nullptr;
    HWND m_ignore = nullptr;
};
