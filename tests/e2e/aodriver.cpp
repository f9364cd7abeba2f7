// aodriver: operates a running RemoteAO dialog from outside, as an operator would, for the
// end-to-end tests, ./run and the soak. Each argument is one step, run in order:
//   wait TITLE      find the top-level dialog captioned TITLE (waits up to 40 s)
//   startup-box TITLE  before any dialog: wait (up to 40 s) for a message box captioned TITLE
//                   that has no owner, print it as "box: CAPTION | TEXT" and close it
//   set ID TEXT     replace the text of control ID
//   select INDEX    select an item of the port list (-1: none)
//   press           click "Write AO(float)" and wait until the dialog has handled it
//   timed-press     the same, and print "press took MS ms" (for guards against hanging)
//   boxes           wait until the dialog has settled; print each message box that comes as
//                   "box: CAPTION | TEXT" and close it
//   get ID          print "text ID: TEXT"
//   ok / cancel     post IDOK / IDCANCEL to the dialog
//   close           post WM_CLOSE, then wait (up to 10 s) for the dialog to go away
//   caption         print "caption window L T R B ok L T R B face R G B text R G B": the window,
//                   the caption OK's area as the dialog's hit testing answers (the run of
//                   HTBORDER left of the close button, on the close button's rows), the colours
//                   of a button face and its text
//   layout FACE PT  print the geometry once the dialog has settled: "dpi N" (the screen's),
//                   "base X Y" (the dialog base units of FACE at PT points), "client W H",
//                   then for each control in tab order "control ID CLASS L T R B extent W H
//                   [list L T R B] text TEXT": its window rectangle in client coordinates,
//                   the extent of its text in FACE at PT points and, for a combo box, its
//                   rectangle dropped down (the dialog's font is the dialog process's
//                   own: this process makes its font anew from the face it should have)
//   arguments       print "command line: TEXT", the command line the dialog's process was
//                   started with (as its process parameters hold it), then "argument: TEXT"
//                   for each argument after the program's name, as CommandLineToArgvW splits it
//   repeat N STEPS. run the steps up to the next "." N times
// Exit code 0 when every step succeeded, 1 otherwise (the failing step is printed).
#include "handled_click.h"
#include "resource.h"

#include <windows.h>

#include <shellapi.h>
#include <winternl.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

HWND g_dialog = nullptr;
DWORD g_process = 0;

// Polls up to deadline for a visible top-level dialog-class window captioned title (with no
// owner, if unowned); nullptr when none came, and then last is the hidden or owned one found
// last (nullptr: no such window).
HWND AwaitTopLevel(const std::wstring& title, bool unowned, ULONGLONG deadline, HWND& last) {
    for (;;) {
        last = FindWindowW(L"#32770", title.c_str());
        if (last != nullptr && IsWindowVisible(last) &&
            (!unowned || GetWindow(last, GW_OWNER) == nullptr))
            return last;
        if (GetTickCount64() > deadline)
            return nullptr;
        Sleep(50);
    }
}

// The program's dialog once it shows, polled for up to 40 s: a program started in a fresh
// prefix on a busy machine (a 32-bit one as WoW64 above all) can take many seconds to come up.
HWND FindDialog(const std::wstring& title) {
    HWND last = nullptr;
    HWND found = AwaitTopLevel(title, false, GetTickCount64() + 40000, last);
    if (found == nullptr)
        std::fwprintf(stderr, L"aodriver: no visible dialog \"%ls\" within 40 s%ls\n",
                      title.c_str(),
                      last != nullptr ? L" (it exists, hidden)" : L" (no such window)");
    return found;
}

std::wstring Text(HWND window) {
    wchar_t buffer[1024] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_NORMAL,
                        5000, &length);
    return buffer;
}

struct BoxSearch {
    std::vector<HWND> boxes;
};

BOOL CALLBACK CollectBox(HWND window, LPARAM param) {
    wchar_t cls[32] = {};
    GetClassNameW(window, cls, 32);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (window != g_dialog && process == g_process && wcscmp(cls, L"#32770") == 0 &&
        IsWindowVisible(window))
        reinterpret_cast<BoxSearch*>(param)->boxes.push_back(window);
    return TRUE;
}

