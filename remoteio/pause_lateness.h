// How late one kind of pause ends, learnt across a process from the pauses seen, and brought
// back down by time when no pause is seen (a high estimate turns every wait into a spin).
#pragma once

#include <atomic>
#include <cstdint>

class PauseLateness {
public:
    // Starts at startUs, never above limitUs.
    constexpr PauseLateness(std::uint32_t startUs, std::uint32_t limitUs)
        : m_startUs(startUs), m_limitUs(limitUs), m_learnt(std::uint64_t{startUs} << 32) {}

    // The lateness to allow for a pause that starts at nowUs: what the pauses taught
    // (LearnLatenessUs), less half of what it stands above the start for every quarter second
    // since the last pause. A wait shorter than the estimate is spun whole and teaches nothing,
    // so without this one late pause would make every such wait a spin for good; with it the
    // waits pause again soon and learn what the pause really does.
    std::uint32_t Us(std::uint64_t nowUs) const;
    // A pause asked for askedUs that took lastedUs and ended at nowUs.
    void Learn(std::uint32_t askedUs, std::uint64_t lastedUs, std::uint64_t nowUs);

private:
    std::uint32_t m_startUs, m_limitUs;
    // The learnt estimate in the high half, the clock's millisecond of the last pause in the
    // low: one word, so that threads pausing at once each see a whole state (a race only loses
    // one pause's lesson).
    std::atomic<std::uint64_t> m_learnt;
};
