// The lock gate: the library's import table entry of kernel32's EnterCriticalSection pointed at
// a function of the test's own, which decides whether the calling thread waits, then enters.
#include "lock_gate.h"

#include <atomic>
#include <cstddef>
#include <cstring>

namespace threads {
namespace {

using EnterFunction = void(WINAPI*)(LPCRITICAL_SECTION);

constexpr std::size_t kKnownSections = 8;
constexpr DWORD kHoldMs = 60000; // the thread tests end the program after a minute anyway

// The one gate's state. The known sections are written only while Learn runs, before the
// threads that read them are started.
struct GateState {
    EnterFunction enter = nullptr; // the library's own EnterCriticalSection
    std::atomic<DWORD> learner{0};
    std::atomic<DWORD> held{0};
    LPCRITICAL_SECTION known[kKnownSections] = {};
    std::size_t knownCount = 0;
    bool tooMany = false;
    HANDLE reached = nullptr;
    HANDLE release = nullptr;
};
GateState g_gate;

bool Known(LPCRITICAL_SECTION section) {
    for (std::size_t i = 0; i < g_gate.knownCount; ++i)
        if (g_gate.known[i] == section)
            return true;
    return false;
}

void WINAPI GatedEnter(LPCRITICAL_SECTION section) {
    const DWORD self = ::GetCurrentThreadId();
    if (self == g_gate.learner) {
        if (!Known(section)) {
            if (g_gate.knownCount < kKnownSections)
                g_gate.known[g_gate.knownCount++] = section;
            else
                g_gate.tooMany = true;
        }
    } else if (self == g_gate.held && !Known(section)) {
        g_gate.held = 0; // held once
        ::SetEvent(g_gate.reached);
        ::WaitForSingleObject(g_gate.release, kHoldMs);
    }
    g_gate.enter(section);
}

// The entry of `function` imported by name from `dll` in a loaded image's import table, or
// nullptr.
void** ImportEntry(HMODULE image, const char* dll, const char* function) {
    BYTE* const base = reinterpret_cast<BYTE*>(image);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return nullptr;
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         entry->Name != 0; ++entry) {
        if (::lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), dll) != 0 ||
            entry->OriginalFirstThunk == 0)
            continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
        auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
                return reinterpret_cast<void**>(&addresses->u1.Function);
        }
    }
    return nullptr;
}

// Back to no gate.
void Reset() {
    ::CloseHandle(g_gate.reached);
    ::CloseHandle(g_gate.release);
    g_gate.reached = g_gate.release = nullptr;
    g_gate.enter = nullptr;
    g_gate.held = 0;
    g_gate.knownCount = 0;
    g_gate.tooMany = false;
}

bool Replace(void** entry, void* value) {
    DWORD protection = 0;
    if (!::VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &protection))
        return false;
    *entry = value;
    ::VirtualProtect(entry, sizeof *entry, protection, &protection);
    return true;
}

} // namespace

LockGate::LockGate(HMODULE library) {
    void** entry = library == nullptr || g_gate.enter != nullptr
                       ? nullptr
                       : ImportEntry(library, "kernel32.dll", "EnterCriticalSection");
    if (entry == nullptr)
        return;
    m_original = *entry;
    g_gate.enter = reinterpret_cast<EnterFunction>(m_original);
    g_gate.reached = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_gate.release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (Replace(entry, reinterpret_cast<void*>(&GatedEnter)))
        m_import = entry;
    else
        Reset();
}

LockGate::~LockGate() {
    if (m_import == nullptr)
        return;
    Release();
    Replace(m_import, m_original);
    Reset();
}

bool LockGate::Learn(const std::function<void()>& learn) {
    g_gate.learner = ::GetCurrentThreadId();
    learn();
    g_gate.learner = 0;
    return !g_gate.tooMany;
}

void LockGate::HoldThisThread() {
    g_gate.held = ::GetCurrentThreadId();
}

bool LockGate::Reached() const {
    return ::WaitForSingleObject(g_gate.reached, 10000) == WAIT_OBJECT_0;
}

void LockGate::Release() {
    ::SetEvent(g_gate.release);
}

} // namespace threads