BOOL CALLBACK PrintStatic(HWND child, LPARAM) {
    wchar_t cls[32] = {};
    GetClassNameW(child, cls, 32);
    const std::wstring text = Text(child);
    // A message box shows its text in a static control; the icon is a static without text.
    if (_wcsicmp(cls, L"Static") == 0 && !text.empty())
        std::wprintf(L" | %ls", text.c_str());
    return TRUE;
}

// Prints a message box as "box: CAPTION | TEXT", closes it with IDOK and waits (up to
// deadline) until it has gone; whether it has.
bool PrintAndClose(HWND box, ULONGLONG deadline) {
    std::wprintf(L"box: %ls", Text(box).c_str());
    EnumChildWindows(box, PrintStatic, 0);
    std::wprintf(L"\n");
    std::fflush(stdout);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    while (IsWindow(box) && GetTickCount64() < deadline)
        Sleep(10);
    return !IsWindow(box);
}

// Waits until the dialog has settled, closing each message box as it comes: a disabled dialog
// has a box on its way (a modal box disables its owner before it shows).
bool Boxes() {
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (GetTickCount64() < deadline) {
        PostedMessagesHandled(GetDlgItem(g_dialog, IDC_BUTTON_WRITE_AO));
        BoxSearch search;
        EnumWindows(CollectBox, reinterpret_cast<LPARAM>(&search));
        if (search.boxes.empty() && IsWindowEnabled(g_dialog))
            return true;
        for (HWND box : search.boxes)
            PrintAndClose(box, deadline);
        if (search.boxes.empty())
            Sleep(10);
    }
    std::fwprintf(stderr, L"aodriver: the dialog did not settle within 10 s (%ls)\n",
                  IsWindowEnabled(g_dialog) ? L"a box stayed open" : L"it stayed disabled");
    return false;
}

// A box a program shows before its dialog (a refused start): no owner, captioned title.
bool StartupBox(const std::wstring& title) {
    const ULONGLONG deadline = GetTickCount64() + 40000;
    HWND last = nullptr;
    HWND box = AwaitTopLevel(title, true, deadline, last);
    if (box == nullptr) {
        std::fwprintf(stderr, L"aodriver: no message box \"%ls\" within 40 s\n", title.c_str());
        return false;
    }
    return PrintAndClose(box, deadline);
}

bool Set(int id, const std::wstring& text) {
    HWND control = GetDlgItem(g_dialog, id);
    DWORD_PTR result = 0;
    return control != nullptr &&
           SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                               SMTO_NORMAL, 5000, &result) != 0;
}

bool Press() {
    return ClickAndWait(GetDlgItem(g_dialog, IDC_BUTTON_WRITE_AO));
}

bool Close() {
    PostMessageW(g_dialog, WM_CLOSE, 0, 0);
    for (int i = 0; i < 200; ++i) {
        if (!IsWindow(g_dialog))
            return true;
        Sleep(50);
    }
    std::fwprintf(stderr, L"aodriver: the dialog was still there 10 s after WM_CLOSE\n");
    return false;
}

LRESULT HitAt(LONG x, LONG y) {
    DWORD_PTR result = HTNOWHERE;
    SendMessageTimeoutW(g_dialog, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_NORMAL, 5000, &result);
    return static_cast<LRESULT>(result);
}

