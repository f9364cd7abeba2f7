// soak_driver: starts RemoteAO.exe, presses "Write AO(float)" many times from outside (a new
// value each time), and samples the process's handles, GDI and USER objects and memory.
//   soak_driver EXE TITLE PRESSES EVERY HOLD_FILE
// Prints "sample PRESS handles N gdi N user N private_kb N working_set_kb N" after the first
// press, every EVERY presses and after the last; then "held" and waits (at most 120 s) for
// HOLD_FILE to exist, so that the caller can look at the process with its dialog still open;
// then closes the dialog. Exit code 0 when every press ran without a message box.
// Windows answers GetProcessHandleCount and GetGuiResources; Wine 8 answers 0 to both, so
// there the handles come from the system's handle list, the GDI objects from the process's GDI
// handle table (its PEB points to it, as on Windows) and the USER objects are its windows.
#include "handled_click.h"
#include "resource.h"
#include "shown_dialog.h"

#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

using QuerySystemInformation = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);
using QueryInformationProcess = LONG(WINAPI*)(HANDLE, ULONG, void*, ULONG, ULONG*);

constexpr ULONG kSystemExtendedHandleInformation = 64;
constexpr ULONG kProcessBasicInformation = 0;

struct HandleEntry {
    void* object;
    ULONG_PTR processId;
    ULONG_PTR handle;
    ULONG access;
    USHORT backTrace;
    USHORT type;
    ULONG attributes;
    ULONG reserved;
};

struct HandleList {
    ULONG_PTR count;
    ULONG_PTR reserved;
    HandleEntry entries[1];
};

// One entry of a process's GDI handle table as Wine keeps it: 64-bit fields on both word sizes.
struct GdiEntry {
    unsigned long long object;
    unsigned owner;
    unsigned short unique; // bit 7: a stock object, shared by every process
    unsigned char type;    // 0: a free entry
    unsigned char flags;
    unsigned long long user;
};
static_assert(sizeof(GdiEntry) == 24);
constexpr std::size_t kGdiEntries = 0x10000;
// GdiSharedHandleTable in the PEB of a 64-bit and of a 32-bit process.
constexpr std::size_t kPebGdiTableOffset = sizeof(void*) == 8 ? 0xF8 : 0x94;

template <class F> F NtFunction(const char* name) {
    return reinterpret_cast<F>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

long CountHandles(HANDLE process, DWORD processId) {
    DWORD count = 0;
    if (GetProcessHandleCount(process, &count) && count > 0)
        return static_cast<long>(count);
    const auto query = NtFunction<QuerySystemInformation>("NtQuerySystemInformation");
    if (query == nullptr)
        return -1;
    std::vector<unsigned char> buffer(1 << 20);
    for (int attempt = 0; attempt < 6; ++attempt) {
        ULONG needed = 0;
        const LONG status = query(kSystemExtendedHandleInformation, buffer.data(),
                                  static_cast<ULONG>(buffer.size()), &needed);
        if (status == 0) {
            const auto* list = reinterpret_cast<const HandleList*>(buffer.data());
            long mine = 0;
            for (ULONG_PTR i = 0; i < list->count; ++i)
                mine += list->entries[i].processId == processId;
            return mine;
        }
        buffer.resize(buffer.size() * 2);
    }
    return -1;
}

long CountGdiObjects(HANDLE process) {
    if (const DWORD count = GetGuiResources(process, GR_GDIOBJECTS); count > 0)
        return static_cast<long>(count);
    const auto query = NtFunction<QueryInformationProcess>("NtQueryInformationProcess");
    struct {
        void* reserved1;
        unsigned char* peb;
        void* reserved2[4];
    } basic = {};
    if (query == nullptr ||
        query(process, kProcessBasicInformation, &basic, sizeof basic, nullptr) != 0)
        return -1;
    void* table = nullptr;
    std::vector<GdiEntry> entries(kGdiEntries);
    if (!ReadProcessMemory(process, basic.peb + kPebGdiTableOffset, &table, sizeof table,
                           nullptr) ||
        table == nullptr ||
        !ReadProcessMemory(process, table, entries.data(), entries.size() * sizeof(GdiEntry),
                           nullptr))
        return -1;
    long used = 0;
    for (const GdiEntry& entry : entries)
        used += entry.type != 0 && (entry.unique & 0x80) == 0;
    return used;
}

struct WindowCount {
    DWORD processId;
    long windows;
};

BOOL CALLBACK CountChild(HWND, LPARAM param) {
    ++reinterpret_cast<WindowCount*>(param)->windows;
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM param) {
    auto* count = reinterpret_cast<WindowCount*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == count->processId) {
        ++count->windows;
        EnumChildWindows(window, CountChild, param); // every descendant
    }
    return TRUE;
}

