// Tests of CDialog and the data exchange on the framework tests' own dialogs: failures of the
// start, failures inside an exchange, the notification lockout, rewriting only changed texts,
// the caption OK button, the help request, exceptions in handlers and WM_QUIT.
#include "caption_ok_button.h"
#include "dialog_driver.h"
#include "framework.h"
#include "message_box_catcher.h"
#include "recording_app.h"
#include "test_dialog.h"
#include "test_dialogs.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace {

// The application object is shared by all these tests, while gtest builds a new fixture, and with
// it a new dialog, for each one. So what a test leaves in app has to be cleared in SetUp, but the
// dialog's hooks and members start fresh.
class FrameworkDialog : public testing::Test {
protected:
    void SetUp() override {
        app.Reset();
        app.showReal = false;
    }
    RecordingApp& app = TheTestApp();
    TestDialog dialog{IDD_CAPTION_OK};

    // Looks the control up through the live window, so it is for use inside the steps given to
    // RunDialog, not before the dialog opens or after it ends.
    HWND Item(int id) const { return dialog.GetDlgItem(id); }
    // The notification is sent, not posted, so the handler has run by the time this returns and
    // the click count can be read at once. The control's handle in lParam is what marks the
    // command as coming from a control; the lockout test depends on that.
    void Click() const {
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TEST_BUTTON, BN_CLICKED),
                       reinterpret_cast<LPARAM>(Item(IDC_TEST_BUTTON)));
    }
};

// With no template there is no window, so the start steps must not run and DoModal has to give -1
// without telling the user anything.
TEST_F(FrameworkDialog, AMissingTemplateGivesMinusOneAtOnce) {
    TestDialog missing(IDD_MISSING);
    EXPECT_EQ(missing.DoModal(), -1);
    EXPECT_FALSE(missing.initRan);
    EXPECT_TRUE(app.boxes.empty());
}

TEST_F(FrameworkDialog, RefusedInitDataEndsTheDialogWithMinusOneAfterItsOwnStartSteps) {
    TestDialog bad(IDD_BAD_INIT);
    // Makes the dialog the main window so that the test can see the pointer being cleared when the
    // window goes. The dialog is a local, so a pointer left behind would outlive it.
    app.m_pMainWnd = &bad;
    EXPECT_EQ(bad.DoModal(), -1);
    EXPECT_TRUE(bad.initRan); // the dialog's own start steps still ran
    EXPECT_FALSE(::IsWindow(bad.windowAtInit));
    EXPECT_EQ(bad.m_hWnd, nullptr);
    EXPECT_EQ(app.m_pMainWnd, nullptr); // cleared when its window went
    EXPECT_TRUE(app.boxes.empty());
}

// Each case's function runs inside UpdateData and fails there. The exception must not leave
// UpdateData: it becomes one message box and a FALSE result. Unlike a refused field, such a
// failure belongs to no control the user could correct, so the focus has to stay on the second
// edit, where the step puts it.
TEST_F(FrameworkDialog, ExchangeFailuresAreToldInTheirOwnWordsAndLeaveTheFocus) {
    struct Case {
        std::function<void(CDataExchange*)> exchange;
        const wchar_t* text;
    } const cases[] = {
        {[](CDataExchange* pDX) {
             CString text;
             DDX_Text(pDX, 999, text);
         },
         L"An unsupported operation was attempted."},
        {[](CDataExchange* pDX) {
             CComboBox missing;
             DDX_Control(pDX, 999, missing);
         },
         L"An unsupported operation was attempted."},
        {[](CDataExchange*) { throw std::bad_alloc(); }, L"Out of memory."},
        {[](CDataExchange*) { throw std::logic_error("x"); }, L"Internal application error."},
    };
    // The steps in the braces run while the dialog is open. The one here ends by pressing Escape,
    // so IDCANCEL shows that the dialog survived all the failures and closed in the ordinary way.
    const INT_PTR result =
        RunDialog(dialog, {[&] {
                      ::SetFocus(Item(IDC_TEST_EDIT2));
                      for (const Case& c : cases) {
                          // Boxes add up in the app, so without this the check for exactly one box
                          // would fail from the second case on.
                          app.boxes.clear();
                          dialog.exchange = c.exchange;
                          EXPECT_FALSE(dialog.UpdateData(TRUE));
                          ASSERT_EQ(app.boxes.size(), 1u);
                          EXPECT_EQ(app.boxes[0].text, c.text);
                          EXPECT_EQ(app.boxes[0].type, UINT(MB_OK | MB_ICONEXCLAMATION));
                          EXPECT_EQ(FocusedControlId(dialog.m_hWnd), IDC_TEST_EDIT2);
                      }
                      // The last case's function throws whenever it is called; taking it away
                      // means that nothing later in the dialog's life can set it off again.
                      dialog.exchange = nullptr;
                      PressKey(VK_ESCAPE);
                  }});
    EXPECT_EQ(result, IDCANCEL);
}