bool Caption() {
    PostedMessagesHandled(GetDlgItem(g_dialog, IDC_BUTTON_WRITE_AO)); // the dialog has settled
    RECT w;
    if (!GetWindowRect(g_dialog, &w))
        return false;
    LONG closeLeft = -1;
    LONG top = -1;
    LONG bottom = -1;
    for (LONG y = w.top; y < w.top + 64 && y < w.bottom; ++y) {
        LONG left = -1;
        for (LONG x = w.right - 1; x >= w.left; --x) {
            if (HitAt(x, y) == HTCLOSE)
                left = x;
            else if (left != -1)
                break;
        }
        if (left == -1) {
            if (top != -1)
                break;
            continue;
        }
        if (top == -1) {
            top = y;
            closeLeft = left;
        }
        bottom = y + 1;
    }
    if (top == -1)
        return false;
    LONG okLeft = closeLeft;
    while (okLeft > w.left && HitAt(okLeft - 1, (top + bottom) / 2) == HTBORDER)
        --okLeft;
    if (okLeft == closeLeft)
        return false;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    std::wprintf(L"caption window %ld %ld %ld %ld ok %ld %ld %ld %ld face %u %u %u text %u %u %u\n",
                 w.left, w.top, w.right, w.bottom, okLeft, top, closeLeft, bottom, GetRValue(face),
                 GetGValue(face), GetBValue(face), GetRValue(text), GetGValue(text),
                 GetBValue(text));
    return true;
}

// The font `face` at `points` on the screen, as the dialog manager makes a template's font.
HFONT FontOf(HDC screen, const std::wstring& face, int points) {
    LOGFONTW description = {};
    description.lfHeight = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(description.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return CreateFontIndirectW(&description);
}

// The dialog base units of the font selected into dc: the average width of the 52 letters,
// rounded, and the character height (Microsoft's article "How to calculate dialog base units
// with non-system-based font").
SIZE BaseUnits(HDC dc) {
    const wchar_t letters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent = {0, 0};
    GetTextExtentPoint32W(dc, letters, 52, &extent);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    return {(extent.cx / 26 + 1) / 2, metrics.tmHeight};
}

bool Layout(const std::wstring& face, int points) {
    PostedMessagesHandled(GetDlgItem(g_dialog, IDC_BUTTON_WRITE_AO)); // the dialog has settled
    HDC screen = GetDC(nullptr);
    HFONT font = screen != nullptr ? FontOf(screen, face, points) : nullptr;
    if (font == nullptr)
        return false;
    HGDIOBJ old = SelectObject(screen, font);
    const SIZE base = BaseUnits(screen);
    std::wprintf(L"dpi %d\nbase %ld %ld\n", GetDeviceCaps(screen, LOGPIXELSY), base.cx, base.cy);
    RECT client;
    GetClientRect(g_dialog, &client);
    std::wprintf(L"client %ld %ld\n", client.right, client.bottom);
    for (HWND child = GetWindow(g_dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[32] = {};
        GetClassNameW(child, cls, 32);
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, g_dialog, reinterpret_cast<POINT*>(&r), 2);
        const std::wstring text = Text(child);
        SIZE extent = {0, 0};
        GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &extent);
        std::wprintf(L"control %d %ls %ld %ld %ld %ld extent %ld %ld", GetDlgCtrlID(child), cls,
                     r.left, r.top, r.right, r.bottom, extent.cx, extent.cy);
        RECT list;
        DWORD_PTR answered = 0;
        if (_wcsicmp(cls, L"ComboBox") == 0 &&
            SendMessageTimeoutW(child, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list),
                                SMTO_NORMAL, 5000, &answered)) {
            MapWindowPoints(nullptr, g_dialog, reinterpret_cast<POINT*>(&list), 2);
            std::wprintf(L" list %ld %ld %ld %ld", list.left, list.top, list.right, list.bottom);
        }
        std::wprintf(L" text %ls\n", text.c_str());
    }
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    return true;
}

// The command line of the dialog's process, read from the process parameters that its process
// environment block (PEB) points at; "" when it cannot be read.
std::wstring ProgramCommandLine() {
    using Query = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, g_process);
    if (query == nullptr || process == nullptr)
        return L"";
    PROCESS_BASIC_INFORMATION basic = {};
    PEB peb = {};
    RTL_USER_PROCESS_PARAMETERS parameters = {};
    bool read =
        query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) == 0 &&
        ReadProcessMemory(process, basic.PebBaseAddress, &peb, sizeof peb, nullptr) &&
        ReadProcessMemory(process, peb.ProcessParameters, &parameters, sizeof parameters, nullptr);
    std::wstring text(read ? parameters.CommandLine.Length / sizeof(wchar_t) : 0, L'\0');
    read = read && ReadProcessMemory(process, parameters.CommandLine.Buffer, text.data(),
                                     text.size() * sizeof(wchar_t), nullptr);
    CloseHandle(process);
    return read ? text : L"";
}

