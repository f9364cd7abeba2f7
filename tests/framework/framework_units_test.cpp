// Tests of the framework's parts that need no running dialog: the application title, the
// centring arithmetic, the message box form, the string table, the report of a caught
// failure, the common controls and their loading from the system folder, dialog templates and
// dialog-init data.
#include "centring.h"
#include "common_controls.h"
#include "dialog_driver.h"
#include "dialog_resources.h"
#include "framework.h"
#include "message_box_catcher.h"
#include "recording_app.h"
#include "system_library.h"
#include "test_dialog.h"
#include "test_dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwctype>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(ApplicationTitle, IsTheFileNameWithoutItsLastExtensionInItsOwnCase) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"\\Windows\\wrenfold.exe", L"wrenfold"},
        {L"C:\\Program Files\\RemoteAO\\Test.Unit.EXE", L"Test.Unit"},
        {L"Z:/work/build/RemoteAO.exe", L"RemoteAO"},
        {L"C:RemoteAO.exe", L"RemoteAO"},
        {L"C:\\dir.with.dots\\NoExtension", L"NoExtension"},
        {L"plain", L"plain"},
        {L"C:\\x\\.hidden", L""},
        {L"C:\\x\\trailing.", L"trailing"},
    };
    for (const auto& [path, title] : cases)
        EXPECT_EQ(ExecutableTitle(path), title) << path;
}

TEST(Centring, CentresOnTheScreenAndKeepsTheLeftAndTopEdgesOnIt) {
    const RECT screen = {0, 0, 640, 480};
    struct Case {
        SIZE size;
        POINT origin;
    } const cases[] = {
        {{300, 200}, {170, 140}}, {{301, 201}, {170, 140}}, // each half truncates: 320 - 150
        {{700, 500}, {0, 0}}, // wider than the screen: left edge on it, right edge past it
        {{640, 480}, {0, 0}},     {{1, 1}, {320, 240}},
    };
    for (const Case& c : cases) {
        const POINT origin = CenteredOrigin(screen, screen, c.size);
        EXPECT_EQ(origin.x, c.origin.x) << c.size.cx;
        EXPECT_EQ(origin.y, c.origin.y) << c.size.cy;
    }
    // Centred on a window near the screen's right edge: moved back onto the screen.
    const POINT moved = CenteredOrigin({500, 0, 640, 100}, screen, {300, 50});
    EXPECT_EQ(moved.x, 340);
    EXPECT_EQ(moved.y, 25);
}

TEST(MessageBoxForm, ExclamationUnlessAnIconIsNamedAndAlwaysForeground) {
    EXPECT_EQ(MessageBoxStyle(MB_OK), UINT(MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND));
    EXPECT_EQ(MessageBoxStyle(MB_OK | MB_ICONSTOP), UINT(MB_OK | MB_ICONSTOP | MB_SETFOREGROUND));
    EXPECT_EQ(MessageBoxStyle(MB_OK | MB_ICONINFORMATION),
              UINT(MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND));
}

TEST(StringTable, HoldsTheFrameworksWordsAndNoTitleString) {
    const std::pair<UINT, const wchar_t*> strings[] = {
        {61704, L"Internal application error."},
        {61712, L"Please enter an integer."},
        {61713, L"Please enter a number."},
        {61719, L"Please enter a positive integer."},
        {FW_IDS_COMMAND_FAILED, L"Command failed."},
        {FW_IDS_OUT_OF_MEMORY, L"Out of memory."},
        {FW_IDS_RESOURCE_UNAVAILABLE, L"A required resource was unavailable."},
        {FW_IDS_NOT_SUPPORTED, L"An unsupported operation was attempted."},
    };
    for (const auto& [id, text] : strings) {
        CString loaded;
        EXPECT_TRUE(loaded.LoadString(id)) << id;
        EXPECT_EQ(loaded, text) << id;
    }
    CString title;
    EXPECT_FALSE(title.LoadString(0xE000));
}

