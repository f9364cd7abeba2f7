// Tests of RemoteAO.exe as a whole, run as a process of its own: the title from its file name
// (copies under other names), and the end of the process when its dialog closes, whichever
// way it is closed. The device library beside it opens no port, so a write shows its error.
#include "caption_ok_button.h"
#include "resource.h"
#include "start_values.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr DWORD kWaitMs = 10000;

// The built program, as Wine sees the build folder (drive Z: is the root).
std::wstring BuiltProgram() {
    std::wstring path = L"Z:" REMOTEAO_EXE;
    for (wchar_t& c : path)
        c = c == L'/' ? L'\\' : c;
    return path;
}

std::wstring FolderOf(const std::wstring& path) {
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

// The program and its remoteio.dll copied under another name into a folder of the test's
// own, removed again afterwards.
class ProgramCopy {
public:
    explicit ProgramCopy(const std::wstring& name) {
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        m_folder = std::wstring(temp) + L"remoteao app test\\";
        ::CreateDirectoryW(m_folder.c_str(), nullptr);
        m_program = m_folder + name;
        EXPECT_TRUE(::CopyFileW(BuiltProgram().c_str(), m_program.c_str(), FALSE));
        EXPECT_TRUE(::CopyFileW((FolderOf(BuiltProgram()) + L"remoteio.dll").c_str(),
                                (m_folder + L"remoteio.dll").c_str(), FALSE));
    }
    ~ProgramCopy() {
        ::DeleteFileW(m_program.c_str());
        ::DeleteFileW((m_folder + L"remoteio.dll").c_str());
        ::RemoveDirectoryW(m_folder.c_str());
    }
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    const std::wstring& Path() const { return m_program; }

private:
    std::wstring m_folder;
    std::wstring m_program;
};

struct FoundWindow {
    DWORD process;
    const wchar_t* caption; // nullptr: any
    HWND except;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
    auto* find = reinterpret_cast<FoundWindow*>(param);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    wchar_t className[16] = {};
    ::GetClassNameW(window, className, 16);
    wchar_t caption[64] = {};
    ::GetWindowTextW(window, caption, 64);
    if (process == find->process && window != find->except && ::IsWindowVisible(window) &&
        ::lstrcmpW(className, L"#32770") == 0 &&
        (find->caption == nullptr || ::lstrcmpW(caption, find->caption) == 0)) {
        find->found = window;
        return FALSE;
    }
    return TRUE;
}

// Waits (bounded) for a visible dialog-class window of the process.
HWND WaitForWindow(DWORD process, const wchar_t* caption, HWND except = nullptr) {
    const ULONGLONG deadline = ::GetTickCount64() + kWaitMs;
    while (::GetTickCount64() < deadline) {
        FoundWindow find = {process, caption, except, nullptr};
        ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&find));
        if (find.found != nullptr)
            return find.found;
        ::Sleep(20);
    }
    return nullptr;
}

std::wstring TextOf(HWND window) {
    wchar_t text[256] = {};
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_BLOCK,
                          kWaitMs, &ignored);
    return text;
}

// The text of a message box: its static control that holds text.
std::wstring BoxText(HWND box) {
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[16] = {};
        ::GetClassNameW(child, className, 16);
        const std::wstring text = TextOf(child);
        if (::lstrcmpiW(className, L"Static") == 0 && !text.empty())
            return text;
    }
    return L"";
}

// One run of the program; ended by force if a test leaves it running.
class Program {
public:
    Program(const std::wstring& path, const std::wstring& arguments) {
        std::wstring commandLine = L"\"" + path + L"\" " + arguments;
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        EXPECT_TRUE(::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                                     nullptr, nullptr, &startup, &m_info))
            << "error " << ::GetLastError();
    }
    ~Program() {
        if (m_info.hProcess == nullptr)
            return;
        if (::WaitForSingleObject(m_info.hProcess, 0) == WAIT_TIMEOUT) {
            ::TerminateProcess(m_info.hProcess, 99);
            ::WaitForSingleObject(m_info.hProcess, kWaitMs);
        }
        ::CloseHandle(m_info.hThread);
        ::CloseHandle(m_info.hProcess);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    DWORD Id() const { return m_info.dwProcessId; }
    HANDLE Handle() const { return m_info.hProcess; }
    bool EndsInTime() const {
        return ::WaitForSingleObject(m_info.hProcess, kWaitMs) == WAIT_OBJECT_0;
    }
    HWND Dialog() const { return WaitForWindow(Id(), L"Remtoe AO Demo"); }

private:
    PROCESS_INFORMATION m_info = {};
};

TEST(RemoteAoProgram, CaptionsItsMessagesWithItsFileNameWithoutTheExtension) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"Test.Unit.EXE", L"Test.Unit"},
        {L"RemoteAO.exe", L"RemoteAO"},
        {L"wrenfold.exe", L"wrenfold"},
    };
    for (const auto& [name, title] : cases) {
        SCOPED_TRACE(testing::Message() << std::wstring(name));
        const ProgramCopy copy(name);
        Program program(copy.Path(), L"");
        HWND dialog = program.Dialog();
        ASSERT_NE(dialog, nullptr);
        ::PostMessageW(::GetDlgItem(dialog, IDC_BUTTON_WRITE_AO), BM_CLICK, 0, 0);
        HWND box = WaitForWindow(program.Id(), nullptr, dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(TextOf(box), title);
        EXPECT_EQ(BoxText(box), L"Open Com Error");
        EXPECT_EQ(::GetWindow(box, GW_OWNER), dialog);
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        ::PostMessageW(dialog, WM_CLOSE, 0, 0);
        EXPECT_TRUE(program.EndsInTime());
    }
}

