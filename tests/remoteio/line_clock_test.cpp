// The wait until a due time on fake systems: one whose pauses last whole 15.6 ms ticks, one
// whose pauses end at the next tick (often early), one with a fine timer; the lateness a pause
// teaches, and how that lateness comes down again after one late pause.
#include "line_clock.h"
#include "pause_lateness.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::uint32_t kTickUs = 15625;

// A clock that moves only when paused or yielded; it sums what each kind of waiting took.
class FakeSystem : public LineClock {
public:
    enum class Kind {
        WholeTicks, // a pause lasts every tick it touches: at least one, however short the ask
        NextTick,   // a pause ends at the next tick, whatever was asked: early or late
        FineTimer,  // a pause lasts what was asked plus 300 us
    };
    FakeSystem(Kind kind, std::uint64_t start) : m_kind(kind), m_now(start) {}

    std::uint64_t pausedUs = 0, spunUs = 0;
    int pauses = 0;

    std::uint64_t NowUs() override { return m_now; }
    void Pause(std::uint32_t us) override {
        ++pauses;
        const std::uint64_t before = m_now;
        const std::uint64_t nextTick = (m_now / kTickUs + 1) * kTickUs;
        switch (m_kind) {
        case Kind::WholeTicks:
            m_now = nextTick + (us > nextTick - m_now
                                    ? (us - (nextTick - m_now) + kTickUs - 1) / kTickUs * kTickUs
                                    : 0);
            break;
        case Kind::NextTick:
            m_now = nextTick;
            break;
        case Kind::FineTimer:
            m_now += us + 300;
            break;
        }
        pausedUs += m_now - before;
    }
    std::uint32_t PauseLatenessUs() override { return m_kind == Kind::FineTimer ? 500 : kTickUs; }
    void YieldTimeSlice() override {
        m_now += 20;
        spunUs += 20;
    }

private:
    Kind m_kind;
    std::uint64_t m_now;
};