// The fields are exchanged in the order of the calls. "12abc" in the first is no integer, so the
// exchange stops there by an exception, and the valid "7" in the second does not reach its
// variable, which keeps 2. The focus starts on the second edit so that its move to the refused one
// can be seen.
TEST_F(FrameworkDialog, ARefusedFieldIsFocusedAndSelectedAndStopsTheExchange) {
    short first = 1;
    short second = 2;
    dialog.exchange = [&](CDataExchange* pDX) {
        DDX_Text(pDX, IDC_TEST_EDIT, first);
        DDX_Text(pDX, IDC_TEST_EDIT2, second);
    };
    const INT_PTR result =
        RunDialog(dialog, {[&] {
                      ::SetWindowTextW(Item(IDC_TEST_EDIT), L"12abc");
                      ::SetWindowTextW(Item(IDC_TEST_EDIT2), L"7");
                      ::SetFocus(Item(IDC_TEST_EDIT2));
                      ::SendMessageW(Item(IDC_TEST_EDIT), EM_SETSEL, 1, 2);
                      EXPECT_FALSE(dialog.UpdateData(TRUE));
                      ASSERT_EQ(app.boxes.size(), 1u);
                      EXPECT_EQ(app.boxes[0].text, L"Please enter an integer.");
                      EXPECT_EQ(app.boxes[0].type, UINT(MB_OK));
                      EXPECT_EQ(FocusedControlId(dialog.m_hWnd), IDC_TEST_EDIT);
                      // "12abc" has five characters, so 0 to 5 is the whole text. The selection
                      // was set to 1 to 2 beforehand, so this result has to come from the refusal.
                      EXPECT_EQ(EditSelection(Item(IDC_TEST_EDIT)), std::make_pair(0, 5));
                      EXPECT_EQ(first, 1);  // refused: unchanged
                      EXPECT_EQ(second, 2); // after the refused field: never read
                      PressKey(VK_ESCAPE);
                  }});
    EXPECT_EQ(result, IDCANCEL);
}

