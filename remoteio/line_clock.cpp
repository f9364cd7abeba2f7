// The wait until a due time on a line's clock, and the pause lateness it learns: pure
// functions of the clock and pause they are given, so fake clocks test them.
#include "line_clock.h"

#include <algorithm>

namespace {

// A pause shorter than this is not worth its call: the spin covers it.
constexpr std::uint64_t kShortestPauseUs = 100;

} // namespace

void WaitUntil(LineClock& clock, std::uint64_t dueUs) {
    for (;;) {
        const std::uint64_t now = clock.NowUs();
        if (now >= dueUs)
            return;
        const std::uint64_t left = dueUs - now;
        const std::uint64_t lateness = clock.PauseLatenessUs();
        if (left >= lateness + kShortestPauseUs)
            clock.Pause(
                static_cast<std::uint32_t>(std::min<std::uint64_t>(left - lateness, UINT32_MAX)));
        else
            clock.YieldTimeSlice();
    }
}

std::uint32_t LearnLatenessUs(std::uint32_t estimateUs, std::uint32_t askedUs,
                              std::uint64_t lastedUs, std::uint32_t limitUs) {
    const std::uint64_t late = lastedUs > askedUs ? lastedUs - askedUs : 0;
    std::uint64_t next = estimateUs;
    if (late > estimateUs)
        next = late;
    else
        next = estimateUs - (estimateUs - late) / 16;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(next, limitUs));
}