TEST(LineClock, AWaitEndsOnTimeWhateverThePauseDoes) {
    using Kind = FakeSystem::Kind;
    struct Case {
        const char* what;
        Kind kind;
        std::uint32_t waitUs;
        double leastPaused; // the share of the wait spent in pauses, not spinning
    };
    const Case cases[] = {
        {"1750 us, whole ticks", Kind::WholeTicks, 1750, 0},
        {"1750 us, next tick", Kind::NextTick, 1750, 0},
        {"1750 us, fine timer", Kind::FineTimer, 1750, 0.5},
        {"3646 us, fine timer", Kind::FineTimer, 3646, 0.8},
        {"350 ms, whole ticks", Kind::WholeTicks, 350'000, 0.9},
        {"350 ms, next tick", Kind::NextTick, 350'000, 0.9},
        {"350 ms, fine timer", Kind::FineTimer, 350'000, 0.99},
    };
    // Where in its tick the wait starts.
    const std::uint64_t starts[] = {1'000'000 * std::uint64_t{kTickUs}, 1'000'000 * kTickUs + 1,
                                    1'000'000 * kTickUs + 7000, 1'000'000 * kTickUs + 15'624};
    for (const Case& c : cases) {
        for (const std::uint64_t start : starts) {
            SCOPED_TRACE(testing::Message()
                         << c.what << ", from " << start % kTickUs << " us into a tick");
            FakeSystem system(c.kind, start);
            const std::uint64_t due = start + c.waitUs;
            WaitUntil(system, due);
            EXPECT_GE(system.NowUs(), due); // never before
            EXPECT_LT(system.NowUs(), due + 100);
            EXPECT_GE(static_cast<double>(system.pausedUs), c.leastPaused * c.waitUs);
            // The spin covers at most the last lateness and what an early pause left.
            EXPECT_LE(system.spunUs, system.PauseLatenessUs() + 120u);
        }
    }
}

TEST(LineClock, ADueTimeAlreadyPastReturnsAtOnce) {
    FakeSystem system(FakeSystem::Kind::WholeTicks, 5000);
    for (const std::uint64_t due : {std::uint64_t{0}, std::uint64_t{4999}, std::uint64_t{5000}}) {
        WaitUntil(system, due);
        EXPECT_EQ(system.NowUs(), 5000u);
        EXPECT_EQ(system.pauses, 0);
    }
}

TEST(LineClock, ThePauseLatenessIsLearnt) {
    struct Case {
        const char* what;
        std::uint32_t estimateUs, askedUs;
        std::uint64_t lastedUs;
        std::uint32_t learntUs;
    };
    constexpr std::uint32_t kLimit = 4000;
    const Case cases[] = {
        {"later than expected: raised at once", 1000, 750, 2226, 1476},
        {"in time: lowered by a sixteenth of the difference", 1000, 750, 1230, 968},
        {"as expected: kept", 480, 750, 1230, 480},
        {"early: as if on time", 1600, 750, 100, 1500},
        {"never above the limit", 1000, 750, 60'000, kLimit},
        {"an estimate above the limit comes down to it", 9000, 750, 800, kLimit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LearnLatenessUs(c.estimateUs, c.askedUs, c.lastedUs, kLimit), c.learntUs);
    }
}

// A fine timer whose pauses last what was asked plus overrunUs, one of them 4 ms more if told,
// and whose lateness is learnt as the library learns it.
class LearningTimer : public LineClock {
public:
    explicit LearningTimer(std::uint32_t overrunUs) : m_overrunUs(overrunUs) {}

    std::uint64_t spunUs = 0;
    bool nextPauseLate = false;

    // A gap of 1750 us after a request's 1.1 ms on the line: the share of it spun, and how far
    // past its due time it ended.
    struct Gap {
        double spun;
        std::uint64_t lateUs;
    };
    Gap WaitGap() {
        m_now += 1100;
        const std::uint64_t spunBefore = spunUs, due = m_now + 1750;
        WaitUntil(*this, due);
        return {static_cast<double>(spunUs - spunBefore) / 1750, m_now - due};
    }

    std::uint64_t NowUs() override { return m_now; }
    void Pause(std::uint32_t us) override {
        const std::uint64_t lasted = us + m_overrunUs + (nextPauseLate ? 4000 : 0);
        nextPauseLate = false;
        m_now += lasted;
        m_lateness.Learn(us, lasted, m_now);
    }
    std::uint32_t PauseLatenessUs() override { return m_lateness.Us(m_now); }
    void YieldTimeSlice() override {
        m_now += 20;
        spunUs += 20;
    }

private:
    std::uint32_t m_overrunUs;
    std::uint64_t m_now = 1'000'000'000;
    PauseLateness m_lateness{1000, 4000};
};

TEST(LineClock, OneLatePauseDoesNotMakeEveryGapASpin) {
    LearningTimer timer(300);
    for (int gap = 0; gap < 20; ++gap)
        timer.WaitGap();
    EXPECT_LT(timer.WaitGap().spun, 0.5) << "before the late pause";
    timer.nextPauseLate = true;
    WaitUntil(timer, timer.NowUs() + 20'000);
    ASSERT_GE(timer.PauseLatenessUs(), 1750u) << "the late pause teaches a lateness past the gap";
    EXPECT_GT(timer.WaitGap().spun, 0.9) << "right after it the gaps are spun";
    double lastSpun = 0;
    for (int gap = 0; gap < 1000; ++gap) {
        const double spun = timer.WaitGap().spun;
        if (gap >= 900)
            lastSpun += spun / 100;
    }
    EXPECT_LT(lastSpun, 0.25) << "the spin's share of the last hundred of a thousand gaps";
}

TEST(LineClock, ALatenessThatIsRealIsKept) {
    // Every pause ends 3 ms late: the gaps are spun, and only the pause now and then that
    // tries whether the estimate may come down ends late.
    LearningTimer timer(3000);
    int lateGaps = 0;
    for (int gap = 0; gap < 1000; ++gap)
        lateGaps += timer.WaitGap().lateUs > 100 ? 1 : 0;
    EXPECT_LE(lateGaps, 20) << "of a thousand gaps, those that ended more than 100 us late";
}

} // namespace
