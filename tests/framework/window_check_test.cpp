// The checked framework's window check: each window wrapper, used on an object that was never
// attached or whose window has gone, stops the program at the call and says where.
#include "framework.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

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
