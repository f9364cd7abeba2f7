// The line's settling after an exchange that did not end with its own valid reply, with a fake
// module on a fake line and clock: what the next request waits, what it drops, and that a good
// exchange costs nothing beyond the frame gap.
#include "write_transaction.h"

#include "modbus_bytes.h"

#include "remoteio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

namespace {

constexpr std::uint32_t kTimeoutMs = 203; // at 115200 baud
constexpr std::uint32_t kGapUs = 1750;
constexpr std::uint64_t kTimeoutUs = std::uint64_t{kTimeoutMs} * 1000;

// How the module answers one request, after how long.
enum class Answer { Confirm, BadCrc, Exception, Silence };

// A module behind a line: each request sent gets the next answer of the plan, at its time after
// the send; answers stay on their way across later requests. Extra bytes (noise) may be
// scheduled at any time. The clock is in microseconds; pauses are exact.
class ModuleLine : public SerialLine {
public:
    struct Planned {
        Answer answer;
        std::uint32_t afterMs;
    };
    std::deque<Planned> plan;
    std::uint64_t clock = 1'000'000'000;
    std::vector<std::uint64_t> sendTimes;

    void Schedule(std::uint64_t atUs, const Bytes& bytes) {
        for (std::uint8_t byte : bytes)
            m_arrivals.emplace(atUs, byte);
    }

