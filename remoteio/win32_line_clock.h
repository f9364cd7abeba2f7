// The line's clock on Win32: the performance counter in microseconds, and pauses by a
// high-resolution waitable timer where the system has one (looked up at run time), else Sleep.
#pragma once

#include "line_clock.h"

#include <windows.h>

class Win32LineClock final : public LineClock {
public:
    // Which pauses the clock may use: the best the system has, or Sleep alone (what a system
    // without waitable timers does, as Windows CE).
    enum class Pauses { Best, SleepOnly };

    explicit Win32LineClock(Pauses pauses = Pauses::Best)
        : m_timerTried(pauses == Pauses::SleepOnly) {}
    ~Win32LineClock();
    Win32LineClock(const Win32LineClock&) = delete;
    Win32LineClock& operator=(const Win32LineClock&) = delete;

    std::uint64_t NowUs() override;
    // The timer while it keeps time; once it fails, or ends before half of what it was asked,
    // it is given up and Sleep pauses from then on.
    void Pause(std::uint32_t us) override;
    std::uint32_t PauseLatenessUs() override;
    void YieldTimeSlice() override;

    // Whether the pauses are the high-resolution timer's (so far as the clock knows before its
    // first pause: whether the system has one).
    bool PausesByTimer();

private:
    HANDLE m_timer = nullptr; // made at the first pause that uses it
    bool m_timerTried;
};
