// Tests of one write over a scripted serial line with a fake clock: what goes out, how the
// reply is collected (in pieces, exception replies, noise after it), that every wait ends
// within the reply timeout, and the quiet each request keeps after the line's last frame, to the
// microsecond, also through a new handle on the same port.
#include "write_transaction.h"

#include "modbus_bytes.h"
#include "port_settings.h"
#include "port_table.h"

#include "remoteio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

const Bytes kConfirmation = WithCrc({0x03, 0x10, 0x00, 0x06, 0x00, 0x02});
constexpr std::uint32_t kTimeout = 203;

// Bytes that arrive at given times after the request was sent; the clock (in microseconds)
// moves only when a read waits or the write pauses or yields. It records when each request was
// sent and each pause asked for; its pauses last exactly what they are asked.
class ScriptedLine : public SerialLine {
public:
    struct Arrival {
        std::uint32_t atMs;
        Bytes bytes;
    };
    std::deque<Arrival> script;
    Bytes sent;
    std::uint64_t clock = 1'000'000'000;
    bool failDiscard = false, failSend = false, failReceive = false;
    int receives = 0;
    std::vector<std::uint32_t> timeoutsAsked;
    std::vector<std::uint64_t> sendTimes;
    std::vector<std::uint32_t> pauses;

    bool DiscardInput() override {
        input.clear();
        return !failDiscard;
    }
    bool Send(const std::uint8_t* bytes, std::size_t count) override {
        if (failSend)
            return false;
        sent.assign(bytes, bytes + count);
        sentAt = clock;
        sendTimes.push_back(clock);
        return true;
    }
    bool Receive(std::uint8_t* buffer, std::size_t count, std::uint32_t timeoutMs,
                 std::size_t& received) override {
        ++receives;
        timeoutsAsked.push_back(timeoutMs);
        if (failReceive)
            return false;
        const std::uint64_t until = clock + std::uint64_t{timeoutMs} * 1000;
        Deliver(clock - sentAt);
        while (input.size() < count && !script.empty() &&
               sentAt + std::uint64_t{script.front().atMs} * 1000 <= until) {
            clock = std::max(clock, sentAt + std::uint64_t{script.front().atMs} * 1000);
            Deliver(clock - sentAt);
        }
        if (input.size() < count)
            clock = until; // waited the whole time
        received = std::min(count, input.size());
        std::copy_n(input.begin(), received, buffer);
        input.erase(input.begin(), input.begin() + static_cast<long>(received));
        return true;
    }
    bool Waiting(std::size_t& count) override {
        Deliver(clock - sentAt);
        count = input.size();
        return true;
    }
    std::uint64_t NowUs() override { return clock; }
    void Pause(std::uint32_t us) override {
        pauses.push_back(us);
        clock += us;
    }
    std::uint32_t PauseLatenessUs() override { return 0; }
    void YieldTimeSlice() override { clock += 1; }

    // Milliseconds since the last request was sent.
    double ElapsedSinceSend() const { return static_cast<double>(clock - sentAt) / 1000; }

private:
    void Deliver(std::uint64_t elapsedUs) {
        while (!script.empty() && std::uint64_t{script.front().atMs} * 1000 <= elapsedUs) {
            input.insert(input.end(), script.front().bytes.begin(), script.front().bytes.end());
            script.pop_front();
        }
    }
    std::deque<std::uint8_t> input;
    std::uint64_t sentAt = 0;
};

int Write(ScriptedLine& line, LineState& last, std::uint32_t gapUs = 1750) {
    return WriteAnalogOutput(line, {3, 6}, std::bit_cast<std::uint32_t>(2.5f), {kTimeout, gapUs},
                             last);
}

int Write(ScriptedLine& line) {
    LineState fresh;
    return Write(line, fresh);
}

TEST(WriteTransaction, SendsTheRequestAndAcceptsTheConfirmation) {
    ScriptedLine line;
    line.script = {{5, kConfirmation}};
    EXPECT_EQ(Write(line), RIO_OK);
    const Bytes request = {0x03, 0x10, 0x00, 0x06, 0x00, 0x02, 0x04,
                           0x40, 0x20, 0x00, 0x00, 0x6C, 0x37};
    EXPECT_EQ(line.sent, request);
    EXPECT_EQ(line.ElapsedSinceSend(), 5); // returned as soon as the reply was complete
}

TEST(WriteTransaction, ReplyInPieces) {
    ScriptedLine line;
    line.script = {{3, Bytes(kConfirmation.begin(), kConfirmation.begin() + 1)},
                   {40, Bytes(kConfirmation.begin() + 1, kConfirmation.begin() + 6)},
                   {202, Bytes(kConfirmation.begin() + 6, kConfirmation.end())}};
    EXPECT_EQ(Write(line), RIO_OK);
    EXPECT_EQ(line.ElapsedSinceSend(), 202);
}

