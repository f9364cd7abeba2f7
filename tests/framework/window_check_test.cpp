// The checked framework's window check: each window wrapper, used on an object that was never
// attached or whose window has gone, stops the program at the call and says where.
#include "framework.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// GoogleTest hands a death test's report from the child to the parent through a file in the
// temp folder: where that folder takes no bytes (a full disk), every report reads as empty.
// "" when a file there takes a few, else what the system says (ERROR_DISK_FULL's text).
std::string TempFolderRefusal() {
    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t path[MAX_PATH + 1] = {};
    DWORD error = ERROR_SUCCESS;
    if (::GetTempPathW(MAX_PATH + 1, folder) == 0 ||
        ::GetTempFileNameW(folder, L"chk", 0, path) == 0) {
        error = ::GetLastError();
    } else {
        const HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        const char bytes[4096] = {};
        DWORD written = 0;
        if (file == INVALID_HANDLE_VALUE ||
            !::WriteFile(file, bytes, sizeof bytes, &written, nullptr) || written != sizeof bytes)
            error = ::GetLastError();
        if (file != INVALID_HANDLE_VALUE)
            ::CloseHandle(file);
        ::DeleteFileW(path);
    }
    if (error == ERROR_SUCCESS)
        return "";
    char text[256] = {};
    ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                     text, sizeof text, nullptr);
    return "error " + std::to_string(error) + ": " + text;
}

// A window of its own that is destroyed at once: the handle then names no window.
HWND GoneWindow() {
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr);
    ::DestroyWindow(window);
    return window;
}

TEST(WindowCheckDeathTest, EachWrapperWithoutALiveWindowStopsAtTheCall) {
    const std::function<void(CComboBox&)> calls[] = {
        [](CComboBox& w) { w.SendMessage(WM_NULL); },
        [](CComboBox& w) { w.PostMessage(WM_NULL); },
        [](CComboBox& w) { w.GetDlgItem(IDOK); },
        [](CComboBox& w) { w.ShowWindow(SW_HIDE); },
        [](CComboBox& w) { w.DestroyWindow(); },
        [](CComboBox& w) { w.SetIcon(nullptr, TRUE); },
        [](CComboBox& w) { w.CenterWindow(); },
        [](CComboBox& w) { w.GetCurSel(); },
        [](CComboBox& w) { w.SetCurSel(0); },
        [](CComboBox& w) { w.GetCount(); },
    };
    // The place (the wrapper's file and line) and the condition.
    const char* const report = "cwnd\\.\\w+\\(\\d+\\): .*check failed: ::IsWindow\\(m_hWnd\\)";
    const std::string refusal = TempFolderRefusal();
    ASSERT_EQ(refusal, "") << "the temp folder, through which each death's report comes, takes "
                              "no file";
    const HWND gone = GoneWindow();
    ASSERT_FALSE(::IsWindow(gone));
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        CComboBox unattached;
        EXPECT_DEATH(calls[i](unattached), report) << i;
        CComboBox afterItsWindow;
        afterItsWindow.Attach(gone);
        EXPECT_DEATH(calls[i](afterItsWindow), report) << i;
        afterItsWindow.Detach();
    }
}

TEST(WindowCheck, LetsAWrapperOnALiveWindowThrough) {
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    CWnd live;
    live.Attach(window);
    EXPECT_EQ(live.SendMessage(WM_NULL), 0);
    EXPECT_TRUE(live.DestroyWindow());
    live.Detach();
}

} // namespace