TEST(StringTable, ATitleComesFromTheExecutablesName) {
    TheTestApp().Reset();
    EXPECT_STREQ(TheTestApp().m_pszAppName, L"framework_tests");
}

struct FailureCase {
    std::function<void()> raise;
    const wchar_t* text; // nullptr: no box
    UINT icon;
};

std::exception_ptr Raised(const std::function<void()>& raise) {
    try {
        raise();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

TEST(ProcessWndProcException, ReportsEachFailureByItsTableAndAnswersTheMessage) {
    const FailureCase cases[] = {
        {[] { throw std::bad_alloc(); }, L"Out of memory.", MB_ICONEXCLAMATION},
        {[] { throw CUserException(); }, nullptr, 0},
        {[] { throw CResourceException(); }, L"A required resource was unavailable.", MB_ICONSTOP},
        {[] { throw CNotSupportedException(); }, L"An unsupported operation was attempted.",
         MB_ICONSTOP},
        {[] { throw std::runtime_error("x"); }, L"Internal application error.", MB_ICONSTOP},
        {[] { throw 42; }, L"Internal application error.", MB_ICONSTOP},
    };
    RecordingApp& app = TheTestApp();
    for (const FailureCase& c : cases) {
        const std::exception_ptr failure = Raised(c.raise);
        // A message that is no command, a command from a control, and one that no control sent.
        const MSG messages[] = {{nullptr, WM_INITDIALOG, 0, 0, 0, {}},
                                {nullptr, WM_COMMAND, 1008, 0x1234, 0, {}},
                                {nullptr, WM_COMMAND, 1008, 0, 0, {}}};
        const LRESULT answers[] = {0, 1, 1};
        for (int m = 0; m < 3; ++m) {
            app.Reset();
            app.showReal = false;
            EXPECT_EQ(app.ProcessWndProcException(failure, &messages[m]), answers[m]);
            if (c.text == nullptr) {
                EXPECT_TRUE(app.boxes.empty());
                continue;
            }
            ASSERT_EQ(app.boxes.size(), 1u);
            const bool commandFailed = m == 2 && c.icon == MB_ICONSTOP &&
                                       std::wstring(c.text) == L"Internal application error.";
            EXPECT_EQ(app.boxes[0].text, commandFailed ? L"Command failed." : c.text);
            EXPECT_EQ(app.boxes[0].type, MB_OK | c.icon);
        }
    }
}

TEST(ProcessWndProcException, CreationFailsAndPaintingCountsAsDoneWithoutABox) {
    RecordingApp& app = TheTestApp();
    app.Reset();
    app.showReal = false;
    const std::exception_ptr failure = Raised([] { throw std::runtime_error("x"); });
    const MSG create = {nullptr, WM_CREATE, 0, 0, 0, {}};
    EXPECT_EQ(app.ProcessWndProcException(failure, &create), -1);

    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                    nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ::InvalidateRect(window, nullptr, FALSE);
    const MSG paint = {window, WM_PAINT, 0, 0, 0, {}};
    EXPECT_EQ(app.ProcessWndProcException(failure, &paint), 0);
    EXPECT_FALSE(::GetUpdateRect(window, nullptr, FALSE));
    ::DestroyWindow(window);
    EXPECT_TRUE(app.boxes.empty());
}

TEST(ProcessWndProcException, ShowsARealBoxWithTheStopSign) {
    RecordingApp& app = TheTestApp();
    app.Reset();
    MessageBoxCatcher catcher;
    const MSG command = {nullptr, WM_COMMAND, 1008, 0, 0, {}};
    app.ProcessWndProcException(Raised([] { throw std::runtime_error("x"); }), &command);
    ASSERT_EQ(catcher.boxes.size(), 1u);
    EXPECT_EQ(catcher.boxes[0].text, L"Command failed.");
    EXPECT_EQ(catcher.boxes[0].caption, L"framework_tests");
    EXPECT_EQ(catcher.boxes[0].icon, MessageBoxCatcher::StopIcon());
    EXPECT_EQ(catcher.boxes[0].buttons, std::vector<int>{IDOK});
}

TEST(CommonControls, TheLibraryIsFoundAndInitialised) {
    EXPECT_TRUE(InitCommonControlsLibrary());
}

// The folder this test program runs from, with a trailing backslash.
std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

bool PlantedLibraryRan() {
    wchar_t mark[16];
    return ::GetEnvironmentVariableW(L"REMOTEAO_PLANTED_COMMCTRL", mark, 16) != 0;
}

// Our own COMMCTRL.DLL, copied into one place where a load by the bare name finds it: the
// program's folder, the working folder or a folder on PATH.
class PlantedCommctrl : public testing::Test {
protected:
    void SetUp() override {
        ::GetCurrentDirectoryW(MAX_PATH, m_oldDirectory);
        m_oldPath.resize(32767);
        m_oldPath.resize(::GetEnvironmentVariableW(L"PATH", m_oldPath.data(), 32767));
        for (const std::wstring& folder : {Work(), OnPath()})
            ::CreateDirectoryW(folder.c_str(), nullptr);
        ::SetCurrentDirectoryW(Work().c_str());
        ::SetEnvironmentVariableW(L"PATH", (OnPath() + L";" + m_oldPath).c_str());
    }
    void TearDown() override {
        Remove();
        ::SetCurrentDirectoryW(m_oldDirectory);
        ::SetEnvironmentVariableW(L"PATH", m_oldPath.c_str());
    }

    static std::wstring Work() { return ProgramFolder() + L"planted-work"; }
    static std::wstring OnPath() { return ProgramFolder() + L"planted-path"; }

    void Plant(const std::wstring& folder) {
        const std::wstring planted = ProgramFolder() + L"planted\\COMMCTRL.dll";
        m_copy = folder + L"\\COMMCTRL.dll";
        ASSERT_TRUE(::CopyFileW(planted.c_str(), m_copy.c_str(), FALSE));
        ::SetEnvironmentVariableW(L"REMOTEAO_PLANTED_COMMCTRL", nullptr);
    }
    void Remove() {
        ::SetEnvironmentVariableW(L"REMOTEAO_PLANTED_COMMCTRL", nullptr);
        if (!m_copy.empty())
            ::DeleteFileW(m_copy.c_str());
        m_copy.clear();
    }

private:
    wchar_t m_oldDirectory[MAX_PATH] = {};
    std::wstring m_oldPath;
    std::wstring m_copy;
};

TEST_F(PlantedCommctrl, IsNeverLoadedTheSystemsLibraryIs) {
    const std::wstring programFolder = ProgramFolder();
    for (const std::wstring& folder :
         {programFolder.substr(0, programFolder.size() - 1), Work(), OnPath()}) {
        SCOPED_TRACE(testing::Message() << "planted in " << folder);
        Plant(folder);
        EXPECT_TRUE(InitCommonControlsLibrary());
        EXPECT_FALSE(PlantedLibraryRan());
        EXPECT_EQ(::GetModuleHandleW(L"COMMCTRL.DLL"), nullptr);
        // The plant is where a load by the bare name finds it.
        HMODULE bare = ::LoadLibraryW(L"COMMCTRL.DLL");
        EXPECT_NE(bare, nullptr);
        EXPECT_TRUE(PlantedLibraryRan());
        if (bare != nullptr)
            ::FreeLibrary(bare);
        Remove();
    }
}

std::wstring Lowered(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(::towlower(c));
    return text;
}

// The fallback where the loader has no system-folder search, which Wine always has: the system
// folder's own COMCTL32.DLL by its full path, and no COMMCTRL.DLL from beside the program.
TEST_F(PlantedCommctrl, ByTheSystemFoldersPathTheSystemsLibraryIsLoadedAndNoOther) {
    wchar_t system[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    ASSERT_GT(length, 0u);
    HMODULE controls = LoadSystemLibraryByPath(L"COMCTL32.DLL");
    ASSERT_NE(controls, nullptr);
    wchar_t loaded[MAX_PATH] = {};
    ::GetModuleFileNameW(controls, loaded, MAX_PATH);
    ::FreeLibrary(controls);
    EXPECT_EQ(Lowered(loaded), Lowered(std::wstring(system, length) + L"\\comctl32.dll"));

    const std::wstring programFolder = ProgramFolder();
    Plant(programFolder.substr(0, programFolder.size() - 1));
    HMODULE planted = LoadSystemLibraryByPath(L"COMMCTRL.DLL");
    EXPECT_EQ(planted, nullptr) << "the system folder has no COMMCTRL.DLL";
    EXPECT_FALSE(PlantedLibraryRan());
    if (planted != nullptr)
        ::FreeLibrary(planted);
}

DWORD ExStyleOf(const DialogTemplate& t, bool extended) {
    return t.words[extended ? 2 : 1];
}

TEST(DialogTemplate, TheCaptionOkStyleIsTakenOffAndRemembered) {
    const HMODULE module = ::GetModuleHandleW(nullptr);
    DialogTemplate standard;
    ASSERT_TRUE(LoadDialogTemplate(module, IDD_CAPTION_OK, SystemFace{}, standard));
    EXPECT_TRUE(standard.captionOkButton);
    EXPECT_EQ(ExStyleOf(standard, false), DWORD(WS_EX_APPWINDOW));
    EXPECT_EQ(standard.words[0], DWORD(0x90C800C0)); // the style stays as it is

    DialogTemplate extended;
    ASSERT_TRUE(LoadDialogTemplate(module, IDD_EXTENDED, SystemFace{}, extended));
    EXPECT_TRUE(extended.captionOkButton);
    EXPECT_EQ(ExStyleOf(extended, true), DWORD(WS_EX_APPWINDOW));

    DialogTemplate plain;
    ASSERT_TRUE(LoadDialogTemplate(module, IDD_PLAIN, SystemFace{}, plain));
    EXPECT_FALSE(plain.captionOkButton);

    DialogTemplate missing;
    EXPECT_FALSE(LoadDialogTemplate(module, IDD_MISSING, SystemFace{}, missing));
}

INT_PTR CALLBACK IdleDialogProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

// A control of a test template: its id and its rectangle in the template's dialog units.
struct TemplateControl {
    int id;
    RECT units; // left, top, right, bottom
};

struct FaceCase {
    UINT id;
    const wchar_t* face; // the face the dialog is drawn with; nullptr: the system font
    bool replaced;       // "System" was replaced, and the units scaled
    LONG weight;         // a standard template gives none
    BYTE italic;
    SIZE size; // the template's, in dialog units
    std::vector<TemplateControl> controls;
};

TEST(DialogTemplate, SystemBecomesTheFaceAskedForAndEveryUnitIsScaled) {
    // Horizontal units times 3/2, vertical ones times 2.
    const SystemFace face = {L"MS Shell Dlg 2", {3, 2}, {2, 1}};
    const FaceCase cases[] = {
        {IDD_CAPTION_OK,
         L"MS Shell Dlg 2",
         true,
         FW_DONTCARE,
         FALSE,
         {200, 80},
         {{IDC_TEST_EDIT, {10, 10, 70, 24}},
          {IDC_TEST_EDIT2, {10, 30, 70, 44}},
          {IDC_TEST_BUTTON, {10, 50, 70, 64}}}},
        {IDD_SYSTEM_EXTENDED,
         L"MS Shell Dlg 2",
         true,
         FW_BOLD,
         TRUE,
         {120, 64},
         {{IDC_TEST_LABEL, {6, 7, 46, 16}}, {IDC_TEST_EDIT, {50, 5, 110, 19}}}},
        {IDD_OTHER_FACE,
         L"Courier New",
         false,
         FW_DONTCARE,
         FALSE,
         {120, 64},
         {{IDC_TEST_EDIT, {50, 5, 110, 19}}}},
        {IDD_NO_FONT, nullptr, false, 0, FALSE, {120, 64}, {{IDC_TEST_EDIT, {50, 5, 110, 19}}}},
    };
    const HMODULE module = ::GetModuleHandleW(nullptr);
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "template " << c.id);
        DialogTemplate loaded;
        ASSERT_TRUE(LoadDialogTemplate(module, c.id, face, loaded));
        EXPECT_EQ(loaded.faceReplaced, c.replaced);
        HWND window = ::CreateDialogIndirectParamW(
            module, reinterpret_cast<LPCDLGTEMPLATEW>(loaded.words.data()), nullptr, IdleDialogProc,
            0);
        ASSERT_NE(window, nullptr);
        auto font = reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));
        if (c.face == nullptr) {
            EXPECT_EQ(font, nullptr);
        } else {
            LOGFONTW description = {};
            ASSERT_NE(::GetObjectW(font, sizeof description, &description), 0);
            EXPECT_STREQ(description.lfFaceName, c.face);
            EXPECT_EQ(description.lfWeight, c.weight);
            EXPECT_EQ(description.lfItalic, c.italic);
        }
        // Each unit as the template says it, scaled where the face was replaced, then mapped
        // to pixels by the dialog's own base units (rounding may differ by a pixel).
        auto scaled = [&](RECT r) {
            if (c.replaced) {
                r = {::MulDiv(r.left, 3, 2), r.top * 2, ::MulDiv(r.right, 3, 2), r.bottom * 2};
            }
            ::MapDialogRect(window, &r);
            return r;
        };
        auto within1 = [](const RECT& a, const RECT& b) {
            return std::abs(a.left - b.left) <= 1 && std::abs(a.top - b.top) <= 1 &&
                   std::abs(a.right - b.right) <= 1 && std::abs(a.bottom - b.bottom) <= 1;
        };
        RECT client;
        ::GetClientRect(window, &client);
        EXPECT_TRUE(within1(client, scaled({0, 0, c.size.cx, c.size.cy})));
        for (const TemplateControl& control : c.controls) {
            HWND item = ::GetDlgItem(window, control.id);
            ASSERT_NE(item, nullptr) << control.id;
            RECT r;
            ::GetWindowRect(item, &r);
            ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
            const RECT expected = scaled(control.units);
            EXPECT_TRUE(within1(r, expected))
                << control.id << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom
                << " for " << expected.left << "," << expected.top << "," << expected.right << ","
                << expected.bottom;
        }
        ::DestroyWindow(window);
    }
    // The caption OK style still comes off a template whose face was replaced.
    DialogTemplate captionOk;
    ASSERT_TRUE(LoadDialogTemplate(module, IDD_CAPTION_OK, face, captionOk));
    EXPECT_TRUE(captionOk.captionOkButton);
    EXPECT_EQ(ExStyleOf(captionOk, false), DWORD(WS_EX_APPWINDOW));
}

