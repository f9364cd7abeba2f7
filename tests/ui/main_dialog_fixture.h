// The main dialog tests' fixture: a fresh application record, a recording device, a catcher
// of real message boxes and the dialog, with helpers for clicks and expected outcomes.
#pragma once

#include "caption_ok_button.h"
#include "dialog_driver.h"
#include "message_box_catcher.h"
#include "recording_app.h"
#include "remote_ao_dlg.h"
#include "test_device_binding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A point inside the caption's close button, found by the system's own hit testing.
inline POINT CloseButtonPoint(HWND dialog) {
    RECT frame;
    ::GetWindowRect(dialog, &frame);
    const LONG y = frame.top + ::GetSystemMetrics(SM_CYCAPTION) / 2 + 2;
    for (LONG x = frame.right - 1; x > frame.left; --x) {
        if (::SendMessageW(dialog, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE)
            return {x - 4, y};
    }
    ADD_FAILURE() << "no close button in the caption";
    return {0, 0};
}

class MainDialog : public testing::Test {
protected:
    void SetUp() override {
        app.Reset();
        ResetTestDevice();
    }

    RecordingApp& app = TheTestApp();
    RecordingDevice& device = TheRecordingDevice();
    MessageBoxCatcher catcher;
    CRemoteAoDlg dlg;

    HWND Item(int id) const { return dlg.GetDlgItem(id); }
    std::wstring Text(int id) const { return ControlText(Item(id)); }
    void SetText(int id, const wchar_t* text) const { ::SetWindowTextW(Item(id), text); }

    // A real click in the middle of a control of the dialog (of the fixture's, unless told).
    void ClickOn(int id) const { ClickOn(dlg, id); }
    static void ClickOn(const CDialog& dialog, int id) {
        RECT r;
        ::GetWindowRect(dialog.GetDlgItem(id), &r);
        SendClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    void ClickCaptionOk() const {
        RECT frame;
        ::GetWindowRect(dlg.m_hWnd, &frame);
        const RECT b = CaptionOkButton::ButtonRect(dlg.m_hWnd);
        SendClickAt({frame.left + (b.left + b.right) / 2, frame.top + (b.top + b.bottom) / 2});
    }
    // Exactly one box, in the system's one form, owned by the dialog (the fixture's, unless told).
    void ExpectOneBox(const std::wstring& text) const { ExpectOneBox(dlg, text); }
    void ExpectOneBox(const CDialog& dialog, const std::wstring& text) const {
        ASSERT_EQ(catcher.boxes.size(), 1u);
        const CaughtBox& box = catcher.boxes[0];
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.caption, L"dialog_tests");
        EXPECT_EQ(box.icon, MessageBoxCatcher::ExclamationIcon());
        EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
        EXPECT_EQ(box.owner, dialog.m_hWnd);
        EXPECT_TRUE(box.ownerDisabled); // modal to the dialog
        ASSERT_EQ(app.boxes.size(), 1u);
        EXPECT_EQ(app.boxes[0].type, UINT(MB_OK));
        EXPECT_EQ(app.boxes[0].activeWindow, dialog.m_hWnd);
    }

    void ExpectWrite(const char* portOpenString, int slot, short channel, short total,
                     float value) const {
        ASSERT_EQ(device.calls.size(), 3u);
        EXPECT_EQ(device.calls[0].operation, "open");
        EXPECT_EQ(device.calls[0].portOpenString, portOpenString);
        EXPECT_EQ(device.calls[1].operation, "write");
        EXPECT_EQ(device.calls[1].port, device.openResult);
        EXPECT_EQ(device.calls[1].slot, slot);
        EXPECT_EQ(device.calls[1].channel, channel);
        EXPECT_EQ(device.calls[1].totalChannels, total);
        EXPECT_EQ(device.calls[1].value, value);
        EXPECT_EQ(device.calls[2].operation, "close");
        EXPECT_EQ(device.calls[2].port, device.openResult);
    }
};