// Keys as the operator presses them, through the system's input queue, to the window that has
// the keyboard focus: the program's dialog.
void PressKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> input;
    for (const WORD key : keys) {
        INPUT down = {};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = key;
        INPUT up = down;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        input.push_back(down);
        input.push_back(up);
    }
    ::SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
}

// Waits (bounded) until the dialog is the foreground window and one of its controls has the
// focus, so that keys sent now reach it.
bool HasTheKeyboard(HWND dialog) {
    const ULONGLONG deadline = ::GetTickCount64() + kWaitMs;
    while (::GetTickCount64() < deadline) {
        GUITHREADINFO thread = {};
        thread.cbSize = sizeof thread;
        ::GetGUIThreadInfo(::GetWindowThreadProcessId(dialog, nullptr), &thread);
        if (::GetForegroundWindow() == dialog && thread.hwndFocus != nullptr &&
            ::IsChild(dialog, thread.hwndFocus))
            return true;
        ::Sleep(20);
    }
    return false;
}

std::vector<std::wstring> FieldTexts(HWND dialog) {
    std::vector<std::wstring> texts;
    for (const int id : {IDC_COMBO_PORT, IDC_EDIT_ADDRESS, IDC_EDIT_BAUD_RATE,
                         IDC_EDIT_TOTAL_CHANNELS, IDC_EDIT_CHANNEL, IDC_EDIT_AO_VALUE})
        texts.push_back(TextOf(::GetDlgItem(dialog, id)));
    return texts;
}

// F1 reaches the program and nothing happens. The keys after it (Tab to "Write AO(float)" and
// Enter) come through the same input queue behind it, so the write's "Open Com Error" is the
// first box the program shows only if F1 showed none.
TEST(RemoteAoProgram, F1DoesNothing) {
    Program program(BuiltProgram(), L"");
    HWND dialog = program.Dialog();
    ASSERT_NE(dialog, nullptr);
    const std::vector<std::wstring> before = FieldTexts(dialog);
    ASSERT_TRUE(HasTheKeyboard(dialog));
    PressKeys({VK_F1, VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_RETURN});
    HWND box = WaitForWindow(program.Id(), nullptr, dialog);
    ASSERT_NE(box, nullptr) << "no box from the write: F1 took the keys after it";
    EXPECT_EQ(BoxText(box), L"Open Com Error");
    EXPECT_EQ(FieldTexts(dialog), before);
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(::WaitForSingleObject(program.Handle(), 0), WAIT_TIMEOUT) << "still running";
    ::PostMessageW(dialog, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.EndsInTime());
}

// Each way the dialog allows closing it ends the process, with no message on the way.
TEST(RemoteAoProgram, EndsWhenItsDialogIsClosedWhicheverWay) {
    enum Way { Escape, CloseRequest, CaptionOk, EnterInAnEdit };
    const std::pair<Way, const wchar_t*> ways[] = {{Escape, L""},
                                                   {CloseRequest, L"--port 3 /baud:9600"},
                                                   {CaptionOk, L""},
                                                   {EnterInAnEdit, L"x"}};
    for (const auto& [way, arguments] : ways) {
        SCOPED_TRACE(testing::Message() << "way " << way);
        Program program(BuiltProgram(), arguments);
        HWND dialog = program.Dialog();
        ASSERT_NE(dialog, nullptr);
        // The arguments change nothing: the start values are shown.
        EXPECT_EQ(TextOf(::GetDlgItem(dialog, IDC_EDIT_BAUD_RATE)),
                  std::to_wstring(kStartValues.baudRate));
        EXPECT_EQ(TextOf(::GetDlgItem(dialog, IDC_COMBO_PORT)),
                  std::to_wstring(kStartValues.portIndex));
        GUITHREADINFO thread = {};
        thread.cbSize = sizeof thread;
        ::GetGUIThreadInfo(::GetWindowThreadProcessId(dialog, nullptr), &thread);
        switch (way) {
        case Escape:
            ::PostMessageW(thread.hwndFocus, WM_KEYDOWN, VK_ESCAPE, 1);
            break;
        case CloseRequest:
            ::PostMessageW(dialog, WM_CLOSE, 0, 0);
            break;
        case CaptionOk: {
            RECT frame;
            ::GetWindowRect(dialog, &frame);
            const RECT b = CaptionOkButton::ButtonRect(dialog);
            const POINT screen = {frame.left + (b.left + b.right) / 2,
                                  frame.top + (b.top + b.bottom) / 2};
            POINT client = screen;
            ::ScreenToClient(dialog, &client);
            ::PostMessageW(dialog, WM_NCLBUTTONDOWN, CaptionOkButton::kHitCode,
                           MAKELPARAM(screen.x, screen.y));
            ::PostMessageW(dialog, WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
            break;
        }
        case EnterInAnEdit:
            ::PostMessageW(::GetDlgItem(dialog, IDC_EDIT_TOTAL_CHANNELS), WM_KEYDOWN, VK_RETURN, 1);
            break;
        }
        EXPECT_TRUE(program.EndsInTime());
    }
}

} // namespace