// Each unit scaled to the nearest whole unit, not cut down: at 3/2 across and 5/4 down every
// unit of IDD_ODD_UNITS lands on a half or above. The dialog manager maps each unit (x, y,
// cx, cy) to pixels by itself, so the dialog and its controls are exactly those units' pixels.
TEST(DialogTemplate, OddUnitsAreScaledToTheNearestUnit) {
    const SystemFace face = {L"MS Shell Dlg 2", {3, 5}, {2, 4}};
    const SIZE dialogUnits = {152, 54}; // 101 x 43: 151.5 x 53.75
    const struct Scaled {
        int id;
        RECT units; // x, y, cx, cy
    } controls[] = {
        {IDC_TEST_EDIT, {8, 9, 50, 18}},   // 5, 7, 33, 14: 7.5, 8.75, 49.5, 17.5
        {IDC_TEST_EDIT2, {11, 4, 17, 13}}, // 7, 3, 11, 10: 10.5, 3.75, 16.5, 12.5
    };
    const HMODULE module = ::GetModuleHandleW(nullptr);
    DialogTemplate loaded;
    ASSERT_TRUE(LoadDialogTemplate(module, IDD_ODD_UNITS, face, loaded));
    ASSERT_TRUE(loaded.faceReplaced);
    HWND window = ::CreateDialogIndirectParamW(
        module, reinterpret_cast<LPCDLGTEMPLATEW>(loaded.words.data()), nullptr, IdleDialogProc, 0);
    ASSERT_NE(window, nullptr);
    auto pixels = [&](RECT units) {
        ::MapDialogRect(window, &units);
        return units;
    };
    RECT client;
    ::GetClientRect(window, &client);
    const RECT size = pixels({0, 0, dialogUnits.cx, dialogUnits.cy});
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    for (const Scaled& control : controls) {
        SCOPED_TRACE(testing::Message() << "control " << control.id);
        RECT r;
        ::GetWindowRect(::GetDlgItem(window, control.id), &r);
        ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        const RECT expected = pixels(control.units);
        EXPECT_EQ(r.left, expected.left);
        EXPECT_EQ(r.top, expected.top);
        EXPECT_EQ(r.right - r.left, expected.right);
        EXPECT_EQ(r.bottom - r.top, expected.bottom);
    }
    ::DestroyWindow(window);
}

