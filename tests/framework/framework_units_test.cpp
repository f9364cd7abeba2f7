// Tests of the framework's parts that need no running dialog: the application title, the
// centring arithmetic, the message box form, the string table, the report of a caught
// failure, the common controls and their loading from the system folder.
#include "centring.h"
#include "common_controls.h"
#include "framework.h"
#include "message_box_catcher.h"
#include "recording_app.h"
#include "system_library.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The title starts after the last backslash, slash or colon and ends before the last dot of what
// follows. Only the file name's own dots count, so "dir.with.dots\NoExtension" keeps its whole
// name, and ".hidden", whose only dot comes first, gives an empty title.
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
    // For 301 by 201 the halves are 150 and 100, giving 320 - 150 = 170 and 240 - 100 = 140. For
    // 700 by 500 the sums are 320 - 350 = -30 and 240 - 250 = -10, and both are raised to 0.
    struct Case {
        SIZE size;
        POINT origin;
    } const cases[] = {
        {{300, 200}, {170, 140}}, {{301, 201}, {170, 140}}, // each half truncates: 320 - 150
        {{700, 500}, {0, 0}}, // wider than the screen: left edge on it, right edge past it
        {{640, 480}, {0, 0}},     {{1, 1}, {320, 240}},
    };
    for (const Case& c : cases) {
        // The screen serves both as the area to centre on and as the area to stay inside; the case
        // after the loop passes two different rectangles.
        const POINT origin = CenteredOrigin(screen, screen, c.size);
        EXPECT_EQ(origin.x, c.origin.x) << c.size.cx;
        EXPECT_EQ(origin.y, c.origin.y) << c.size.cy;
    }
    // Centred on a window near the screen's right edge: moved back onto the screen.
    const POINT moved = CenteredOrigin({500, 0, 640, 100}, screen, {300, 50});
    // The window's middle is 570, so the left edge would be 570 - 150 = 420 and the right edge
    // 720, past 640. It is moved left to 640 - 300 = 340. Vertically 50 - 25 = 25 already fits.
    EXPECT_EQ(moved.x, 340);
    EXPECT_EQ(moved.y, 25);
}

// The exclamation icon is a default, added only when the caller's style names no icon, while the
// foreground flag is added in either case. An icon the caller chose must not be mixed with the
// default, since the icon values share the same bits.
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
        // A fresh string for each id, so that text left over from an earlier load cannot satisfy
        // the comparison.
        CString loaded;
        EXPECT_TRUE(loaded.LoadString(id)) << id;
        EXPECT_EQ(loaded, text) << id;
    }
    CString title;
    // This id must stay out of the table: the next test expects the title to come from the
    // executable's name instead.
    EXPECT_FALSE(title.LoadString(0xE000));
}

TEST(StringTable, ATitleComesFromTheExecutablesName) {
    TheTestApp().Reset();
    // This ties the test to the name the program is built under. Renaming the executable changes
    // this text and also the caption expected of the real box further down.
    EXPECT_STREQ(TheTestApp().m_pszAppName, L"framework_tests");
}

// One kind of failure and the box it must lead to. The icon is not looked at when the text is
// null.
struct FailureCase {
    std::function<void()> raise;
    const wchar_t* text; // nullptr: no box
    UINT icon;
};

