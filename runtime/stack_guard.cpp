// The stack protector's guard and its failure path for RemoteAO.exe and remoteio.dll, in place
// of gcc's libssp, whose start-up imports advapi32's narrow CryptAcquireContextA (not on CE).
#include <windows.h>

#include <cstdint>

namespace {

// What Windows' own stack checks end a process with.
constexpr UINT kStackBufferOverrun = 0xC0000409;

// Until the image's constructors run; never zero, so an unseeded guard still catches overruns.
constexpr std::uintptr_t kUnseeded = static_cast<std::uintptr_t>(0x2F8B'5A71'C3E6'0D00ULL);

} // namespace

extern "C" {

// Read by each protected function on entry and compared before it returns.
std::uintptr_t __stack_chk_guard = kUnseeded;

// A protected function found its guard overwritten: its frame, and the return address in it,
// can no longer be trusted, so the process ends at once and runs nothing more of its own code.
[[noreturn]] void __stack_chk_fail() {
    TerminateProcess(GetCurrentProcess(), kStackBufferOverrun);
    __builtin_trap();
}

} // extern "C"

namespace {

// A value no other process, and no earlier run, shares: what MSVC's /GS cookie is mixed from
// (all of it on Windows CE too), with the addresses ASLR gives the stack and the image. The low
// byte stays zero, so a string copy that runs over the end of a buffer stops at the guard.
// Constructors run one after another from the run time's start-up, which has no guard of its
// own, so no protected frame is live when the value changes.
__attribute__((constructor, no_stack_protector)) void SeedStackGuard() {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    int onStack = 0;
    std::uint64_t mixed = static_cast<std::uint64_t>(counter.QuadPart);
    mixed ^= static_cast<std::uint64_t>(GetTickCount()) << 32;
    mixed ^= static_cast<std::uint64_t>(GetCurrentProcessId()) << 16;
    mixed ^= static_cast<std::uint64_t>(GetCurrentThreadId()) << 40;
    mixed ^= reinterpret_cast<std::uintptr_t>(&onStack);
    mixed ^= reinterpret_cast<std::uintptr_t>(&__stack_chk_guard) << 8;
    mixed *= 0x9E37'79B9'7F4A'7C15ULL; // spreads every input bit over the word
    mixed ^= mixed >> 29;
    const auto seeded = static_cast<std::uintptr_t>(mixed) & ~std::uintptr_t{0xFF};
    __stack_chk_guard = seeded != 0 ? seeded : kUnseeded;
}

} // namespace