// Where "System" is replaced (under Wine it is a raster face), the dialog keeps the layout of
// 8-point System at 96 DPI, base units 8 x 16 (two pixels a unit each way), times DPI / 96:
// the face's own base units are measured as the dialog manager takes them, from a font of the
// height it makes for 8 points.
TEST(DialogTemplate, AReplacedSystemKeepsTheLayoutOfEightPointSystem) {
    const SystemFace face = SystemFaceReplacement();
    ASSERT_NE(face.name, nullptr);
    HDC screen = ::GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    const SIZE dpi = {::GetDeviceCaps(screen, LOGPIXELSX), ::GetDeviceCaps(screen, LOGPIXELSY)};
    ::ReleaseDC(nullptr, screen);
    const HMODULE module = ::GetModuleHandleW(nullptr);
    DialogTemplate loaded;
    ASSERT_TRUE(LoadDialogTemplate(module, IDD_ODD_UNITS, face, loaded));
    HWND window = ::CreateDialogIndirectParamW(
        module, reinterpret_cast<LPCDLGTEMPLATEW>(loaded.words.data()), nullptr, IdleDialogProc, 0);
    ASSERT_NE(window, nullptr);
    // Each edge within two pixels: a unit rounded once by the scaling and once to pixels.
    auto nearly = [](LONG pixels, int systemUnits, LONG perInch) {
        return std::abs(pixels - ::MulDiv(2 * systemUnits, perInch, 96)) <= 2;
    };
    RECT client;
    ::GetClientRect(window, &client);
    EXPECT_TRUE(nearly(client.right, 101, dpi.cx)) << client.right << " at " << dpi.cx << " DPI";
    EXPECT_TRUE(nearly(client.bottom, 43, dpi.cy)) << client.bottom << " at " << dpi.cy << " DPI";
    RECT edit;
    ::GetWindowRect(::GetDlgItem(window, IDC_TEST_EDIT), &edit);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&edit), 2);
    EXPECT_TRUE(nearly(edit.left, 5, dpi.cx) && nearly(edit.top, 7, dpi.cy) &&
                nearly(edit.right, 5 + 33, dpi.cx) && nearly(edit.bottom, 7 + 14, dpi.cy))
        << edit.left << "," << edit.top << "," << edit.right << "," << edit.bottom;
    ::DestroyWindow(window);
}

