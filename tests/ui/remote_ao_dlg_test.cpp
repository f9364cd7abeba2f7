// Tests of the main dialog, driven with real messages through its modal loop, with real
// message boxes caught as they appear and a recording device library behind the write.
#include "main_dialog_fixture.h"
#include "start_values.h"
#include "text_rules.h"
#include "write_command.h"

#include <string>
#include <vector>

namespace {

TEST_F(MainDialog, StartsCentredWithItsStartValuesAndTheFocusInThePortList) {
    app.m_pMainWnd = &dlg;
    const INT_PTR result = RunDialog(
        dlg, {[&] {
            HWND combo = Item(IDC_COMBO_PORT);
            ASSERT_EQ(::SendMessageW(combo, CB_GETCOUNT, 0, 0), 5);
            for (int i = 0; i < 5; ++i) {
                wchar_t item[8] = {};
                ::SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
                EXPECT_EQ(item, std::to_wstring(i));
            }
            // The start values, each as its field's text.
            EXPECT_EQ(::SendMessageW(combo, CB_GETCURSEL, 0, 0), kStartValues.portIndex);
            EXPECT_EQ(Text(IDC_COMBO_PORT), std::to_wstring(kStartValues.portIndex));
            EXPECT_EQ(Text(IDC_EDIT_ADDRESS), kStartValues.address);
            EXPECT_EQ(Text(IDC_EDIT_BAUD_RATE), std::to_wstring(kStartValues.baudRate));
            EXPECT_EQ(Text(IDC_EDIT_TOTAL_CHANNELS), std::to_wstring(kStartValues.totalChannels));
            EXPECT_EQ(Text(IDC_EDIT_CHANNEL), std::to_wstring(kStartValues.channel));
            EXPECT_EQ(Text(IDC_EDIT_AO_VALUE), FormatFloat(kStartValues.value));
            EXPECT_EQ(FocusedControlId(dlg.m_hWnd), IDC_COMBO_PORT);
            EXPECT_EQ(ControlText(dlg.m_hWnd), L"Remtoe AO Demo");
            EXPECT_TRUE(::IsWindowVisible(dlg.m_hWnd));

            const auto big = ::SendMessageW(dlg.m_hWnd, WM_GETICON, ICON_BIG, 0);
            EXPECT_NE(big, 0);
            EXPECT_EQ(::SendMessageW(dlg.m_hWnd, WM_GETICON, ICON_SMALL, 0), big);

            // Centred on Wine's whole 1024 x 768 screen.
            ASSERT_EQ(::GetSystemMetrics(SM_CXSCREEN), 1024);
            ASSERT_EQ(::GetSystemMetrics(SM_CYSCREEN), 768);
            RECT r;
            ::GetWindowRect(dlg.m_hWnd, &r);
            EXPECT_EQ(r.left, 512 - (r.right - r.left) / 2);
            EXPECT_EQ(r.top, 384 - (r.bottom - r.top) / 2);
            PressKey(VK_ESCAPE);
        }});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(catcher.boxes.empty());
    EXPECT_TRUE(device.calls.empty());
    EXPECT_EQ(app.m_pMainWnd, nullptr); // cleared when the window went
    EXPECT_EQ(dlg.m_comboPort.m_hWnd, nullptr);
}

TEST_F(MainDialog, TabAndShiftTabFollowTheTemplateOrder) {
    const std::vector<int> forward = {IDC_EDIT_ADDRESS, IDC_EDIT_BAUD_RATE, IDC_EDIT_TOTAL_CHANNELS,
                                      IDC_EDIT_CHANNEL, IDC_EDIT_AO_VALUE,  IDC_BUTTON_WRITE_AO,
                                      IDC_COMBO_PORT};
    std::vector<int> seen;
    std::vector<DialogStep> steps;
    for (int i = 0; i < 14; ++i) {
        steps.push_back([&, i] {
            if (i > 0)
                seen.push_back(FocusedControlId(dlg.m_hWnd));
            PressKey(VK_TAB, i >= 7);
        });
    }
    steps.push_back([&] {
        seen.push_back(FocusedControlId(dlg.m_hWnd));
        PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(dlg, steps), IDCANCEL);
    std::vector<int> expected = forward;
    for (int i = 5; i >= 0; --i)
        expected.push_back(forward[i]);
    expected.push_back(IDC_COMBO_PORT);
    EXPECT_EQ(seen, expected);
}

TEST_F(MainDialog, EnterInAnEditFieldActsLikeOk) {
    const INT_PTR result =
        RunDialog(dlg, {[&] { PressKey(VK_TAB); },
                        [&] {
                            ASSERT_EQ(FocusedControlId(dlg.m_hWnd), IDC_EDIT_ADDRESS);
                            SetText(IDC_EDIT_TOTAL_CHANNELS, L" 5 ");
                            SetText(IDC_EDIT_AO_VALUE, L"1e3");
                            PressKey(VK_RETURN);
                        }});
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(catcher.boxes.empty());
    EXPECT_TRUE(device.calls.empty());
    EXPECT_EQ(dlg.m_strAddress, L"03");
    EXPECT_EQ(dlg.m_nTotalChannels, 5);
    EXPECT_EQ(dlg.m_fAoValue, 1000.0f);
    EXPECT_EQ(dlg.m_dwBaudRate, 115200u);
    EXPECT_EQ(dlg.m_nChannel, 3);
}

TEST_F(MainDialog, TheCaptionOkButtonEndsTheDialogWithOk) {
    EXPECT_EQ(RunDialog(dlg, {[&] { ClickCaptionOk(); }}), IDOK);
    EXPECT_TRUE(catcher.boxes.empty());
}

TEST_F(MainDialog, EnterOnTheWriteButtonWritesAndTheDialogStaysOpen) {
    std::vector<DialogStep> steps(6, [] { PressKey(VK_TAB); });
    steps.push_back([&] {
        ASSERT_EQ(FocusedControlId(dlg.m_hWnd), IDC_BUTTON_WRITE_AO);
        PressKey(VK_RETURN);
    });
    steps.push_back([&] {
        ExpectWrite("COM2:,115200,N,8,1", 0x1003, 3, 4, 0.0f);
        EXPECT_TRUE(::IsWindowVisible(dlg.m_hWnd));
        PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(RunDialog(dlg, steps), IDCANCEL);
    EXPECT_TRUE(catcher.boxes.empty());
}

TEST_F(MainDialog, EscapeAndTheCloseButtonCancelWhateverTheFieldsHold) {
    for (const bool closeButton : {false, true}) {
        CRemoteAoDlg dialog;
        const INT_PTR result =
            RunDialog(dialog, {[&] {
                          ::SetWindowTextW(dialog.GetDlgItem(IDC_EDIT_BAUD_RATE), L"abc");
                          if (closeButton)
                              SendClickAt(CloseButtonPoint(dialog.m_hWnd));
                          else
                              PressKey(VK_ESCAPE);
                      }});
        EXPECT_EQ(result, IDCANCEL) << (closeButton ? "close button" : "Escape");
    }
    EXPECT_TRUE(catcher.boxes.empty());
    EXPECT_TRUE(app.boxes.empty());
}

TEST_F(MainDialog, OkWithAnInvalidFieldShowsItsMessageSelectsItAndStaysOpen) {
    struct Case {
        int id;
        std::wstring text;
        const wchar_t* message;
    } const cases[] = {
        {IDC_EDIT_BAUD_RATE, L"abc", L"Please enter a positive integer."},
        // The 31st character is read: the field's whole first 31 characters are asked for.
        {IDC_EDIT_CHANNEL, L"1" + std::wstring(29, L' ') + L"x", L"Please enter an integer."},
        {IDC_EDIT_BAUD_RATE, L"-5", L"Please enter a positive integer."},
        {IDC_EDIT_TOTAL_CHANNELS, L"12 3", L"Please enter an integer."},
        {IDC_EDIT_CHANNEL, L"32768", L"Please enter an integer."},
        {IDC_EDIT_AO_VALUE, L"1,5", L"Please enter a number."},
        {IDC_EDIT_AO_VALUE, L"", L"Please enter a number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " \"" << c.text << "\"");
        app.Reset();
        catcher.boxes.clear();
        CRemoteAoDlg dialog;
        const INT_PTR result = RunDialog(
            dialog, {[&] {
                         ::SetWindowTextW(dialog.GetDlgItem(c.id), c.text.c_str());
                         PressKey(VK_RETURN); // in the port list: OK
                     },
                     [&] {
                         ASSERT_EQ(catcher.boxes.size(), 1u);
                         EXPECT_EQ(catcher.boxes[0].text, c.message);
                         EXPECT_EQ(catcher.boxes[0].icon, MessageBoxCatcher::ExclamationIcon());
                         EXPECT_EQ(FocusedControlId(dialog.m_hWnd), c.id);
                         const int length = static_cast<int>(c.text.size());
                         EXPECT_EQ(EditSelection(dialog.GetDlgItem(c.id)),
                                   std::make_pair(0, length));
                         EXPECT_TRUE(::IsWindowVisible(dialog.m_hWnd));
                         EXPECT_EQ(ControlText(dialog.GetDlgItem(c.id)), c.text);
                         PressKey(VK_ESCAPE); // then closes without a message
                     }});
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(catcher.boxes.size(), 1u);
    }
}

TEST_F(MainDialog, ARefusedValueLeavesValueBaudRateAndChannelAndNothingIsWritten) {
    auto isDefault = [&] {
        return (::GetWindowLongW(Item(IDC_BUTTON_WRITE_AO), GWL_STYLE) & BS_TYPEMASK) ==
               BS_DEFPUSHBUTTON;
    };
    std::vector<DialogStep> steps = {[&] {
        SetText(IDC_EDIT_ADDRESS, L"0x1F");
        SetText(IDC_EDIT_TOTAL_CHANNELS, L"8");
        SetText(IDC_EDIT_AO_VALUE, L"abc");
        SetText(IDC_EDIT_BAUD_RATE, L"9600");
        SetText(IDC_EDIT_CHANNEL, L"5");
        PressKey(VK_TAB);
    }};
    // Tabbed to, the button takes the default border; Space presses it.
    steps.insert(steps.end(), 5, [] { PressKey(VK_TAB); });
    steps.push_back([&] {
        ASSERT_EQ(FocusedControlId(dlg.m_hWnd), IDC_BUTTON_WRITE_AO);
        EXPECT_TRUE(isDefault());
        PressKey(VK_SPACE);
    });
    steps.push_back([&] {
        ExpectOneBox(L"Please enter a number.");
        EXPECT_TRUE(device.calls.empty());
        EXPECT_EQ(FocusedControlId(dlg.m_hWnd), IDC_EDIT_AO_VALUE);
        EXPECT_EQ(EditSelection(Item(IDC_EDIT_AO_VALUE)), std::make_pair(0, 3));
        // The default border left the button with the focus.
        EXPECT_FALSE(isDefault());
        EXPECT_NE(LOWORD(::SendMessageW(dlg.m_hWnd, DM_GETDEFID, 0, 0)), IDC_BUTTON_WRITE_AO);
        PressKey(VK_ESCAPE);
    });
    const INT_PTR result = RunDialog(dlg, steps);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dlg.m_strAddress, L"0x1F");
    EXPECT_EQ(dlg.m_nTotalChannels, 8);
    EXPECT_EQ(dlg.m_fAoValue, 0.0f);
    EXPECT_EQ(dlg.m_dwBaudRate, 115200u);
    EXPECT_EQ(dlg.m_nChannel, 3);
}

// Presses in a row. An accepted field keeps its text as typed, and a 31-character text is read
// whole. A refused field ends the press with nothing written; it keeps the value of the press
// before, not 0, and ends the exchange, so the fields after it keep theirs as well (the channel
// comes after the baud rate); the next press that passes writes them all.
TEST_F(MainDialog, TextsStayAsTypedAndARefusedFieldKeepsTheValuesOfThePressBefore) {
    const std::wstring baud31 = std::wstring(27, L'0') + L"9600";
    struct Press {
        std::wstring total, value, baud, channel;
        const wchar_t* message;     // nullptr: every field accepted, and the write made
        const char* portOpenString; // the write, or the settings the members then hold
        short heldChannel, heldTotal;
        float heldValue;
    } const presses[] = {
        {L" 5 ", L"3.14159265", baud31, L"6", nullptr, "COM2:,9600,N,8,1", 6, 5, 3.14159265f},
        {L"7", L"abc", L"19200", L"7", L"Please enter a number.", "COM2:,9600,N,8,1", 6, 7,
         3.14159265f},
        {L"8", L"1e3", L"abc", L"9", L"Please enter a positive integer.", "COM2:,9600,N,8,1", 6, 8,
         1000.0f},
        {L"8", L"1e3", L"19200", L"9", nullptr, "COM2:,19200,N,8,1", 9, 8, 1000.0f},
    };
    std::vector<DialogStep> steps;
    for (const Press& p : presses) {
        steps.push_back([&] {
            SetText(IDC_EDIT_TOTAL_CHANNELS, p.total.c_str());
            SetText(IDC_EDIT_AO_VALUE, p.value.c_str());
            SetText(IDC_EDIT_BAUD_RATE, p.baud.c_str());
            SetText(IDC_EDIT_CHANNEL, p.channel.c_str());
            ClickOn(IDC_BUTTON_WRITE_AO);
        });
        steps.push_back([&] {
            SCOPED_TRACE(testing::Message()
                         << "value \"" << p.value << "\", baud rate \"" << p.baud << "\"");
            if (p.message != nullptr) {
                ExpectOneBox(p.message);
                EXPECT_TRUE(device.calls.empty());
            } else {
                EXPECT_TRUE(catcher.boxes.empty());
                ExpectWrite(p.portOpenString, 0x1003, p.heldChannel, p.heldTotal, p.heldValue);
            }
            EXPECT_EQ(BuildPortOpenString(2, dlg.m_dwBaudRate).data(),
                      std::string(p.portOpenString));
            EXPECT_EQ(dlg.m_nChannel, p.heldChannel);
            EXPECT_EQ(dlg.m_nTotalChannels, p.heldTotal);
            EXPECT_EQ(dlg.m_fAoValue, p.heldValue);
            EXPECT_EQ(Text(IDC_EDIT_TOTAL_CHANNELS), p.total);
            EXPECT_EQ(Text(IDC_EDIT_AO_VALUE), p.value);
            EXPECT_EQ(Text(IDC_EDIT_BAUD_RATE), p.baud);
            EXPECT_EQ(Text(IDC_EDIT_CHANNEL), p.channel);
            device.calls.clear();
            catcher.boxes.clear();
            app.boxes.clear();
        });
    }
    steps.push_back([] { PressKey(VK_ESCAPE); });
    EXPECT_EQ(RunDialog(dlg, steps), IDCANCEL);
}

TEST_F(MainDialog, AWriteWithTheStartValuesAndTwoPressesInARow) {
    const INT_PTR result =
        RunDialog(dlg, {[&] { ClickOn(IDC_BUTTON_WRITE_AO); },
                        [&] {
                            ExpectWrite("COM2:,115200,N,8,1", 0x1003, 3, 4, 0.0f);
                            device.calls.clear();
                            ClickOn(IDC_BUTTON_WRITE_AO);
                        },
                        [&] {
                            ExpectWrite("COM2:,115200,N,8,1", 0x1003, 3, 4, 0.0f);
                            PressKey(VK_ESCAPE);
                        }});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(catcher.boxes.empty());
}

TEST_F(MainDialog, AZeroHandleGivesOneOpenComErrorAndNoWriteOrClose) {
    device.openResult = nullptr;
    const INT_PTR result = RunDialog(dlg, {[&] { ClickOn(IDC_BUTTON_WRITE_AO); },
                                           [&] {
                                               ExpectOneBox(L"Open Com Error");
                                               ASSERT_EQ(device.calls.size(), 1u);
                                               EXPECT_EQ(device.calls[0].operation, "open");
                                               EXPECT_TRUE(::IsWindowVisible(dlg.m_hWnd));
                                               PressKey(VK_ESCAPE);
                                           }});
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(MainDialog, TypingInThePortListLeavesNoItemSelected) {
    const INT_PTR result = RunDialog(
        dlg, {[&] { TypeText(L"COM7"); },
              [&] {
                  EXPECT_EQ(Text(IDC_COMBO_PORT), L"COM7");
                  EXPECT_EQ(::SendMessageW(Item(IDC_COMBO_PORT), CB_GETCURSEL, 0, 0), CB_ERR);
                  ClickOn(IDC_BUTTON_WRITE_AO);
              },
              [&] {
                  ExpectWrite("COM-1:,115200,N,8,1", 0x1003, 3, 4, 0.0f);
                  PressKey(VK_ESCAPE);
              }});
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(MainDialog, F1ChangesNothing) {
    app.m_pMainWnd = &dlg;
    std::vector<std::wstring> before;
    const int ids[] = {IDC_COMBO_PORT,   IDC_EDIT_ADDRESS,  IDC_EDIT_BAUD_RATE,
                       IDC_EDIT_CHANNEL, IDC_EDIT_AO_VALUE, IDC_EDIT_TOTAL_CHANNELS};
    const INT_PTR result =
        RunDialog(dlg, {[&] {
                            for (int id : ids)
                                before.push_back(Text(id));
                            SendKeyInput(VK_F1);
                        },
                        [&] {
                            EXPECT_EQ(app.helpCommands, 1); // it arrived
                            std::vector<std::wstring> after;
                            for (int id : ids)
                                after.push_back(Text(id));
                            EXPECT_EQ(after, before);
                            EXPECT_EQ(FocusedControlId(dlg.m_hWnd), IDC_COMBO_PORT);
                            EXPECT_TRUE(::IsWindowVisible(dlg.m_hWnd));
                            PressKey(VK_ESCAPE);
                        }});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(catcher.boxes.empty());
    EXPECT_TRUE(device.calls.empty());
}

} // namespace
