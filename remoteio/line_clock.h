// The line's clock in microseconds and its ways of letting time pass, and the wait until a due
// time built on them: coarse pauses while there is room, then a yielding spin to the due time.
#pragma once

#include <cstdint>

class LineClock {
public:
    // Microseconds on a clock that only moves forward.
    virtual std::uint64_t NowUs() = 0;
    // Lets about us (1 or more) pass. It may end up to PauseLatenessUs() late, or early.
    virtual void Pause(std::uint32_t us) = 0;
    // The most a pause is expected to overrun what it was asked.
    virtual std::uint32_t PauseLatenessUs() = 0;
    // Gives the rest of the thread's time slice to any thread that is ready; returns at once
    // when none is.
    virtual void YieldTimeSlice() = 0;

protected:
    ~LineClock() = default;
};

// Returns once the clock reads dueUs or later, never before: it pauses while more than a
// pause's lateness is left, so that no pause ends past the due time, and yields for the rest.
// A pause that ends early is followed by another; the spin lasts at most about one lateness.
void WaitUntil(LineClock& clock, std::uint64_t dueUs);

// A pause's lateness learnt from the pauses seen, never above limitUs: one that ended later
// than expected raises the estimate at once; each in time lowers it by a sixteenth toward
// what it showed. lastedUs is how long the pause asked for askedUs took.
std::uint32_t LearnLatenessUs(std::uint32_t estimateUs, std::uint32_t askedUs,
                              std::uint64_t lastedUs, std::uint32_t limitUs);