TEST(DialogTemplate, ATemplateCutShortIsRefused) {
    const HMODULE module = ::GetModuleHandleW(nullptr);
    for (const UINT id : {IDD_CUT_CAPTION, IDD_CUT_FACE, IDD_CUT_ITEMS}) {
        for (const SystemFace& face :
             {SystemFace{}, SystemFace{L"MS Shell Dlg 2", {1, 1}, {1, 1}}}) {
            DialogTemplate loaded;
            EXPECT_FALSE(LoadDialogTemplate(module, id, face, loaded)) << id;
        }
    }
}

// Dialog-init records for the test dialog's combo box.
std::vector<BYTE> Records(std::initializer_list<std::vector<WORD>> records, bool end = true) {
    std::vector<BYTE> bytes;
    auto put16 = [&](WORD w) {
        bytes.push_back(LOBYTE(w));
        bytes.push_back(HIBYTE(w));
    };
    for (const std::vector<WORD>& r : records) {
        // control id, message, then the data words: the length is given in bytes.
        put16(r[0]);
        put16(r[1]);
        const DWORD length = static_cast<DWORD>((r.size() - 2) * 2);
        put16(LOWORD(length));
        put16(HIWORD(length));
        for (std::size_t i = 2; i < r.size(); ++i)
            put16(r[i]);
    }
    if (end)
        put16(0);
    return bytes;
}