// Turns anything thrown, even a plain int, into a pointer that keeps the exception alive after the
// handler ends, so one failure can be reported several times. The result is null if nothing was
// thrown.
std::exception_ptr Raised(const std::function<void()>& raise) {
    try {
        raise();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Each of the five failures is reported against three messages. The answer depends on the message
// alone, the box on the failure and, for a general failure, on the message too. A CUserException
// shows nothing but still gets the message's usual answer.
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
        // Matches the messages by index: 0 for the dialog's initialisation, 1 for both commands,
        // which count as handled although they failed.
        const LRESULT answers[] = {0, 1, 1};
        for (int m = 0; m < 3; ++m) {
            app.Reset();
            // Set after Reset on each pass, because this test reads the boxes from the app's own
            // record. The real-box test below calls Reset alone and expects a box on the screen.
            app.showReal = false;
            EXPECT_EQ(app.ProcessWndProcException(failure, &messages[m]), answers[m]);
            if (c.text == nullptr) {
                EXPECT_TRUE(app.boxes.empty());
                continue;
            }
            ASSERT_EQ(app.boxes.size(), 1u);
            // Only a failure without a text of its own changes its wording, and only for a command
            // whose lParam is 0. The runtime_error and the int then give "Command failed."; a
            // missing resource keeps its own text for the same message.
            const bool commandFailed = m == 2 && c.icon == MB_ICONSTOP &&
                                       std::wstring(c.text) == L"Internal application error.";
            EXPECT_EQ(app.boxes[0].text, commandFailed ? L"Command failed." : c.text);
            // An exact comparison: the recorded type must hold the button and icon flags and
            // nothing else, so not the foreground flag that MessageBoxStyle adds.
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
    // Windows takes -1 from WM_CREATE as a refusal and destroys the window; 0 would let a
    // half-made window live on.
    EXPECT_EQ(app.ProcessWndProcException(failure, &create), -1);

    // Painting needs a real window that is visible, because a hidden one gathers no update region
    // and the check below would pass without proving anything.
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                    nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ::InvalidateRect(window, nullptr, FALSE);
    const MSG paint = {window, WM_PAINT, 0, 0, 0, {}};
    EXPECT_EQ(app.ProcessWndProcException(failure, &paint), 0);
    // The update region must be empty afterwards. Were it left, Windows would go on sending
    // WM_PAINT and the same failure would come back again and again.
    EXPECT_FALSE(::GetUpdateRect(window, nullptr, FALSE));
    ::DestroyWindow(window);
    // There is no Reset between the two reports, so this one check covers both creation and
    // painting.
    EXPECT_TRUE(app.boxes.empty());
}

TEST(ProcessWndProcException, ShowsARealBoxWithTheStopSign) {
    RecordingApp& app = TheTestApp();
    app.Reset();
    // The catcher must be in place before the report, since a message box is modal and the call
    // does not return until the box is closed.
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
    // A null module means the running executable. The cut keeps the last separator, so
    // "C:\t\framework_tests.exe" gives "C:\t\"; callers append a name directly or drop the last
    // character first.
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// The planted library sets this variable when it is attached to the process and when its functions
// are called. The variable belongs to this process, so the answer holds only since Plant or Remove
// last cleared it.
bool PlantedLibraryRan() {
    wchar_t mark[16];
    return ::GetEnvironmentVariableW(L"REMOTEAO_PLANTED_COMMCTRL", mark, 16) != 0;
}

// Our own COMMCTRL.DLL, copied into one place where a load by the bare name finds it: the
// program's folder, the working folder or a folder on PATH.
class PlantedCommctrl : public testing::Test {
protected:
    // Saves the working folder and PATH before changing them, then makes one test folder current
    // and puts the other first on PATH. Folders left by an earlier run are no obstacle, as the
    // result of creating them is not checked.
    void SetUp() override {
        ::GetCurrentDirectoryW(MAX_PATH, m_oldDirectory);
        // 32767 characters is the most an environment variable can hold. The second resize cuts
        // the buffer to the length actually read, which leaves out the terminator; with no PATH
        // set it becomes empty.
        m_oldPath.resize(32767);
        m_oldPath.resize(::GetEnvironmentVariableW(L"PATH", m_oldPath.data(), 32767));
        for (const std::wstring& folder : {Work(), OnPath()})
            ::CreateDirectoryW(folder.c_str(), nullptr);
        ::SetCurrentDirectoryW(Work().c_str());
        ::SetEnvironmentVariableW(L"PATH", (OnPath() + L";" + m_oldPath).c_str());
    }
    // GoogleTest runs this even after a fatal failure in the test body, so a planted copy does not
    // outlive its test and the process gets its folder and PATH back.
    void TearDown() override {
        Remove();
        ::SetCurrentDirectoryW(m_oldDirectory);
        ::SetEnvironmentVariableW(L"PATH", m_oldPath.c_str());
    }

    static std::wstring Work() { return ProgramFolder() + L"planted-work"; }
    static std::wstring OnPath() { return ProgramFolder() + L"planted-path"; }

    // Expects a folder without a trailing backslash. An old copy is overwritten, and the mark is
    // cleared last so that any mark seen later comes from a load after this point. The assertion
    // leaves only this method, not the test that called it.
    void Plant(const std::wstring& folder) {
        const std::wstring planted = ProgramFolder() + L"planted\\COMMCTRL.dll";
        m_copy = folder + L"\\COMMCTRL.dll";
        ASSERT_TRUE(::CopyFileW(planted.c_str(), m_copy.c_str(), FALSE));
        ::SetEnvironmentVariableW(L"REMOTEAO_PLANTED_COMMCTRL", nullptr);
    }
    // The library must be unloaded first, as Windows will not delete a DLL that is in use.
    // Clearing the path makes a second call harmless, which matters because TearDown calls this
    // again after the test has.
    void Remove() {
        ::SetEnvironmentVariableW(L"REMOTEAO_PLANTED_COMMCTRL", nullptr);
        if (!m_copy.empty())
            ::DeleteFileW(m_copy.c_str());
        m_copy.clear();
    }

private:
    wchar_t m_oldDirectory[MAX_PATH] = {};
    std::wstring m_oldPath;
    // Full path of the planted copy, so deleting it does not depend on the working folder; empty
    // while nothing is planted.
    std::wstring m_copy;
};

TEST_F(PlantedCommctrl, IsNeverLoadedTheSystemsLibraryIs) {
    const std::wstring programFolder = ProgramFolder();
    // The program folder loses its trailing backslash here because Plant adds one of its own.
    for (const std::wstring& folder :
         {programFolder.substr(0, programFolder.size() - 1), Work(), OnPath()}) {
        SCOPED_TRACE(testing::Message() << "planted in " << folder);
        Plant(folder);
        // This must come before the load by bare name below, which sets the mark and puts the
        // planted module into the process, so the three checks here would no longer tell anything.
        EXPECT_TRUE(InitCommonControlsLibrary());
        EXPECT_FALSE(PlantedLibraryRan());
        EXPECT_EQ(::GetModuleHandleW(L"COMMCTRL.DLL"), nullptr);
        // The plant is where a load by the bare name finds it.
        HMODULE bare = ::LoadLibraryW(L"COMMCTRL.DLL");
        // The counter-check: if a bare-name load did not reach the plant, the checks above would
        // pass merely because the copy lay in the wrong place.
        EXPECT_NE(bare, nullptr);
        EXPECT_TRUE(PlantedLibraryRan());
        // Unloading comes before Remove so that the file can be deleted and the next folder starts
        // without the module already in the process.
        if (bare != nullptr)
            ::FreeLibrary(bare);
        Remove();
    }
}

// Windows file names ignore case, so paths are lowered before they are compared.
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
    // The path has to be read while the module is still held, since after FreeLibrary the handle
    // may no longer name anything.
    wchar_t loaded[MAX_PATH] = {};
    ::GetModuleFileNameW(controls, loaded, MAX_PATH);
    ::FreeLibrary(controls);
    EXPECT_EQ(Lowered(loaded), Lowered(std::wstring(system, length) + L"\\comctl32.dll"));

    const std::wstring programFolder = ProgramFolder();
    // With the plant beside the program, a loader that fell back to the usual search would find
    // it. The load must give null instead, and the mark must stay unset.
    Plant(programFolder.substr(0, programFolder.size() - 1));
    HMODULE planted = LoadSystemLibraryByPath(L"COMMCTRL.DLL");
    EXPECT_EQ(planted, nullptr) << "the system folder has no COMMCTRL.DLL";
    EXPECT_FALSE(PlantedLibraryRan());
    if (planted != nullptr)
        ::FreeLibrary(planted);
}

} // namespace
