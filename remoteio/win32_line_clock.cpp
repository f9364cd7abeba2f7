// The line's clock on Win32: the performance counter, pauses by a high-resolution waitable timer
// (CreateWaitableTimerExW and SetWaitableTimer looked up at run time) or Sleep in whole ticks.
#include "win32_line_clock.h"

#include "pause_lateness.h"

#include <atomic>

namespace {

// CreateWaitableTimerExW's flag for a timer that keeps its due time to well under a tick
// (Windows 10 1803 and later); older systems refuse it. Windows CE has no waitable timers at
// all, so neither call may be imported: the loader would refuse the whole library.
constexpr DWORD kHighResolutionTimer = 0x00000002;
using CreateTimerFunction = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD, DWORD);
using SetTimerFunction = BOOL(WINAPI*)(HANDLE, const LARGE_INTEGER*, LONG, PTIMERAPCROUTINE, LPVOID,
                                       BOOL);

struct TimerFunctions {
    CreateTimerFunction create;
    SetTimerFunction set;
};

// The timer's functions, or nullptr where the system has no high-resolution timer: looked up,
// and a timer tried once, the first time they are asked for (races only repeat the same look-up).
std::atomic<bool> g_timerLookedUp{false};
std::atomic<CreateTimerFunction> g_createTimer{nullptr};
std::atomic<SetTimerFunction> g_setTimer{nullptr};

// A function of module by name; nullptr when the module or the function is missing.
template <typename Function> Function LookUp(HMODULE module, const char* name) {
    if (module == nullptr)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

TimerFunctions Timers() {
    if (!g_timerLookedUp.load()) {
        const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
        const auto create = LookUp<CreateTimerFunction>(kernel, "CreateWaitableTimerExW");
        const auto set = LookUp<SetTimerFunction>(kernel, "SetWaitableTimer");
        const HANDLE timer = create == nullptr || set == nullptr
                                 ? nullptr
                                 : create(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
        if (timer != nullptr)
            CloseHandle(timer);
        g_setTimer = timer != nullptr ? set : nullptr;
        g_createTimer = timer != nullptr ? create : nullptr;
        g_timerLookedUp = true;
    }
    return {g_createTimer.load(), g_setTimer.load()};
}

// How late each kind of pause ends, learnt across the process (the timer and the tick are the
// system's, not the port's): a start, and a limit that keeps the spin after it bounded.
// Sleep ends on the scheduler's tick, 15.625 ms unless a program raised the system's timer
// rate; the high-resolution timer was seen to end within about a millisecond.
constexpr std::uint32_t kTickUs = 15625;
PauseLateness g_sleepLateness{kTickUs, 2 * kTickUs};
PauseLateness g_timerLateness{1000, 4000};

// The most a timer's wait may overrun its due time before the timer counts as failed.
constexpr DWORD kTimerOverrunMs = 100;

} // namespace

Win32LineClock::~Win32LineClock() {
    if (m_timer != nullptr)
        CloseHandle(m_timer);
}

std::uint64_t Win32LineClock::NowUs() {
    // GetTickCount moves in steps of 10 to 16 ms on desktop Windows and under Wine; the
    // performance counter has no such steps (Windows CE backs it with its 1 ms tick where
    // there is no finer counter).
    LARGE_INTEGER frequency, counter;
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0 ||
        !QueryPerformanceCounter(&counter))
        return std::uint64_t{GetTickCount()} * 1000;
    const auto ticks = static_cast<std::uint64_t>(counter.QuadPart);
    const auto hz = static_cast<std::uint64_t>(frequency.QuadPart);
    return ticks / hz * 1000000 + ticks % hz * 1000000 / hz;
}

void Win32LineClock::Pause(std::uint32_t us) {
    if (!m_timerTried) {
        m_timerTried = true;
        if (const CreateTimerFunction create = Timers().create)
            m_timer = create(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
    }
    const std::uint64_t start = NowUs();
    if (m_timer != nullptr) {
        // Relative, in 100 ns: a due time reckoned from now is never already past.
        LARGE_INTEGER due;
        due.QuadPart = -10 * static_cast<LONGLONG>(us);
        if (Timers().set(m_timer, &due, 0, nullptr, nullptr, FALSE) &&
            WaitForSingleObject(m_timer, us / 1000 + kTimerOverrunMs) == WAIT_OBJECT_0) {
            const std::uint64_t end = NowUs();
            if (2 * (end - start) >= us) {
                g_timerLateness.Learn(us, end - start, end);
                return;
            }
        }
        // The timer failed, or let much of its time pass unslept (every wait would be spun):
        // Sleep from here on. The wait asks again, allowing for Sleep's lateness.
        CloseHandle(m_timer);
        m_timer = nullptr;
        return;
    }
    Sleep(us < 1000 ? 1 : us / 1000);
    const std::uint64_t end = NowUs();
    g_sleepLateness.Learn(us, end - start, end);
}

std::uint32_t Win32LineClock::PauseLatenessUs() {
    return (PausesByTimer() ? g_timerLateness : g_sleepLateness).Us(NowUs());
}

bool Win32LineClock::PausesByTimer() {
    return m_timerTried ? m_timer != nullptr : Timers().create != nullptr;
}

void Win32LineClock::YieldTimeSlice() {
    Sleep(0); // SwitchToThread is not in Windows CE
}
