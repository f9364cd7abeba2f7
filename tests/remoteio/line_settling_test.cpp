// The line's settling after an exchange that did not end with its own valid reply, with a fake
// module on a fake line and clock: which results settle the line, what the next request waits
// at each rate, what it drops (a late reply read to its end), and which unanswered requests
// the line remembers.
#include "write_transaction.h"

#include "module_line.h"

#include "remoteio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// At 115200 baud: the reply timeout (13 and 8 characters of 10 bits, each rounded up to the
// millisecond, and 200 ms), the frame gap, and the reply wait: 200 ms and the reply's 80 bits
// (694.4 us, rounded up), for which the line settles after a failure.
constexpr std::uint32_t kTimeoutMs = 203;
constexpr std::uint64_t kTimeoutUs = std::uint64_t{kTimeoutMs} * 1000;
constexpr std::uint64_t kGapUs = 1750;
constexpr std::uint64_t kSettleUs = 200'695;

LineTimes TimesAt(const char* portOpenString) {
    const auto settings = ParsePortOpenString(portOpenString);
    EXPECT_TRUE(settings.has_value()) << portOpenString;
    return settings ? LineTimesAt(*settings) : LineTimes{};
}

const LineTimes kTimes = TimesAt("COM2:,115200,N,8,1");

// One write of 2.5 to a channel of module 03.
int Write(ModuleLine& line, LineState& state, std::uint16_t channel,
          const LineTimes& times = kTimes) {
    return WriteAnalogOutput(line, {3, static_cast<std::uint16_t>(2 * channel)}, 0x40200000u, times,
                             state);
}

constexpr int kAnyResult = 1; // a result the case does not look at