// Clicks made during an exchange must not reach the button's handler. Three things are checked: an
// inner exchange does not lift the outer one's lockout when it ends, commands without a control
// handle still pass, and an exchange that ends by an exception releases the lockout too.
TEST_F(FrameworkDialog, ControlNotificationsAreLockedOutForTheWholeExchange) {
    int clicks = 0;
    dialog.onButton = [&] { ++clicks; };
    const INT_PTR result = RunDialog(
        dialog, {[&] {
            // The counters start at -1, so an exchange function that was not called at all fails
            // the checks for 0 instead of passing them.
            int duringOuter = -1;
            int duringInner = -1;
            int afterInner = -1;
            int fromNoControl = -1;
            // The same function serves both the outer and the inner exchange. This flag tells them
            // apart, and without it the function would call UpdateData without end.
            bool nested = false;
            dialog.exchange = [&](CDataExchange*) {
                if (!nested) {
                    nested = true;
                    dialog.UpdateData(FALSE); // an exchange inside an exchange
                    // Holds the click count before the click at first, then the difference. If the
                    // inner exchange had simply switched the lockout off when it ended, the
                    // difference would be 1.
                    afterInner = clicks;
                    Click();
                    afterInner = clicks - afterInner;
                    return;
                }
                duringInner = clicks;
                Click();
                duringInner = clicks - duringInner;
            };
            dialog.UpdateData(TRUE);
            EXPECT_EQ(duringInner, 0);
            EXPECT_EQ(afterInner, 0); // the outer exchange's lockout was put back
            // Commands that no control sent are not notifications: they pass.
            dialog.exchange = [&](CDataExchange*) {
                // Here the variable is just the count before the command. The command has 0 for
                // its lParam, so it names no control and raises the count by one even during the
                // exchange.
                duringOuter = clicks;
                ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDC_TEST_BUTTON, 0);
                fromNoControl = clicks - duringOuter;
            };
            dialog.UpdateData(TRUE);
            EXPECT_EQ(fromNoControl, 1);
            // A refused field ends the exchange with an exception: the lockout ends with it.
            short value = 0;
            ::SetWindowTextW(Item(IDC_TEST_EDIT), L"x");
            dialog.exchange = [&](CDataExchange* pDX) { DDX_Text(pDX, IDC_TEST_EDIT, value); };
            EXPECT_FALSE(dialog.UpdateData(TRUE));
            // The function refers to value, a local of this step, so it must not stay in the
            // dialog after the step has returned.
            dialog.exchange = nullptr;
            // Earlier commands have already raised the count, so the click after the failed
            // exchange is measured as a difference.
            const int before = clicks;
            Click();
            EXPECT_EQ(clicks - before, 1);
            PressKey(VK_ESCAPE);
        }});
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(FrameworkDialog, AnExchangeToTheControlsRewritesOnlyTextsThatDiffer) {
    CString text;
    dialog.exchange = [&](CDataExchange* pDX) { DDX_Text(pDX, IDC_TEST_EDIT, text); };
    const INT_PTR result = RunDialog(
        dialog, {[&] {
            HWND edit = Item(IDC_TEST_EDIT);
            // Tells whether UpdateData(FALSE) wrote to the edit, using its modified flag as the
            // tracer: the flag is set by hand after the shown text, and if it is still set after
            // the exchange, the text was left alone. Either way the edit has to end up showing the
            // member's text.
            auto rewritten = [&](const std::wstring& shown, const std::wstring& member) {
                ::SetWindowTextW(edit, shown.c_str());
                ::SendMessageW(edit, EM_SETMODIFY, TRUE, 0); // setting the text clears the flag
                text = member.c_str();
                dialog.UpdateData(FALSE);
                EXPECT_EQ(ControlText(edit), member);
                return ::SendMessageW(edit, EM_GETMODIFY, 0, 0) == 0;
            };
            // The texts are compared, not the numbers they stand for: "03" over "03" is left
            // alone, while "3" over "03" is written although both mean three.
            EXPECT_FALSE(rewritten(L"03", L"03"));
            EXPECT_TRUE(rewritten(L"03", L"3"));
            EXPECT_TRUE(rewritten(std::wstring(300, L'a'), std::wstring(300, L'a'))); // 256 or more
            // The first 255 characters are the same in both, so a comparison that looked no
            // further than those would wrongly leave the longer text standing.
            EXPECT_TRUE(rewritten(std::wstring(300, L'a'), std::wstring(255, L'a')));
            PressKey(VK_ESCAPE);
        }});
    EXPECT_EQ(result, IDCANCEL);
}

// Here "System" is Wine's raster face and the shell face its scalable Tahoma, as on desktop
// Windows: the dialog is drawn in the shell face and keeps the size 8-point System gives it at
// 96 DPI (base units 8 x 16), times the screen's DPI / 96.
TEST_F(FrameworkDialog, ARasterSystemFaceBecomesTheShellFaceInTheLayoutOfSystem) {
    const INT_PTR result =
        RunDialog(dialog, {[&] {
                      // WM_GETFONT gives the font the dialog really uses, and GetObjectW the face
                      // name it was asked for with.
                      LOGFONTW description = {};
                      auto font =
                          reinterpret_cast<HFONT>(::SendMessageW(dialog.m_hWnd, WM_GETFONT, 0, 0));
                      ASSERT_NE(::GetObjectW(font, sizeof description, &description), 0);
                      EXPECT_STREQ(description.lfFaceName, L"MS Shell Dlg 2");
                      HDC screen = ::GetDC(nullptr);
                      const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
                      ::ReleaseDC(nullptr, screen);
                      // The template is 200 x 80 units; a unit is a quarter of the base width and
                      // an eighth of its height. The units round to whole ones on the way.
                      RECT client;
                      ::GetClientRect(dialog.m_hWnd, &client);
                      // At 96 DPI this is 200 * 8 / 4 = 400 pixels wide and 80 * 16 / 8 = 160
                      // high; at 120 DPI it is 500 by 200. The tolerance of 2 pixels takes up the
                      // rounding.
                      EXPECT_NEAR(client.right, 200 * 8 * dpi / 96 / 4, 2);
                      EXPECT_NEAR(client.bottom, 80 * 16 * dpi / 96 / 8, 2);
                      PressKey(VK_ESCAPE);
                  }});
    EXPECT_EQ(result, IDCANCEL);
}

