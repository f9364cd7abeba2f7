// The timeouts a port holds under Wine, read back with GetCommTimeouts around every send and
// receive of several writes through one open port (Win32SerialLine on the simulated module's
// pseudo-terminal): each write is bounded, not only the first.
#include "line_timeouts.h"
#include "peer_environment.h"
#include "port_settings.h"
#include "remoteio.h"
#include "win32_serial_line.h"
#include "write_transaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The port's timeouts at one moment of a write.
struct Seen {
    std::string when;
    bool read = false;
    COMMTIMEOUTS timeouts = {};
    std::uint32_t readTimeoutMs = 0; // what the receive just made was given; 0 before a send
};

// Passes every operation to the port and reads its timeouts just before each send (the ones
// that bound the write) and just after each receive.
class TimeoutsWatch final : public SerialLine {
public:
    TimeoutsWatch(HANDLE port, const PortSettings& settings)
        : m_port(port), m_line(port, settings) {}

    bool DiscardInput() override { return m_line.DiscardInput(); }
    bool Send(const std::uint8_t* bytes, std::size_t count) override {
        Look("before send", 0);
        return m_line.Send(bytes, count);
    }
    bool Receive(std::uint8_t* buffer, std::size_t count, std::uint32_t timeoutMs,
                 std::size_t& received) override {
        const bool done = m_line.Receive(buffer, count, timeoutMs, received);
        Look("after receive", timeoutMs);
        return done;
    }
    bool Waiting(std::size_t& count) override { return m_line.Waiting(count); }
    std::uint64_t NowUs() override { return m_line.NowUs(); }
    void Pause(std::uint32_t us) override { m_line.Pause(us); }
    std::uint32_t PauseLatenessUs() override { return m_line.PauseLatenessUs(); }
    void YieldTimeSlice() override { m_line.YieldTimeSlice(); }

    std::vector<Seen> seen;

private:
    void Look(const char* when, std::uint32_t readTimeoutMs) {
        Seen look{when + std::string(" ") + std::to_string(seen.size()), false, {}, readTimeoutMs};
        look.read = GetCommTimeouts(m_port, &look.timeouts) != FALSE;
        seen.push_back(look);
    }

    HANDLE m_port;
    Win32SerialLine m_line;
};

TEST(PortTimeouts, EveryWriteThroughAnOpenPortIsBounded) {
    ASSERT_TRUE(PeersGiven()) << kNoPeers;
    struct Case {
        const char* line;
        DWORD writeMs; // the request's wire time, rounded up, plus 500 ms
    };
    const Case cases[] = {{"115200,N,8,1", 502}, {"9600,E,8,2", 517}, {"1200,O,8,1", 620}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        PortSettings settings;
        ASSERT_EQ(ReadOpenRequest(OpenString(SimCom(), c.line).c_str(), settings), OpenFault::None);
        HANDLE port = INVALID_HANDLE_VALUE;
        DWORD systemError = 0;
        ASSERT_EQ(Win32SerialLine::Open(settings, port, systemError), OpenFault::None);
        TimeoutsWatch watch(port, settings);
        constexpr int kWrites = 3;
        const LineTimes times = LineTimesAt(settings);
        LineState last; // kept from write to write, as the port's entry keeps it
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(WriteAnalogOutput(watch, {3, 6}, 0x3F800000u + i, times, last), RIO_OK);
        EXPECT_TRUE(Win32SerialLine::Close(port));

        int sends = 0;
        for (const Seen& look : watch.seen) {
            SCOPED_TRACE(look.when);
            ASSERT_TRUE(look.read);
            EXPECT_EQ(look.timeouts.WriteTotalTimeoutMultiplier, 0u);
            EXPECT_EQ(look.timeouts.WriteTotalTimeoutConstant, c.writeMs);
            if (look.readTimeoutMs != 0) {
                const COMMTIMEOUTS made = MakeCommTimeouts(settings, look.readTimeoutMs);
                EXPECT_EQ(look.timeouts.ReadIntervalTimeout, made.ReadIntervalTimeout);
                EXPECT_EQ(look.timeouts.ReadTotalTimeoutMultiplier,
                          made.ReadTotalTimeoutMultiplier);
                EXPECT_EQ(look.timeouts.ReadTotalTimeoutConstant, made.ReadTotalTimeoutConstant);
            } else {
                ++sends;
            }
        }
        EXPECT_EQ(sends, kWrites);
    }
}

} // namespace
