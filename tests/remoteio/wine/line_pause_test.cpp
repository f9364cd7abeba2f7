// The line's pauses on the real clock under Wine, by the high-resolution timer and by Sleep
// alone: a wait of tens of milliseconds leaves the processor to others (the thread's CPU time).
#include "line_clock.h"
#include "win32_line_clock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The calling thread's processor time, kernel and user, in microseconds: unlike the time that
// passes, a busy machine does not make it grow.
std::uint64_t ThreadCpuUs() {
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user))
        return 0;
    const auto us = [](const FILETIME& time) {
        return (std::uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime) / 10;
    };
    return us(kernel) + us(user);
}

TEST(LinePause, AWaitLeavesTheProcessorToOthers) {
    // The measure itself moves: a spin shows in it (within a generous deadline, as a busy
    // machine may give the spin little of a processor).
    const std::uint64_t spinFrom = ThreadCpuUs();
    const DWORD deadline = GetTickCount() + 20'000;
    while (ThreadCpuUs() - spinFrom < 20'000 && static_cast<LONG>(GetTickCount() - deadline) < 0) {
    }
    ASSERT_GE(ThreadCpuUs() - spinFrom, 20'000u) << "the thread's CPU time does not show a spin";

    struct Case {
        const char* what;
        Win32LineClock::Pauses pauses;
        bool byTimer;
    };
    const Case cases[] = {{"the high-resolution timer", Win32LineClock::Pauses::Best, true},
                          {"Sleep alone", Win32LineClock::Pauses::SleepOnly, false}};
    constexpr std::uint64_t kWaitUs = 50'000;
    constexpr int kWaits = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Win32LineClock clock(c.pauses);
        ASSERT_EQ(clock.PausesByTimer(), c.byTimer) << "Wine has the timer";
        const std::uint64_t cpuFrom = ThreadCpuUs();
        for (int wait = 0; wait < kWaits; ++wait) {
            const std::uint64_t due = clock.NowUs() + kWaitUs;
            WaitUntil(clock, due);
            EXPECT_GE(clock.NowUs(), due);
        }
        const std::uint64_t cpuUs = ThreadCpuUs() - cpuFrom;
        EXPECT_EQ(clock.PausesByTimer(), c.byTimer) << "the timer kept time throughout";
        EXPECT_LE(cpuUs, kWaits * kWaitUs / 4)
            << "the processor time of " << kWaits << " waits of " << kWaitUs << " us, in us";
    }
}

} // namespace