// The button is the framework's own, made of hit testing and mouse messages. The first step checks
// its area and a press that is released elsewhere; the second clicks it properly, which is what
// ends the dialog with IDOK.
TEST_F(FrameworkDialog, TheCaptionOkButtonSitsLeftOfTheCloseButtonAndSendsOk) {
    const INT_PTR result = RunDialog(
        dialog, {[&] {
                     HWND window = dialog.m_hWnd;
                     // The window itself must not carry the extended style, even though the dialog
                     // has the button.
                     EXPECT_EQ(::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_CAPTIONOKBTN, 0);
                     RECT frame;
                     ::GetWindowRect(window, &frame);
                     // The rectangle is relative to the window's top left corner, while
                     // WM_NCHITTEST takes screen coordinates, so the frame's left and top are
                     // added wherever a point is tested.
                     const RECT button = CaptionOkButton::ButtonRect(window);
                     const LONG y = frame.top + (button.top + button.bottom) / 2;
                     auto hit = [&](LONG x) {
                         return ::SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y));
                     };
                     const LONG centre = frame.left + (button.left + button.right) / 2;
                     EXPECT_EQ(hit(centre), CaptionOkButton::kHitCode);
                     // On each of its rows the area ends exactly where the close button
                     // begins: its last pixel is the button's, the next the close button's.
                     ASSERT_LT(button.top, button.bottom);
                     // The right edge of a RECT lies outside it, so right - 1 is the button's last
                     // pixel and right the first of the close button. Checking all rows finds a
                     // gap or an overlap that the middle row alone would not show.
                     for (LONG row = button.top; row < button.bottom; ++row) {
                         SCOPED_TRACE(testing::Message() << "row " << row);
                         const auto at = [&](LONG x) {
                             return MAKELPARAM(frame.left + x, frame.top + row);
                         };
                         auto hitAt = [&](LONG x) {
                             return ::SendMessageW(window, WM_NCHITTEST, 0, at(x));
                         };
                         // The system's own answer, without the button.
                         auto systemHitAt = [&](LONG x) {
                             return ::DefWindowProcW(window, WM_NCHITTEST, 0, at(x));
                         };
                         EXPECT_EQ(hitAt(button.left - 1), HTCAPTION);
                         EXPECT_EQ(hitAt(button.left), CaptionOkButton::kHitCode);
                         EXPECT_EQ(hitAt(button.right - 1), CaptionOkButton::kHitCode);
                         // Asks the system's own hit test about the button's last pixel: if that
                         // were part of the close button, the caption button would be covering it.
                         EXPECT_NE(systemHitAt(button.right - 1), HTCLOSE);
                         EXPECT_EQ(hitAt(button.right), HTCLOSE);
                     }
                     // Pressed, then released away from it: nothing.
                     ::PostMessageW(window, WM_NCLBUTTONDOWN, CaptionOkButton::kHitCode,
                                    MAKELPARAM(centre, y));
                     ::PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
                 },
                 [&] {
                     // Being here at all shows that the press released elsewhere did not close the
                     // dialog. The mouse capture must be gone as well, or the window would go on
                     // receiving the mouse after the button was let go.
                     EXPECT_NE(::GetCapture(), dialog.m_hWnd);
                     RECT frame;
                     ::GetWindowRect(dialog.m_hWnd, &frame);
                     const RECT button = CaptionOkButton::ButtonRect(dialog.m_hWnd);
                     SendClickAt({frame.left + (button.left + button.right) / 2,
                                  frame.top + (button.top + button.bottom) / 2});
                 }});
    EXPECT_EQ(result, IDOK);
}

