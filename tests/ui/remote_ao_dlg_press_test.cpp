// Tests of how a press of "Write AO(float)" ends, through the real dialog and its modal loop:
// a refused field ends it with nothing opened, a failed write shows one box saying why, a
// failing close adds nothing.
#include "main_dialog_fixture.h"
#include "start_settings.h"
#include "write_messages.h"

#include <string>
#include <vector>

namespace {

// One field refused, alone or after the operator changed the address or the value.
TEST_F(MainDialog, ARefusedFieldEndsThePressWithNothingOpenedOrWritten) {
    struct Case {
        int id;
        const wchar_t* text;
        const wchar_t* message;
        const wchar_t* address; // the address field's text before the press
        const wchar_t* value;   // the value field's text (unless it is the refused one)
        const wchar_t* fixed;   // the refused field corrected, for the press after
        const char* portOpenString;
        int slot;
        short channel, total;
        float written;
    } const cases[] = {
        {IDC_EDIT_TOTAL_CHANNELS, L"abc", L"Please enter an integer.", L"03", L"0", L"8",
         "COM2:,115200,N,8,1", 0x1003, 3, 8, 0.0f},
        {IDC_EDIT_TOTAL_CHANNELS, L"", L"Please enter an integer.", L"05", L"0", L"4",
         "COM2:,115200,N,8,1", 0x1005, 3, 4, 0.0f},
        {IDC_EDIT_AO_VALUE, L"1e", L"Please enter a number.", L"03", nullptr, L"1e1",
         "COM2:,115200,N,8,1", 0x1003, 3, 4, 10.0f},
        {IDC_EDIT_AO_VALUE, L"1e", L"Please enter a number.", L"05", nullptr, L"2",
         "COM2:,115200,N,8,1", 0x1005, 3, 4, 2.0f},
        {IDC_EDIT_BAUD_RATE, L"-5", L"Please enter a positive integer.", L"03", L"0", L"9600",
         "COM2:,9600,N,8,1", 0x1003, 3, 4, 0.0f},
        {IDC_EDIT_BAUD_RATE, L"19200x", L"Please enter a positive integer.", L"05", L"4.5",
         L"19200", "COM2:,19200,N,8,1", 0x1005, 3, 4, 4.5f},
        {IDC_EDIT_CHANNEL, L"3x", L"Please enter an integer.", L"03", L"0", L"1",
         "COM2:,115200,N,8,1", 0x1003, 1, 4, 0.0f},
        {IDC_EDIT_CHANNEL, L"3x", L"Please enter an integer.", L"03", L"4.5", L"2",
         "COM2:,115200,N,8,1", 0x1003, 2, 4, 4.5f},
        {IDC_EDIT_CHANNEL, L"32768", L"Please enter an integer.", L"05", L"4.5", L"0",
         "COM2:,115200,N,8,1", 0x1005, 0, 4, 4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "field " << c.id << " \"" << c.text << "\" after address " << c.address);
        app.Reset();
        ResetTestDevice();
        catcher.boxes.clear();
        CRemoteAoDlg dialog;
        auto item = [&](int id) { return dialog.GetDlgItem(id); };
        const INT_PTR result = RunDialog(
            dialog, {[&] {
                         ::SetWindowTextW(item(IDC_EDIT_ADDRESS), c.address);
                         if (c.value != nullptr)
                             ::SetWindowTextW(item(IDC_EDIT_AO_VALUE), c.value);
                         ::SetWindowTextW(item(c.id), c.text);
                         ClickOn(dialog, IDC_BUTTON_WRITE_AO);
                     },
                     [&] {
                         ExpectOneBox(dialog, c.message);
                         EXPECT_EQ(FocusedControlId(dialog.m_hWnd), c.id);
                         const int length = static_cast<int>(std::wstring(c.text).size());
                         EXPECT_EQ(EditSelection(item(c.id)), std::make_pair(0, length));
                         EXPECT_TRUE(device.calls.empty()) << "the library was called";
                         // Corrected, the next press writes what the operator set.
                         catcher.boxes.clear();
                         ::SetWindowTextW(item(c.id), c.fixed);
                         ClickOn(dialog, IDC_BUTTON_WRITE_AO);
                     },
                     [&] {
                         EXPECT_TRUE(catcher.boxes.empty());
                         ExpectWrite(c.portOpenString, c.slot, c.channel, c.total, c.written);
                         PressKey(VK_ESCAPE);
                     }});
        EXPECT_EQ(result, IDCANCEL);
    }
}

TEST_F(MainDialog, ARefusedFieldShowsOnlyItsMessageWhereThePortWouldNotOpenEither) {
    device.openResult = nullptr;
    const INT_PTR result = RunDialog(dlg, {[&] {
                                               SetText(IDC_EDIT_CHANNEL, L"abc");
                                               ClickOn(IDC_BUTTON_WRITE_AO);
                                           },
                                           [&] {
                                               ExpectOneBox(L"Please enter an integer.");
                                               EXPECT_TRUE(device.calls.empty());
                                               PressKey(VK_ESCAPE);
                                           }});
    EXPECT_EQ(result, IDCANCEL);
}

// Each family of result, with the settings the press used; the port is closed before the box.
TEST_F(MainDialog, AFailedWriteShowsOneBoxSayingWhyAfterThePortIsClosed) {
    const std::wstring startValues = L"module 03, channel 3 of 4, on COM2 at 115200 baud. ";
    struct Case {
        int result;
        std::wstring named; // the settings as the text names them
        std::vector<std::pair<int, const wchar_t*>> fields;
        int port = 2;
    } const cases[] = {
        {RIO_ERR_NO_REPLY, startValues, {}},
        {RIO_ERR_BAD_HANDLE, startValues, {}},
        {RIO_ERR_BAD_SLOT,
         L"module 00, channel 3 of 4, on COM2 at 115200 baud. ",
         {{IDC_EDIT_ADDRESS, L"zz"}}},
        {RIO_ERR_BAD_CHANNEL,
         L"module 0A, channel 8 of 8, on COM1 at 9600 baud. ",
         {{IDC_EDIT_ADDRESS, L"0a"},
          {IDC_EDIT_TOTAL_CHANNELS, L"8"},
          {IDC_EDIT_BAUD_RATE, L"9600"},
          {IDC_EDIT_CHANNEL, L"8"}},
         1},
        {RIO_ERR_SEND, startValues, {}},
        {RIO_ERR_BAD_CRC, startValues, {}},
        {RIO_ERR_WRONG_ADDRESS, startValues, {}},
        {RIO_ERR_GARBAGE, startValues, {}},
        {RIO_ERR_RECEIVE, startValues, {}},
        {RIO_ERR_NOT_SENT, startValues, {}},
        {RIO_ERR_EXCEPTION_BASE - 2,
         L"module F7, channel 1 of 2, on COM4 at 19200 baud. ",
         {{IDC_EDIT_ADDRESS, L"F7"},
          {IDC_EDIT_TOTAL_CHANNELS, L"2"},
          {IDC_EDIT_BAUD_RATE, L"19200"},
          {IDC_EDIT_CHANNEL, L"1"}},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "result " << c.result);
        app.Reset();
        ResetTestDevice();
        catcher.boxes.clear();
        device.writeResult = c.result;
        std::size_t callsAtTheBox = 0;
        app.onBox = [&] { callsAtTheBox = device.calls.size(); };
        const std::wstring expected = L"Write AO Error: " + c.named + ResultWords(c.result) +
                                      L" (" + std::to_wstring(c.result) + L").";
        CRemoteAoDlg dialog;
        const INT_PTR result = RunDialog(
            dialog, {[&] {
                         for (const auto& [id, text] : c.fields)
                             ::SetWindowTextW(dialog.GetDlgItem(id), text);
                         ::SendMessageW(dialog.GetDlgItem(IDC_COMBO_PORT), CB_SETCURSEL, c.port, 0);
                         ClickOn(dialog, IDC_BUTTON_WRITE_AO);
                     },
                     [&] {
                         ExpectOneBox(dialog, expected);
                         ASSERT_EQ(device.calls.size(), 3u);
                         EXPECT_EQ(device.calls[1].operation, "write");
                         EXPECT_EQ(device.calls[2].operation, "close");
                         EXPECT_EQ(device.calls[2].port, device.openResult);
                         EXPECT_EQ(callsAtTheBox, 3u) << "the box came before the close";
                         // The dialog goes on: a write that lands says nothing.
                         catcher.boxes.clear();
                         device.calls.clear();
                         device.writeResult = RIO_OK;
                         app.boxes.clear();
                         ClickOn(dialog, IDC_BUTTON_WRITE_AO);
                     },
                     [&] {
                         EXPECT_EQ(device.calls.size(), 3u);
                         EXPECT_TRUE(catcher.boxes.empty());
                         EXPECT_TRUE(app.boxes.empty());
                         PressKey(VK_ESCAPE);
                     }});
        EXPECT_EQ(result, IDCANCEL);
    }
}

// uart_Close's result is not looked at: a write that landed shows nothing even when the close
// fails, and a failed write shows its own words, not the close's.
TEST_F(MainDialog, AFailingCloseShowsNothingOfItsOwn) {
    const struct Case {
        int write, close;
    } cases[] = {
        {RIO_OK, RIO_ERR_CLOSE},
        {RIO_OK, RIO_ERR_BAD_HANDLE},
        {RIO_ERR_NO_REPLY, RIO_ERR_CLOSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "write " << c.write << ", close " << c.close);
        app.Reset();
        ResetTestDevice();
        catcher.boxes.clear();
        device.writeResult = c.write;
        device.closeResult = c.close;
        CRemoteAoDlg dialog;
        const INT_PTR result = RunDialog(
            dialog, {[&] { ClickOn(dialog, IDC_BUTTON_WRITE_AO); },
                     [&] {
                         ASSERT_EQ(device.calls.size(), 3u);
                         EXPECT_EQ(device.calls[2].operation, "close");
                         if (c.write == RIO_OK) {
                             EXPECT_TRUE(catcher.boxes.empty());
                             EXPECT_TRUE(app.boxes.empty());
                         } else {
                             ExpectOneBox(dialog, WriteAoErrorText(c.write, StartValues()));
                         }
                         PressKey(VK_ESCAPE);
                     }});
        EXPECT_EQ(result, IDCANCEL);
    }
}

} // namespace