TEST(DialogInitData, AddsEachItemAndRefusesMalformedData) {
    TheTestApp().Reset();
    TestDialog dialog(IDD_PLAIN);
    std::vector<std::wstring> items;
    const INT_PTR result = RunDialog(
        dialog, {[&] {
            HWND combo = dialog.GetDlgItem(IDC_TEST_COMBO);
            // The template's own data, sorted by the list: "a", "b".
            ASSERT_EQ(::SendMessageW(combo, CB_GETCOUNT, 0, 0), 2);
            wchar_t text[8] = {};
            ::SendMessageW(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
            EXPECT_STREQ(text, L"a");

            const std::vector<BYTE> good = Records({{IDC_TEST_COMBO, 0x403, L'c', 0}});
            EXPECT_TRUE(ExecuteDlgInitData(dialog.m_hWnd, good.data(), DWORD(good.size())));
            EXPECT_EQ(::SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);

            struct Bad {
                const char* what;
                std::vector<BYTE> data;
                DWORD size;
            };
            std::vector<Bad> bad;
            bad.push_back({"no end mark", Records({{IDC_TEST_COMBO, 0x403, L'd', 0}}, false), 0});
            bad.push_back({"text without terminator", Records({{IDC_TEST_COMBO, 0x403, L'e'}}), 0});
            bad.push_back({"missing control", Records({{999, 0x403, L'f', 0}}), 0});
            bad.push_back({"empty", {}, 0});
            bad.push_back({"half a control id", {0x2E}, 0});
            std::vector<BYTE> pastEnd = Records({{IDC_TEST_COMBO, 0x403, L'g', 0}});
            pastEnd[4] = 0x40; // the record claims 64 bytes
            bad.push_back({"data past the end", pastEnd, 0});
            for (Bad& b : bad) {
                const DWORD size = b.size ? b.size : DWORD(b.data.size());
                EXPECT_FALSE(ExecuteDlgInitData(dialog.m_hWnd, b.data.data(), size)) << b.what;
            }
            // An unknown message code is skipped; nothing else changes.
            const LRESULT count = ::SendMessageW(combo, CB_GETCOUNT, 0, 0);
            const std::vector<BYTE> other = Records({{IDC_TEST_COMBO, 0x1234, L'h', 0}});
            EXPECT_TRUE(ExecuteDlgInitData(dialog.m_hWnd, other.data(), DWORD(other.size())));
            EXPECT_EQ(::SendMessageW(combo, CB_GETCOUNT, 0, 0), count);
            PressKey(VK_ESCAPE);
        }});
    EXPECT_EQ(result, IDCANCEL);
}

} // namespace