long CountUserObjects(HANDLE process, DWORD processId) {
    if (const DWORD count = GetGuiResources(process, GR_USEROBJECTS); count > 0)
        return static_cast<long>(count);
    WindowCount count = {processId, 0};
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&count));
    return count.windows;
}

// What the process holds: kernel handles, GDI and USER objects (-1: could not be counted),
// private bytes and working set. process needs PROCESS_QUERY_INFORMATION and PROCESS_VM_READ.
struct ProcessCounts {
    long handles = -1;
    long gdiObjects = -1;
    long userObjects = -1;
    std::size_t privateBytes = 0;
    std::size_t workingSet = 0;
};

ProcessCounts CountProcess(HANDLE process, DWORD processId) {
    ProcessCounts counts;
    counts.handles = CountHandles(process, processId);
    counts.gdiObjects = CountGdiObjects(process);
    counts.userObjects = CountUserObjects(process, processId);
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(process, &memory, sizeof memory)) {
        counts.privateBytes = memory.PagefileUsage;
        counts.workingSet = memory.WorkingSetSize;
    }
    return counts;
}

constexpr DWORD kStepTimeoutMs = 10000;

struct Target {
    DWORD process = 0;
    HWND dialog = nullptr;
};

bool Idle(HWND dialog) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, kStepTimeoutMs, &result) != 0;
}

// One press as an operator makes it: a new value in its field, then a click on the button.
bool Press(const Target& target, long press) {
    const std::wstring value = std::to_wstring(press);
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(GetDlgItem(target.dialog, IDC_EDIT_AO_VALUE), WM_SETTEXT, 0,
                             reinterpret_cast<LPARAM>(value.c_str()), SMTO_NORMAL, kStepTimeoutMs,
                             &result))
        return false;
    // Once the click is handled, a message box would show as the dialog disabled (its owner).
    return ClickAndWait(GetDlgItem(target.dialog, IDC_BUTTON_WRITE_AO)) &&
           IsWindowEnabled(target.dialog);
}

// Lets the dialog finish what a press leaves queued (repainting the button and the field)
// before its counts are taken.
void Settle(HWND dialog) {
    for (int i = 0; i < 2; ++i) {
        Sleep(50);
        Idle(dialog);
    }
}

void Sample(HANDLE process, const Target& target, long press) {
    Settle(target.dialog);
    const ProcessCounts counts = CountProcess(process, target.process);
    std::printf("sample %ld handles %ld gdi %ld user %ld private_kb %zu working_set_kb %zu\n",
                press, counts.handles, counts.gdiObjects, counts.userObjects,
                counts.privateBytes / 1024, counts.workingSet / 1024);
    std::fflush(stdout);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: soak_driver EXE TITLE PRESSES EVERY HOLD_FILE\n");
        return 2;
    }
    const long presses = std::wcstol(argv[3], nullptr, 10);
    const long every = std::wcstol(argv[4], nullptr, 10);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(argv[1], nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
        std::fprintf(stderr, "soak_driver: cannot start the program (error %lu)\n", GetLastError());
        return 1;
    }
    Target target = {info.dwProcessId, nullptr};
    for (int i = 0; i < 1000 && target.dialog == nullptr; ++i) {
        target.dialog = ShownDialog(info.dwProcessId, argv[2]);
        if (target.dialog == nullptr)
            Sleep(10);
    }
    int status = 0;
    if (target.dialog == nullptr) {
        std::fprintf(stderr, "soak_driver: no dialog\n");
        status = 1;
    }
    for (long press = 1; status == 0 && press <= presses; ++press) {
        if (!Press(target, press)) {
            std::fprintf(stderr, "soak_driver: press %ld failed or showed a message box\n", press);
            status = 1;
        } else if (press == 1 || press % every == 0 || press == presses) {
            Sample(info.hProcess, target, press);
        }
    }
    std::printf("held\n");
    std::fflush(stdout);
    for (int i = 0; i < 1200 && GetFileAttributesW(argv[5]) == INVALID_FILE_ATTRIBUTES; ++i)
        Sleep(100);
    if (target.dialog != nullptr)
        PostMessageW(target.dialog, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(info.hProcess, kStepTimeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(info.hProcess, 1);
        status = 1;
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return status;
}