bool Arguments() {
    const std::wstring commandLine = ProgramCommandLine();
    int count = 0;
    wchar_t** arguments =
        commandLine.empty() ? nullptr : CommandLineToArgvW(commandLine.c_str(), &count);
    if (arguments == nullptr)
        return false;
    std::wprintf(L"command line: %ls\n", commandLine.c_str());
    for (int i = 1; i < count; ++i)
        std::wprintf(L"argument: %ls\n", arguments[i]);
    LocalFree(arguments);
    return true;
}

bool RunSteps(const std::vector<std::wstring>& args, std::size_t& i, bool toDot);

bool RunStep(const std::vector<std::wstring>& args, std::size_t& i) {
    const std::wstring& step = args[i++];
    auto next = [&]() -> std::wstring { return i < args.size() ? args[i++] : L""; };
    if (step == L"wait") {
        g_dialog = FindDialog(next());
        if (g_dialog != nullptr)
            GetWindowThreadProcessId(g_dialog, &g_process);
        return g_dialog != nullptr;
    }
    if (step == L"startup-box")
        return StartupBox(next());
    if (g_dialog == nullptr)
        return false;
    if (step == L"set") {
        const int id = _wtoi(next().c_str());
        return Set(id, next());
    }
    if (step == L"select") {
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(GetDlgItem(g_dialog, IDC_COMBO_PORT), CB_SETCURSEL,
                                   _wtoi(next().c_str()), 0, SMTO_NORMAL, 5000, &result) != 0;
    }
    if (step == L"press")
        return Press();
    if (step == L"timed-press") {
        LARGE_INTEGER frequency, start, end;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&start);
        const bool pressed = Press();
        QueryPerformanceCounter(&end);
        std::wprintf(L"press took %.1f ms\n", static_cast<double>(end.QuadPart - start.QuadPart) *
                                                  1000.0 / static_cast<double>(frequency.QuadPart));
        return pressed;
    }
    if (step == L"boxes")
        return Boxes();
    if (step == L"get") {
        const int id = _wtoi(next().c_str());
        std::wprintf(L"text %d: %ls\n", id, Text(GetDlgItem(g_dialog, id)).c_str());
        return true;
    }
    if (step == L"ok")
        return PostMessageW(g_dialog, WM_COMMAND, IDOK, 0) &&
               PostedMessagesHandled(GetDlgItem(g_dialog, IDC_BUTTON_WRITE_AO));
    if (step == L"cancel")
        return PostMessageW(g_dialog, WM_COMMAND, IDCANCEL, 0);
    if (step == L"close")
        return Close();
    if (step == L"caption")
        return Caption();
    if (step == L"layout") {
        const std::wstring face = next();
        return Layout(face, _wtoi(next().c_str()));
    }
    if (step == L"arguments")
        return Arguments();
    if (step == L"repeat") {
        const long count = _wtol(next().c_str());
        const std::size_t body = i;
        for (long n = 0; n < count; ++n) {
            i = body;
            if (!RunSteps(args, i, true))
                return false;
        }
        return true;
    }
    std::fwprintf(stderr, L"unknown step %ls\n", step.c_str());
    return false;
}

bool RunSteps(const std::vector<std::wstring>& args, std::size_t& i, bool toDot) {
    while (i < args.size()) {
        if (toDot && args[i] == L".") {
            ++i;
            return true;
        }
        const std::size_t at = i;
        if (!RunStep(args, i)) {
            std::fwprintf(stderr, L"aodriver: step %zu (%ls) failed\n", at, args[at].c_str());
            return false;
        }
    }
    return !toDot;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // Pixels as the system-DPI-aware dialog has them, not scaled to 96 DPI for this process.
    SetProcessDPIAware();
    const std::vector<std::wstring> args(argv + 1, argv + argc);
    std::size_t i = 0;
    const bool ok = RunSteps(args, i, false);
    std::fflush(stdout);
    return ok ? 0 : 1;
}