TEST(WriteTransaction, ExceptionReplyEndsAfterItsFiveBytes) {
    ScriptedLine line;
    line.script = {{4, WithCrc({0x03, 0x90, 0x02})}};
    EXPECT_EQ(Write(line), RIO_ERR_EXCEPTION_BASE - 2);
    EXPECT_EQ(line.ElapsedSinceSend(), 4); // no wait for the three bytes a normal reply has
}

TEST(WriteTransaction, NothingWaitsBeyondTheTimeout) {
    struct Case {
        const char* what;
        std::deque<ScriptedLine::Arrival> script;
        int result;
    };
    const Case cases[] = {
        {"silence", {}, RIO_ERR_NO_REPLY},
        {"too late", {{kTimeout + 1, kConfirmation}}, RIO_ERR_NO_REPLY},
        {"short",
         {{2, Bytes(kConfirmation.begin(), kConfirmation.begin() + 6)}},
         RIO_ERR_SHORT_REPLY},
        {"rest too late",
         {{2, Bytes(kConfirmation.begin(), kConfirmation.begin() + 7)},
          {kTimeout + 50, Bytes(kConfirmation.begin() + 7, kConfirmation.end())}},
         RIO_ERR_SHORT_REPLY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedLine line;
        line.script = c.script;
        EXPECT_EQ(Write(line), c.result);
        EXPECT_EQ(line.ElapsedSinceSend(), kTimeout);
        for (const std::uint32_t asked : line.timeoutsAsked)
            EXPECT_GE(asked, 1u);
    }
}

TEST(WriteTransaction, BytesBeyondTheReplyAreNoise) {
    ScriptedLine line;
    Bytes noisy = kConfirmation;
    noisy.insert(noisy.end(), 40, 0xAA); // more than the buffer holds
    line.script = {{2, noisy}};
    EXPECT_EQ(Write(line), RIO_ERR_GARBAGE);

    ScriptedLine late; // noise that comes after the reply has been taken is not seen
    late.script = {{2, kConfirmation}, {50, Bytes(4, 0xAA)}};
    EXPECT_EQ(Write(late), RIO_OK);
}

TEST(WriteTransaction, StaleInputIsDiscardedBeforeTheRequest) {
    ScriptedLine line;
    line.script = {{0, Bytes(5, 0xEE)}};
    std::size_t waiting = 0;
    line.Waiting(waiting); // the stale bytes are in the port before the write starts
    ASSERT_EQ(waiting, 5u);
    line.script = {{3, kConfirmation}};
    EXPECT_EQ(Write(line), RIO_OK);
}

TEST(WriteTransaction, PortFailures) {
    ScriptedLine discard;
    discard.failDiscard = true;
    EXPECT_EQ(Write(discard), RIO_ERR_NOT_SENT);
    EXPECT_TRUE(discard.sent.empty());

    ScriptedLine send;
    send.failSend = true;
    EXPECT_EQ(Write(send), RIO_ERR_SEND);
    EXPECT_EQ(send.receives, 0);

    ScriptedLine receive;
    receive.failReceive = true;
    receive.script = {{3, kConfirmation}};
    EXPECT_EQ(Write(receive), RIO_ERR_RECEIVE);
}

TEST(FrameGap, RequestsKeepTheQuietAfterTheLinesLastFrame) {
    const char* const rates[] = {"COM2:,9600,N,8,1", "COM2:,19200,N,8,1", "COM2:,38400,N,8,1",
                                 "COM2:,115200,N,8,1"};
    struct Case {
        const char* what;
        std::uint32_t idleUs; // between the end of the first write and the second
        bool waits;           // whether the second request waits
    };
    const Case cases[] = {
        {"back to back", 0, true},
        {"part of the time passed", 1000, true},
        {"time already passed", 10'000, false},
    };
    for (const char* rate : rates) {
        const auto settings = ParsePortOpenString(rate);
        ASSERT_TRUE(settings.has_value());
        const std::uint32_t gapUs = FrameGapUs(*settings);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(rate) + ", " + c.what);
            ScriptedLine line;
            LineState last;
            line.script = {{5, kConfirmation}};
            EXPECT_EQ(Write(line, last, gapUs), RIO_OK);
            EXPECT_TRUE(line.pauses.empty()); // the first request on a port never waits
            const std::uint64_t frameEnd = line.clock;
            line.clock += c.idleUs;
            const std::uint64_t called = line.clock;
            line.script = {{5, kConfirmation}};
            EXPECT_EQ(Write(line, last, gapUs), RIO_OK);
            ASSERT_EQ(line.sendTimes.size(), 2u);
            if (c.waits)
                EXPECT_EQ(line.sendTimes[1] - frameEnd, gapUs); // to the microsecond
            else
                EXPECT_EQ(line.sendTimes[1], called);
        }
    }
}