TEST(LineSettling, AfterAFailedExchangeTheNextRequestLetsTheLineSettle) {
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
    using A = Answer;
    const Case cases[] = {
        {"good exchanges: the gap alone",
         {{0, {A::Confirm, 5}, 0, RIO_OK, 0, 0},
          {1, {A::Confirm, 5}, 0, RIO_OK, kGapUs, kGapUs},
          {1, {A::Confirm, 5}, 0, RIO_OK, kGapUs, kGapUs}}},
        {"no reply: the next waits the reply wait",
         {{0, {A::Silence, 0}, 0, RIO_ERR_NO_REPLY, 0, 0},
          {1, {A::Confirm, 5}, 0, RIO_OK, kSettleUs, kSettleUs},
          {2, {A::Confirm, 5}, 0, RIO_OK, kGapUs, kGapUs}}},
        {"a late reply comes while settling: dropped, never taken for the next one's",
         {{0, {A::Confirm, 250}, 0, RIO_ERR_NO_REPLY, 0, 0},
          {1, {A::Silence, 0}, 0, RIO_ERR_NO_REPLY, kSettleUs, kSettleUs}}},
        {"the same on the same channel",
         {{1, {A::Confirm, 250}, 0, RIO_ERR_NO_REPLY, 0, 0},
          {1, {A::Silence, 0}, 0, RIO_ERR_NO_REPLY, kSettleUs, kSettleUs}}},
        {"one late reply, then prompt ones on other channels: no run of failures",
         {{0, {A::Confirm, 250}, 0, RIO_ERR_NO_REPLY, 0, 0},
          {1, {A::Confirm, 5}, 0, RIO_OK, kSettleUs, kSettleUs},
          {2, {A::Confirm, 5}, 0, RIO_OK, kGapUs, kGapUs},
          {3, {A::Confirm, 5}, 0, RIO_OK, kGapUs, kGapUs}}},
        {"a reply later than the settling, while the next waits: dropped, its own taken",
         {{0, {A::Confirm, 500}, 0, RIO_ERR_NO_REPLY, 0, 0},
          {1, {A::Confirm, 100}, 0, RIO_OK, kSettleUs, kSettleUs},
          {2, {A::Confirm, 5}, 0, RIO_OK, kGapUs, kGapUs}}},
        {"a garbled reply: settles the reply wait from its end",
         {{0, {A::BadCrc, 5}, 0, RIO_ERR_BAD_CRC, 0, 0},
          {1, {A::Confirm, 5}, 0, RIO_OK, kSettleUs, kSettleUs}}},
        {"an exception is the module's own reply: the gap alone",
         {{0, {A::Exception, 5}, 0, RIO_ERR_EXCEPTION_BASE - 2, 0, 0},
          {1, {A::Confirm, 5}, 0, RIO_OK, kGapUs, kGapUs}}},
        {"the failure a second ago: nothing to wait",
         {{0, {A::Silence, 0}, 0, RIO_ERR_NO_REPLY, 0, 0},
          {1, {A::Confirm, 5}, 1'000'000, RIO_OK, 0, 0}}},
        {"part of the settling passed",
         {{0, {A::Silence, 0}, 0, RIO_ERR_NO_REPLY, 0, 0},
          {1, {A::Confirm, 5}, 150'000, RIO_OK, kSettleUs - 150'000, kSettleUs - 150'000}}},
        {"a failure three times the reply wait ago: nothing to wait",
         {{0, {A::Silence, 0}, 0, RIO_ERR_NO_REPLY, 0, 0},
          {1, {A::Confirm, 5}, 3 * kSettleUs, RIO_OK, 0, 0}}},
        {"a late reply that came while no one read: the gap after it is kept",
         {{0, {A::Confirm, 600}, 0, RIO_ERR_NO_REPLY, 0, 0},
          {1, {A::Confirm, 5}, 1'000'000, RIO_OK, kGapUs, kGapUs}}},
        {"noise without end: the settling, one reply wait more and a gap at most",
         {{0, {A::Silence, 0}, 0, RIO_ERR_NO_REPLY, 0, 0},
          {1, {A::Confirm, 5}, 0, kAnyResult, 2 * kSettleUs, 2 * kSettleUs + kGapUs}},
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
            const int result = Write(line, state, r.channel);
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

// The port fails in a way the case names, on the write's first call of that kind.
enum class PortFault { None, Discard, Send, Receive };

TEST(LineSettling, EveryFailedExchangeOnTheLineSettlesItAndNothingElseDoes) {
    using A = Answer;
    using F = PortFault;
    struct Case {
        const char* what;
        ModuleLine::Planned answer;
        PortFault fault;
        int result;
        bool settles; // the next request waits the reply wait, not just what is left of the gap
    };
    const Case cases[] = {
        {"confirmation", {A::Confirm, 5}, F::None, RIO_OK, false},
        {"exception 0", {A::Exception, 5, 0}, F::None, RIO_ERR_EXCEPTION_BASE, false},
        {"exception 2", {A::Exception, 5, 2}, F::None, RIO_ERR_EXCEPTION_BASE - 2, false},
        {"exception 255", {A::Exception, 5, 255}, F::None, RIO_ERR_EXCEPTION_BASE - 255, false},
        {"discard fails: nothing sent", {A::Confirm, 5}, F::Discard, RIO_ERR_NOT_SENT, false},
        {"send fails", {A::Confirm, 5}, F::Send, RIO_ERR_SEND, true},
        {"silence", {A::Silence, 0}, F::None, RIO_ERR_NO_REPLY, true},
        {"bad CRC", {A::BadCrc, 5}, F::None, RIO_ERR_BAD_CRC, true},
        {"another module", {A::OtherModule, 5}, F::None, RIO_ERR_WRONG_ADDRESS, true},
        {"another function", {A::OtherFunction, 5}, F::None, RIO_ERR_WRONG_FUNCTION, true},
        {"another register echoed", {A::OtherRegister, 5}, F::None, RIO_ERR_WRONG_ECHO, true},
        {"short reply", {A::Short, 5}, F::None, RIO_ERR_SHORT_REPLY, true},
        {"noise after the reply", {A::Noise, 5}, F::None, RIO_ERR_GARBAGE, true},
        {"receive fails", {A::Confirm, 5}, F::Receive, RIO_ERR_RECEIVE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModuleLine line;
        LineState state;
        line.plan = {c.answer};
        line.failDiscard = c.fault == PortFault::Discard;
        line.failSend = c.fault == PortFault::Send;
        line.failReceive = c.fault == PortFault::Receive;
        EXPECT_EQ(Write(line, state, 1), c.result);
        EXPECT_EQ(line.sendTimes.size(), c.fault == PortFault::Discard ? 0u : 1u);

        line.plan = {{A::Confirm, 5}};
        const std::uint64_t called = line.clock;
        EXPECT_EQ(Write(line, state, 2), RIO_OK);
        ASSERT_FALSE(line.sendTimes.empty());
        const std::uint64_t waited = line.sendTimes.back() - called;
        if (c.settles)
            EXPECT_EQ(waited, kSettleUs);
        else
            EXPECT_LE(waited, kGapUs);
    }
}

TEST(LineSettling, APortThatFailsWhileTheLineSettlesSendsNothingAndLeavesItUnsettled) {
    ModuleLine line;
    LineState state;
    EXPECT_EQ(Write(line, state, 1), RIO_ERR_NO_REPLY);
    const std::uint64_t failed = line.clock;
    line.failReceive = true;
    EXPECT_EQ(Write(line, state, 1), RIO_ERR_NOT_SENT);
    EXPECT_EQ(line.sendTimes.size(), 1u);

    line.plan = {{Answer::Confirm, 5}};
    EXPECT_EQ(Write(line, state, 1), RIO_OK);
    ASSERT_EQ(line.sendTimes.size(), 2u);
    EXPECT_EQ(line.sendTimes[1] - failed, kSettleUs);
}

TEST(LineSettling, TheSettlingLastsTheReplyWaitAtEachRate) {
    // The reply wait: 200 ms for the module and the reply's 8 characters on the line, with no
    // request's time on it (the failed write has returned: none is on the line).
    struct Case {
        const char* line;
        std::uint64_t idleUs; // after the failed write returned, before the next is called
        std::uint64_t waitedUs;
    };
    const Case cases[] = {
        {"COM2:,115200,N,8,1", 0, 200'695}, // 80 bits: 694.4 us
        {"COM2:,9600,N,8,1", 0, 208'334},   // 8.33 ms
        {"COM2:,1200,E,8,2", 0, 280'000},   // 96 bits: 80 ms
        {"COM2:,300,N,8,1", 0, 466'667},    // 266.7 ms
        {"COM2:,300,N,8,1", 300'000, 166'667}, {"COM2:,300,N,8,1", 600'000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << ", " << c.idleUs << " us later");
        const LineTimes times = TimesAt(c.line);
        ModuleLine line;
        LineState state;
        EXPECT_EQ(Write(line, state, 1, times), RIO_ERR_NO_REPLY);
        line.clock += c.idleUs;
        const std::uint64_t called = line.clock;
        line.plan = {{Answer::Confirm, 5}};
        EXPECT_EQ(Write(line, state, 1, times), RIO_OK);
        ASSERT_EQ(line.sendTimes.size(), 2u);
        EXPECT_EQ(line.sendTimes[1] - called, c.waitedUs);
    }
}

TEST(LineSettling, ALateReplyStillArrivingWhenTheSettlingIsOverIsReadToItsEnd) {
    // The first request's confirmation comes byte by byte across the moment its settling ends;
    // the next request, to the same registers, must neither go out into it nor read its tail.
    struct Case {
        const char* what;
        std::uint64_t spacingUs;
    };
    const Case cases[] = {
        {"at the line's pace", 87},
        {"a millisecond apart", 1000},
        {"1.5 ms apart: quiet for less than a gap, more than a read's millisecond", 1500},
        {"1.7 ms apart", 1700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModuleLine line;
        LineState state;
        EXPECT_EQ(Write(line, state, 1), RIO_ERR_NO_REPLY);
        ASSERT_EQ(line.requests.size(), 1u);
        const std::uint64_t settlingEnds = line.clock + kSettleUs;
        const Bytes late = ModuleLine::ConfirmationOf(line.requests[0]);
        std::uint64_t at = settlingEnds - 3 * c.spacingUs;
        for (const std::uint8_t byte : late) {
            line.Schedule(at, {byte});
            at += c.spacingUs;
        }
        const std::uint64_t lastByte = at - c.spacingUs;

        line.plan = {{Answer::Confirm, 5}};
        EXPECT_EQ(Write(line, state, 1), RIO_OK);
        ASSERT_EQ(line.sendTimes.size(), 2u);
        EXPECT_GE(line.sendTimes[1], lastByte + kGapUs);
        EXPECT_LE(line.sendTimes[1], lastByte + kGapUs + 1000); // within a read's millisecond
    }
}

TEST(LineSettling, TheLineRemembersTheFourLatestUnansweredRequests) {
    // Five requests, channels 0 to 4, unanswered; while the sixth waits, a late confirmation of
    // one of them comes, then the sixth's own. Of the four latest it is known and dropped; the
    // first's is forgotten, so it is read as the sixth's reply and echoes another register.
    struct Case {
        std::size_t late; // which request's confirmation comes late, 0 for the first
        int result;
    };
    const Case cases[] = {
        {0, RIO_ERR_WRONG_ECHO}, {1, RIO_OK}, {2, RIO_OK}, {3, RIO_OK}, {4, RIO_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "late confirmation of request " << c.late + 1);
        ModuleLine line;
        LineState state;
        for (std::uint16_t channel = 0; channel < 5; ++channel)
            EXPECT_EQ(Write(line, state, channel), RIO_ERR_NO_REPLY);
        line.lateConfirmation = {{c.late, 5}};
        line.plan = {{Answer::Confirm, 10}};
        EXPECT_EQ(Write(line, state, 5), c.result);
    }
}

} // namespace