    bool DiscardInput() override {
        Deliver();
        m_input.clear();
        return true;
    }
    bool Send(const std::uint8_t* bytes, std::size_t count) override {
        sendTimes.push_back(clock);
        const Bytes request(bytes, bytes + count);
        const Planned planned = plan.empty() ? Planned{Answer::Silence, 0} : plan.front();
        if (!plan.empty())
            plan.pop_front();
        const Bytes echo = WithCrc(Bytes(request.begin(), request.begin() + 6));
        Bytes reply;
        if (planned.answer == Answer::Confirm)
            reply = echo;
        else if (planned.answer == Answer::BadCrc)
            reply = {echo.begin(), echo.end() - 1}, reply.push_back(echo.back() ^ 0xFF);
        else if (planned.answer == Answer::Exception)
            reply = WithCrc({request[0], 0x90, 0x02});
        Schedule(clock + std::uint64_t{planned.afterMs} * 1000, reply);
        return true;
    }
    bool Receive(std::uint8_t* buffer, std::size_t count, std::uint32_t timeoutMs,
                 std::size_t& received) override {
        const std::uint64_t until = clock + std::uint64_t{timeoutMs} * 1000;
        Deliver();
        while (m_input.size() < count && !m_arrivals.empty() &&
               m_arrivals.begin()->first <= until) {
            clock = std::max(clock, m_arrivals.begin()->first);
            Deliver();
        }
        if (m_input.size() < count)
            clock = until;
        received = std::min(count, m_input.size());
        std::copy_n(m_input.begin(), received, buffer);
        m_input.erase(m_input.begin(), m_input.begin() + static_cast<long>(received));
        return true;
    }
    bool Waiting(std::size_t& count) override {
        Deliver();
        count = m_input.size();
        return true;
    }
    std::uint64_t NowUs() override { return clock; }
    void Pause(std::uint32_t us) override { clock += us; }
    std::uint32_t PauseLatenessUs() override { return 0; }
    void YieldTimeSlice() override { clock += 10; }

private:
    void Deliver() {
        while (!m_arrivals.empty() && m_arrivals.begin()->first <= clock) {
            m_input.push_back(m_arrivals.begin()->second);
            m_arrivals.erase(m_arrivals.begin());
        }
    }
    std::multimap<std::uint64_t, std::uint8_t> m_arrivals;
    std::deque<std::uint8_t> m_input;
};

constexpr int kAnyResult = 1; // a result the case does not look at

struct Request {
    std::uint16_t channel;
    ModuleLine::Planned answer;
    std::uint64_t idleUs; // after the previous write returned, before this one is called
    int result;
    // How long after its call the request went out, at least and at most.
    std::uint64_t leastWaitUs, mostWaitUs;
};

struct Case {
    const char* what;
    std::vector<Request> requests;
    // Noise: a byte every millisecond from fromMs to toMs after the first request was sent.
    std::uint32_t noiseFromMs = 0, noiseToMs = 0;
};

constexpr std::uint64_t kSettle = kTimeoutUs; // a failed exchange's cost to the next

TEST(LineSettling, AfterAFailedExchangeTheNextRequestLetsTheLineSettle) {
    using A = Answer;
    const Case cases[] = {
        {"good exchanges: the gap alone",
         {{0, {A::Confirm, 5}, 0, RIO_OK, 0, 0},
          {1, {A::Confirm, 5}, 0, RIO_OK, kGapUs, kGapUs},
          {1, {A::Confirm, 5}, 0, RIO_OK, kGapUs, kGapUs}}},
        {"no reply: the next waits one reply timeout",
         {{0, {A::Silence, 0}, 0, RIO_ERR_NO_REPLY, 0, 0},
          {1, {A::Confirm, 5}, 0, RIO_OK, kSettle, kSettle},
          {2, {A::Confirm, 5}, 0, RIO_OK, kGapUs, kGapUs}}},
        {"a late reply comes while settling: dropped, never taken for the next one's",
         {{0, {A::Confirm, 250}, 0, RIO_ERR_NO_REPLY, 0, 0},
          {1, {A::Silence, 0}, 0, RIO_ERR_NO_REPLY, kSettle, kSettle}}},
        {"the same on the same channel",
         {{1, {A::Confirm, 250}, 0, RIO_ERR_NO_REPLY, 0, 0},
          {1, {A::Silence, 0}, 0, RIO_ERR_NO_REPLY, kSettle, kSettle}}},
        {"one late reply, then prompt ones on other channels: no run of failures",
         {{0, {A::Confirm, 250}, 0, RIO_ERR_NO_REPLY, 0, 0},
          {1, {A::Confirm, 5}, 0, RIO_OK, kSettle, kSettle},
          {2, {A::Confirm, 5}, 0, RIO_OK, kGapUs, kGapUs},
          {3, {A::Confirm, 5}, 0, RIO_OK, kGapUs, kGapUs}}},
        {"a reply later than the settling, while the next waits: dropped, its own taken",
         {{0, {A::Confirm, 500}, 0, RIO_ERR_NO_REPLY, 0, 0},
          {1, {A::Confirm, 100}, 0, RIO_OK, kSettle, kSettle},
          {2, {A::Confirm, 5}, 0, RIO_OK, kGapUs, kGapUs}}},
        {"a garbled reply: settles one reply timeout from its end",
         {{0, {A::BadCrc, 5}, 0, RIO_ERR_BAD_CRC, 0, 0},
          {1, {A::Confirm, 5}, 0, RIO_OK, kSettle, kSettle}}},
        {"an exception is the module's own reply: the gap alone",
         {{0, {A::Exception, 5}, 0, RIO_ERR_EXCEPTION_BASE - 2, 0, 0},
          {1, {A::Confirm, 5}, 0, RIO_OK, kGapUs, kGapUs}}},
        {"the failure a second ago: nothing to wait",
         {{0, {A::Silence, 0}, 0, RIO_ERR_NO_REPLY, 0, 0},
          {1, {A::Confirm, 5}, 1'000'000, RIO_OK, 0, 0}}},
        {"part of the settling passed",
         {{0, {A::Silence, 0}, 0, RIO_ERR_NO_REPLY, 0, 0},
          {1, {A::Confirm, 5}, 150'000, RIO_OK, kSettle - 150'000, kSettle - 150'000}}},
        {"a late reply that came while no one read: the gap after it is kept",
         {{0, {A::Confirm, 600}, 0, RIO_ERR_NO_REPLY, 0, 0},
          {1, {A::Confirm, 5}, 1'000'000, RIO_OK, kGapUs, kGapUs}}},
        {"noise without end: one reply timeout and a gap at most",
         {{0, {A::Silence, 0}, 0, RIO_ERR_NO_REPLY, 0, 0},
          {1, {A::Confirm, 5}, 0, kAnyResult, kSettle, kSettle + kGapUs}},
         210,
         2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModuleLine line;
        LineState state;
        for (std::uint32_t ms = c.noiseFromMs; ms < c.noiseToMs; ++ms)
            line.Schedule(line.clock + std::uint64_t{ms} * 1000, {0xAA});
        for (std::size_t i = 0; i < c.requests.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "request " << i);
            const Request& r = c.requests[i];
            line.plan = {r.answer};
            line.clock += r.idleUs;
            const std::uint64_t called = line.clock;
            const int result =
                WriteAnalogOutput(line, {3, static_cast<std::uint16_t>(2 * r.channel)}, 0x40200000u,
                                  {kTimeoutMs, kGapUs}, state);
            if (r.result != kAnyResult) {
                EXPECT_EQ(result, r.result);
            }
            ASSERT_EQ(line.sendTimes.size(), i + 1);
            const std::uint64_t waited = line.sendTimes[i] - called;
            EXPECT_GE(waited, r.leastWaitUs);
            EXPECT_LE(waited, r.mostWaitUs);
            // Every wait for a reply or for the line stays within the reply timeout.
            EXPECT_LE(line.clock - line.sendTimes[i], kTimeoutUs);
        }
    }
}

} // namespace