TEST(FrameGap, ARememberedFrameDelaysARequestByAtMostOneGap) {
    // However long ago the frame ended, or if the clock reads it as still to come, no request
    // waits longer than the gap.
    constexpr std::uint32_t kGap = 1750;
    struct Case {
        std::int64_t quietUs; // clock minus the frame's end
        std::uint64_t waitedUs;
    };
    const Case cases[] = {{0, 1750},      {1, 1749}, {1749, 1},       {1750, 0},
                          {4'000'000, 0}, {-1, 0},   {-1'000'000, 0}, {INT64_MIN / 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "quiet " << c.quietUs << " us");
        ScriptedLine line;
        line.script = {{5, kConfirmation}};
        const std::uint64_t called = line.clock;
        LineState last;
        last.seen = true;
        last.frameEndUs = called - static_cast<std::uint64_t>(c.quietUs);
        EXPECT_EQ(Write(line, last, kGap), RIO_OK);
        ASSERT_EQ(line.sendTimes.size(), 1u);
        EXPECT_EQ(line.sendTimes[0] - called, c.waitedUs);
    }
}

// A program's opens, writes and closes through the port table, on one clock: each write's
// request gets a reply 5 ms after it goes out.
class Program {
public:
    enum class Op { Open, FailedOpen, Write, Close, Idle };
    struct Step {
        Op op;
        std::uint32_t value; // the COM number; for Idle, the microseconds that pass
    };

    // Runs the steps and returns how long (us) the last write waited before its request went out.
    std::uint64_t Run(const std::vector<Step>& steps) {
        std::uint64_t waited = 0;
        for (const Step& step : steps) {
            RIO_HANDLE& handle = m_handles[step.value];
            OpenPort port;
            switch (step.op) {
            case Op::Open:
                EXPECT_EQ(m_table.Reserve(Com(step.value), handle), OpenFault::None);
                EXPECT_TRUE(m_table.Complete(handle, step.value));
                break;
            case Op::FailedOpen: // reserved, then the port does not open
                EXPECT_EQ(m_table.Reserve(Com(step.value), handle), OpenFault::None);
                EXPECT_TRUE(m_table.Release(handle, port));
                break;
            case Op::Write: {
                OpenPort* open = m_table.Find(handle);
                if (open == nullptr) {
                    ADD_FAILURE() << "COM" << step.value << " is not open";
                    break;
                }
                m_line.script = {{5, kConfirmation}};
                const std::uint64_t called = m_line.clock;
                EXPECT_EQ(Write(m_line, open->line, kGap), RIO_OK);
                waited = m_line.sendTimes.back() - called;
                break;
            }
            case Op::Close:
                EXPECT_TRUE(m_table.StartClose(handle, port) && m_table.Release(handle, port));
                break;
            case Op::Idle:
                m_line.clock += step.value;
                break;
            }
        }
        return waited;
    }

    static constexpr std::uint32_t kGap = 1750; // us, as at 115200 baud

private:
    static PortSettings Com(std::uint32_t port) {
        PortSettings settings;
        settings.port = port;
        return settings;
    }
    PortTable m_table;
    ScriptedLine m_line;
    std::map<std::uint32_t, RIO_HANDLE> m_handles;
};

TEST(FrameGap, ANewHandleStartsFromItsLinesLastFrame) {
    using Op = Program::Op;
    // COM2 has written and is closed; then what the program does before its last write.
    const std::vector<Program::Step> start = {{Op::Open, 2}, {Op::Write, 2}, {Op::Close, 2}};
    struct Case {
        const char* what;
        std::vector<Program::Step> then;
        std::uint64_t waitedUs; // by the last write
    };
    const Case cases[] = {
        {"reopened at once", {{Op::Open, 2}, {Op::Write, 2}}, Program::kGap},
        {"reopened within the gap", {{Op::Idle, 1000}, {Op::Open, 2}, {Op::Write, 2}}, 750},
        {"reopened after the gap", {{Op::Idle, 1750}, {Op::Open, 2}, {Op::Write, 2}}, 0},
        {"operator's press, seconds later",
         {{Op::Idle, 4'000'000}, {Op::Open, 2}, {Op::Write, 2}},
         0},
        {"another port", {{Op::Open, 3}, {Op::Write, 3}}, 0},
        {"a failed open in between",
         {{Op::FailedOpen, 2}, {Op::Open, 2}, {Op::Write, 2}},
         Program::kGap},
        {"its entry taken by another port",
         {{Op::Open, 3}, {Op::Close, 3}, {Op::Open, 2}, {Op::Write, 2}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Program::Step> steps = start;
        steps.insert(steps.end(), c.then.begin(), c.then.end());
        Program program;
        EXPECT_EQ(program.Run(steps), c.waitedUs);
    }
}

TEST(FrameGap, TheEntryThatLastHeldThePortIsTakenBeforeAnEarlierFreeOne) {
    using Op = Program::Op;
    // COM3 holds the first entry and COM2 the second; with both closed, COM2 comes back to the
    // second, with its line's last frame.
    Program program;
    EXPECT_EQ(program.Run({{Op::Open, 3},
                           {Op::Open, 2},
                           {Op::Write, 2},
                           {Op::Close, 3},
                           {Op::Close, 2},
                           {Op::Open, 2},
                           {Op::Write, 2}}),
              Program::kGap);
}

} // namespace
