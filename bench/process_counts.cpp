// Counts of another process's resources. Windows answers GetProcessHandleCount and
// GetGuiResources; Wine 8 answers 0 to both, so there the handles come from the system's
// handle list, the GDI objects from the process's GDI handle table (its PEB points to it, as
// on Windows) and the USER objects are counted as the process's windows.
#include "process_counts.h"

#include <psapi.h>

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

} // namespace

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
