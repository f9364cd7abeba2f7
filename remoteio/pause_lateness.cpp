// The lateness of a kind of pause: learnt from each pause (LearnLatenessUs), halved toward its
// start for every quarter second without one.
#include "pause_lateness.h"

#include "line_clock.h"

namespace {

constexpr std::uint32_t kHalvingMs = 250;

std::uint32_t Milliseconds(std::uint64_t us) {
    return static_cast<std::uint32_t>(us / 1000); // wraps after 49 days; only differences count
}

} // namespace

std::uint32_t PauseLateness::Us(std::uint64_t nowUs) const {
    const std::uint64_t learnt = m_learnt.load(std::memory_order_relaxed);
    const auto estimate = static_cast<std::uint32_t>(learnt >> 32);
    if (estimate <= m_startUs)
        return estimate;
    const std::uint32_t halvings =
        (Milliseconds(nowUs) - static_cast<std::uint32_t>(learnt)) / kHalvingMs;
    return halvings >= 32 ? m_startUs : m_startUs + ((estimate - m_startUs) >> halvings);
}

void PauseLateness::Learn(std::uint32_t askedUs, std::uint64_t lastedUs, std::uint64_t nowUs) {
    const std::uint32_t estimate = LearnLatenessUs(Us(nowUs), askedUs, lastedUs, m_limitUs);
    m_learnt.store(std::uint64_t{estimate} << 32 | Milliseconds(nowUs), std::memory_order_relaxed);
}
