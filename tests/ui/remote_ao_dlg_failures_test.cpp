// Tests of the main dialog when things go wrong: notifications that arrive while an exchange
// shows its message, and exceptions raised inside the write command.
#include "main_dialog_fixture.h"

#include <functional>
#include <new>
#include <stdexcept>

namespace {

// A device library whose every operation raises what the test gives it.
class ThrowingDevice : public DeviceLibrary {
public:
    std::function<void()> raise;
    RIO_HANDLE Open(const char*) override {
        raise();
        return nullptr;
    }
    int WriteAO(RIO_HANDLE, int, short, short, float) override { return 0; }
    int Close(RIO_HANDLE) override { return 0; }
};

TEST_F(MainDialog, NotificationsFromItsControlsAreDiscardedWhileAnExchangeShowsItsMessage) {
    std::size_t callsWhileShown = 99;
    const INT_PTR result =
        RunDialog(dlg, {[&] {
                            SetText(IDC_EDIT_BAUD_RATE, L"abc");
                            catcher.whileShown = [&](HWND) {
                                // The write button's click, as the button itself reports it.
                                ::SendMessageW(dlg.m_hWnd, WM_COMMAND,
                                               MAKEWPARAM(IDC_BUTTON_WRITE_AO, BN_CLICKED),
                                               reinterpret_cast<LPARAM>(Item(IDC_BUTTON_WRITE_AO)));
                                callsWhileShown = device.calls.size();
                            };
                            PressKey(VK_RETURN); // OK: the baud rate is refused
                        },
                        [&] {
                            ExpectOneBox(L"Please enter a positive integer.");
                            EXPECT_EQ(callsWhileShown, 0u);
                            // After the exchange the same click runs the write, once the
                            // baud rate passes.
                            catcher.whileShown = nullptr;
                            catcher.boxes.clear();
                            SetText(IDC_EDIT_BAUD_RATE, L"9600");
                            ClickOn(IDC_BUTTON_WRITE_AO);
                        },
                        [&] {
                            EXPECT_TRUE(catcher.boxes.empty());
                            ExpectWrite("COM2:,9600,N,8,1", 0x1003, 3, 4, 0.0f);
                            PressKey(VK_ESCAPE);
                        }});
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(MainDialog, AnExceptionInTheWriteIsReportedByItsKindAndTheDialogGoesOn) {
    struct Case {
        std::function<void()> raise;
        const wchar_t* text; // nullptr: already reported, no box
        bool stopSign;
    } const cases[] = {
        {[] { throw std::bad_alloc(); }, L"Out of memory.", false},
        {[] { throw CResourceException(); }, L"A required resource was unavailable.", true},
        {[] { throw CNotSupportedException(); }, L"An unsupported operation was attempted.", true},
        {[] { throw std::runtime_error("x"); }, L"Internal application error.", true},
        {[] { throw CUserException(); }, nullptr, false},
    };
    ThrowingDevice throwing;
    UseTestDevice(throwing);
    const INT_PTR result = RunDialog(
        dlg, {[&] {
                  HWND button = Item(IDC_BUTTON_WRITE_AO);
                  for (const Case& c : cases) {
                      catcher.boxes.clear();
                      throwing.raise = c.raise;
                      const LRESULT answer = ::SendMessageW(
                          dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_BUTTON_WRITE_AO, BN_CLICKED),
                          reinterpret_cast<LPARAM>(button));
                      EXPECT_EQ(answer, 1); // a command counts as carried out
                      if (c.text == nullptr) {
                          EXPECT_TRUE(catcher.boxes.empty());
                          continue;
                      }
                      ASSERT_EQ(catcher.boxes.size(), 1u) << std::wstring(c.text);
                      EXPECT_EQ(catcher.boxes[0].text, c.text);
                      EXPECT_EQ(catcher.boxes[0].caption, L"dialog_tests");
                      EXPECT_EQ(catcher.boxes[0].icon, c.stopSign
                                                           ? MessageBoxCatcher::StopIcon()
                                                           : MessageBoxCatcher::ExclamationIcon());
                  }
                  // The same command from no control: a failure without words of its own is told as
                  // a failed command.
                  catcher.boxes.clear();
                  throwing.raise = [] { throw std::runtime_error("x"); };
                  EXPECT_EQ(::SendMessageW(dlg.m_hWnd, WM_COMMAND, IDC_BUTTON_WRITE_AO, 0), 1);
                  ASSERT_EQ(catcher.boxes.size(), 1u);
                  EXPECT_EQ(catcher.boxes[0].text, L"Command failed.");

                  // The dialog goes on: the next press writes.
                  UseTestDevice(device);
                  ClickOn(IDC_BUTTON_WRITE_AO);
              },
              [&] {
                  ExpectWrite("COM2:,115200,N,8,1", 0x1003, 3, 4, 0.0f);
                  PressKey(VK_ESCAPE);
              }});
    EXPECT_EQ(result, IDCANCEL);
}

} // namespace