// The dialog's window answers WM_GETTITLEBARINFOEX, which Wine leaves unanswered, as desktop
// Windows does: here with a close button 46 pixels wide and the caption's full height.
WNDPROC g_dialogProc = nullptr;
// In screen coordinates, as the message reports them. The test fills it in before it installs the
// procedure below, which hands it out.
RECT g_reportedClose = {};

// Stands in front of the dialog's own procedure, answers the one message and passes on all others,
// so the framework's hit testing still runs.
LRESULT CALLBACK ReportingTitleBar(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_GETTITLEBARINFOEX)
        return ::CallWindowProcW(g_dialogProc, window, message, wParam, lParam);
    auto* info = reinterpret_cast<TITLEBARINFOEX*>(lParam);
    // The arrays have CCHILDREN_TITLEBAR + 1 entries, hence the <=. Entry 5 is the close button;
    // it is marked invisible here with the others and made visible again just after.
    for (int i = 2; i <= CCHILDREN_TITLEBAR; ++i)
        info->rgstate[i] = STATE_SYSTEM_INVISIBLE;
    info->rgstate[5] = 0; // only the close button
    info->rgrect[5] = g_reportedClose;
    return 0;
}

TEST_F(FrameworkDialog, TheCaptionOkButtonEndsWhereTheReportedCloseButtonBegins) {
    const INT_PTR result = RunDialog(
        dialog, {[&] {
            HWND window = dialog.m_hWnd;
            RECT frame;
            ::GetWindowRect(window, &frame);
            // The close button is 46 pixels wide and ends 3 pixels inside the frame: with
            // frame.right at 500 it reaches from 451 to 497, and the caption button's right edge
            // is expected at 451.
            g_reportedClose = {frame.right - 3 - 46, frame.top + 1, frame.right - 3,
                               frame.top + 1 + ::GetSystemMetrics(SM_CYCAPTION)};
            // The original procedure is kept for forwarding and is put back before Escape is
            // pressed, so the dialog closes without the replacement in the way.
            g_dialogProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
                window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ReportingTitleBar)));
            const RECT button = CaptionOkButton::ButtonRect(window);
            EXPECT_EQ(frame.left + button.right, g_reportedClose.left);
            EXPECT_EQ(frame.top + button.top, g_reportedClose.top);
            EXPECT_EQ(frame.top + button.bottom, g_reportedClose.bottom);
            const LONG y = (g_reportedClose.top + g_reportedClose.bottom) / 2;
            auto hit = [&](LONG x) {
                return ::SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y));
            };
            EXPECT_EQ(hit(g_reportedClose.left - 1), CaptionOkButton::kHitCode);
            // The replacement changes what is reported, not how the system itself hit tests, so
            // HTCLOSE cannot be counted on here; the test just asks that the caption button has
            // ended.
            EXPECT_NE(hit(g_reportedClose.left), CaptionOkButton::kHitCode);
            ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_dialogProc));
            PressKey(VK_ESCAPE);
        }});
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(FrameworkDialog, WithoutTheStyleThereIsNoCaptionOkButton) {
    TestDialog plain(IDD_PLAIN);
    const INT_PTR result = RunDialog(
        plain, {[&] {
            RECT frame;
            ::GetWindowRect(plain.m_hWnd, &frame);
            // ButtonRect gives the place the button would have even in a dialog without one, so
            // the test can show that this spot is plain caption there.
            const RECT button = CaptionOkButton::ButtonRect(plain.m_hWnd);
            const POINT centre = {frame.left + (button.left + button.right) / 2,
                                  frame.top + (button.top + button.bottom) / 2};
            EXPECT_EQ(::SendMessageW(plain.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(centre.x, centre.y)),
                      HTCAPTION);
            PressKey(VK_ESCAPE);
        }});
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(FrameworkDialog, F1SendsTheHelpCommandToTheMainWindowUnlessAModifierIsDown) {
    // The help command goes to the main window, so the dialog has to be that for the app to count
    // it.
    app.m_pMainWnd = &dialog;
    const INT_PTR result = RunDialog(
        dialog,
        {[&] {
             ::SetFocus(Item(IDC_TEST_EDIT));
             // The key goes in as input and is handled by the dialog's message loop, so its effect
             // is checked in the next step, not in this one.
             SendKeyInput(VK_F1);
         },
         [&] {
             EXPECT_EQ(app.helpCommands, 1);
             // With Shift down the request is dropped.
             BYTE keys[256];
             ::GetKeyboardState(keys);
             // The high bit marks a key as down in the thread's keyboard state. Shift is set there
             // and WM_HELP sent directly, so the state still holds when the request is handled; it
             // is taken back before Escape is pressed.
             keys[VK_SHIFT] = 0x80;
             ::SetKeyboardState(keys);
             HELPINFO info = {sizeof info, HELPINFO_WINDOW, IDC_TEST_EDIT, Item(IDC_TEST_EDIT),
                              0,           {0, 0}};
             ::SendMessageW(dialog.m_hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
             keys[VK_SHIFT] = 0;
             ::SetKeyboardState(keys);
             EXPECT_EQ(app.helpCommands, 1);
             PressKey(VK_ESCAPE);
         }});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(app.boxes.empty());
}

// Neither the start nor a command handler may let an exception end the dialog. The texts differ by
// origin: a control's notification gives "Internal application error.", a command without a
// control "Command failed."
TEST_F(FrameworkDialog, AnExceptionInAHandlerIsReportedAndTheDialogGoesOn) {
    dialog.onInit = [] { throw std::runtime_error("start"); };
    dialog.onButton = [] { throw std::runtime_error("click"); };
    const INT_PTR result =
        RunDialog(dialog, {[&] {
                      // The throw in onInit was reported before this first step, and the dialog
                      // opened all the same.
                      ASSERT_EQ(app.boxes.size(), 1u); // from the start
                      EXPECT_EQ(app.boxes[0].text, L"Internal application error.");
                      EXPECT_EQ(app.boxes[0].type, UINT(MB_OK | MB_ICONSTOP));
                      app.boxes.clear();
                      const LRESULT fromControl = ::SendMessageW(
                          dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TEST_BUTTON, BN_CLICKED),
                          reinterpret_cast<LPARAM>(Item(IDC_TEST_BUTTON)));
                      const LRESULT fromNoControl =
                          ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDC_TEST_BUTTON, 0);
                      // A result of 1 means that the command counts as handled although its
                      // handler threw.
                      EXPECT_EQ(fromControl, 1);
                      EXPECT_EQ(fromNoControl, 1);
                      ASSERT_EQ(app.boxes.size(), 2u);
                      EXPECT_EQ(app.boxes[0].text, L"Internal application error.");
                      EXPECT_EQ(app.boxes[1].text, L"Command failed.");
                      PressKey(VK_ESCAPE);
                  }});
    EXPECT_EQ(result, IDCANCEL);
}

// DestroyWindow skips the usual way of ending a dialog, so no button result exists and the modal
// loop has to notice that its window is gone.
TEST_F(FrameworkDialog, AWindowDestroyedFromElsewhereEndsTheLoopWithMinusOne) {
    app.m_pMainWnd = &dialog;
    // Keeps the handle for the check after the end, when dialog.m_hWnd is null.
    HWND window = nullptr;
    const INT_PTR result = RunDialog(dialog, {[&] {
                                         window = dialog.m_hWnd;
                                         ::DestroyWindow(window);
                                     }});
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_TRUE(app.boxes.empty());
}

TEST_F(FrameworkDialog, QuitEndsTheLoopWithMinusOneAndIsLeftForTheNextLoop) {
    const INT_PTR result = RunDialog(dialog, {[] { ::PostQuitMessage(7); }});
    EXPECT_EQ(result, -1);
    MSG msg;
    // Leaving the loop must not use up WM_QUIT, as an outer loop needs it to end too. PM_REMOVE
    // also takes it off the queue here, where it would otherwise end the next test's dialog; 7 is
    // the exit code posted above.
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

} // namespace
