// remoteio.dll under Wine against the simulated module (pymodbus) on a pseudo-terminal: the
// value lands in the right registers, refused arguments put nothing on the line, and a
// module that is not there gives "no reply" within the bound.
#include "peer_environment.h"
#include "remoteio.h"
#include "sim_state.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Modules the driver starts the simulator with: 03 (4 channels), 01 (8), F7 (2).
constexpr int kModuleChannels[][2] = {{0x03, 4}, {0x01, 8}, {0xF7, 2}};

class SimModule : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PeersGiven()) << kNoPeers;
        m_port = uart_Open(OpenString(SimCom()).c_str());
        ASSERT_NE(m_port, nullptr);
    }
    void TearDown() override {
        if (m_port != nullptr) {
            EXPECT_EQ(uart_Close(m_port), RIO_OK);
        }
    }
    SimState State() const {
        SimState state = SimState::Read(SimStatePath());
        EXPECT_TRUE(state.read) << "no state file at " << SimStatePath();
        return state;
    }
    // The two registers of a channel as one 32-bit word, high word first.
    static std::uint32_t Channel(const SimState& state, int module, int channel) {
        return std::uint32_t{state.Register(module, 2 * channel)} << 16 |
               state.Register(module, 2 * channel + 1);
    }
    // Every register of every module but the two of (module, channel) is as before.
    static void ExpectOnlyChannelChanged(const SimState& before, const SimState& after, int module,
                                         int channel) {
        for (const auto& [key, value] : before.registers) {
            const bool target = key.first == module && key.second / 2 == channel;
            if (!target) {
                EXPECT_EQ(after.registers.at(key), value)
                    << "module " << key.first << " register " << key.second;
            }
        }
    }

    RIO_HANDLE m_port = nullptr;
};

TEST_F(SimModule, StartValuesWriteZeroToChannelThreeOfModuleThree) {
    ASSERT_EQ(pac_WriteAO(m_port, 0x1003, 3, 4, 7.5f), RIO_OK);
    ASSERT_EQ(Channel(State(), 3, 3), 0x40F00000u);

    const SimState before = State();
    EXPECT_EQ(pac_WriteAO(m_port, 0x1003, 3, 4, 0.0f), RIO_OK);
    const SimState after = State();
    EXPECT_EQ(after.Register(3, 6), 0x0000);
    EXPECT_EQ(after.Register(3, 7), 0x0000);
    EXPECT_EQ(after.frames, before.frames + 1);
    EXPECT_EQ(after.bytes, before.bytes + 13);
    ExpectOnlyChannelChanged(before, after, 3, 3);
}

TEST_F(SimModule, ValuesLandInTheirRegisters) {
    struct Case {
        int slot;
        short channel;
        short total;
        float value;
    };
    const Case cases[] = {
        {0x1003, 3, 4, 2.5f},
        {0x1003, 0, 4, -1.0f},
        {0x1003, 1, 4, 123456.789f},
        {0x1001, 7, 8, 0.1f},
        {0x1001, 0, 8, FLT_MAX},
        {0x1001, 5, 32767, -0.0f}, // the total is the caller's word; the module has 8
        {0x10F7, 1, 2, 1e-30f},
        {0x10F7, 0, 2, std::bit_cast<float>(0x0D0A1113u)}, // CR, LF, XON, XOFF on the line
        {0x1003, 2, 4, std::bit_cast<float>(0xFF00FFFFu)}, // a NaN with 0xFF bytes
        {0x1003, 3, 4, std::bit_cast<float>(0x7F800000u)}, // infinity
    };
    for (const Case& c : cases) {
        const int module = c.slot & 0xFF;
        SCOPED_TRACE(testing::Message()
                     << "module " << module << " channel " << c.channel << " bits 0x" << std::hex
                     << std::bit_cast<std::uint32_t>(c.value));
        const SimState before = State();
        ASSERT_EQ(pac_WriteAO(m_port, c.slot, c.channel, c.total, c.value), RIO_OK);
        const SimState after = State();
        EXPECT_EQ(Channel(after, module, c.channel), std::bit_cast<std::uint32_t>(c.value));
        EXPECT_EQ(after.bytes, before.bytes + 13);
        ExpectOnlyChannelChanged(before, after, module, c.channel);
    }
}

TEST_F(SimModule, LineSettingsReachThePort) {
    ASSERT_EQ(uart_Close(m_port), RIO_OK);
    m_port = nullptr;
    // Linux forces 8 data bits and clears the parity bit on a pseudo-terminal, whatever the
    // port was given; the parity shows in the input check and the odd flag Wine sets beside it.
    struct Case {
        const char* line;
        const char* seen;
    };
    const Case cases[] = {{"9600,E,8,2", "9600 E 8 2"},
                          {"19200,O,8,1", "19200 O 8 1"},
                          {"1200,N,8,2", "1200 N 8 2"},
                          {"115200,N,8,1", "115200 N 8 1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const RIO_HANDLE port = uart_Open(OpenString(SimCom(), c.line).c_str());
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(pac_WriteAO(port, 0x1003, 0, 4, 1.0f), RIO_OK);
        EXPECT_EQ(uart_Close(port), RIO_OK);
        EXPECT_EQ(State().line, c.seen);
    }
}

TEST_F(SimModule, RefusedArgumentsSendNothing) {
    struct Case {
        const char* what;
        int slot;
        short channel;
        short total;
        int result;
    };
    const Case cases[] = {
        {"address text 8000", static_cast<int>(0xFFFF9000u), 3, 4, RIO_ERR_BAD_SLOT},
        {"address text empty", 0x1000, 3, 4, RIO_ERR_BAD_SLOT},
        {"address text FFFF", -1, 3, 4, RIO_ERR_BAD_SLOT},
        {"no REMOTE_IO_FLAG", 0x0003, 3, 4, RIO_ERR_BAD_SLOT},
        {"address 248", 0x10F8, 0, 4, RIO_ERR_BAD_SLOT},
        {"address above 0xFF", 0x1103, 3, 4, RIO_ERR_BAD_SLOT},
        {"channel = total", 0x1003, 4, 4, RIO_ERR_BAD_CHANNEL},
        {"channel -1", 0x1003, -1, 4, RIO_ERR_BAD_CHANNEL},
        {"total 0", 0x1003, 0, 0, RIO_ERR_BAD_CHANNEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SimState before = State();
        EXPECT_EQ(pac_WriteAO(m_port, c.slot, c.channel, c.total, 9.0f), c.result);
        // A write that is sent: had the refused call sent anything, it would come first.
        ASSERT_EQ(pac_WriteAO(m_port, 0x1003, 0, 4, 1.0f), RIO_OK);
        const SimState after = State();
        EXPECT_EQ(after.bytes, before.bytes + 13);
        EXPECT_EQ(after.frames, before.frames + 1);
    }
    const SimState before = State();
    const RIO_HANDLE closed = uart_Open(OpenString(FaultCom()).c_str());
    ASSERT_EQ(uart_Close(closed), RIO_OK);
    EXPECT_EQ(pac_WriteAO(closed, 0x1003, 3, 4, 9.0f), RIO_ERR_BAD_HANDLE);
    EXPECT_EQ(pac_WriteAO(nullptr, 0x1003, 3, 4, 9.0f), RIO_ERR_BAD_HANDLE);
    ASSERT_EQ(pac_WriteAO(m_port, 0x1003, 0, 4, 1.0f), RIO_OK);
    EXPECT_EQ(State().bytes, before.bytes + 13);
}

TEST_F(SimModule, ModuleNotThereGivesNoReplyWithinTheBound) {
    ASSERT_EQ(uart_Close(m_port), RIO_OK);
    m_port = nullptr;
    struct Case {
        const char* line;
        double timeoutMs; // the reply timeout at that rate
    };
    // The fastest rate here, and the slowest an open takes: the wait follows the wire.
    const Case cases[] = {{"115200,N,8,1", 203}, {"110,N,8,1", 2110}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        m_port = uart_Open(OpenString(SimCom(), c.line).c_str());
        ASSERT_NE(m_port, nullptr);
        const SimState before = State();
        const TimedWrite w = WriteTimed(m_port, 0x1022, 3, 2.5f);
        EXPECT_EQ(w.result, RIO_ERR_NO_REPLY);
        EXPECT_LT(w.elapsedMs, c.timeoutMs + kHangGuardMs);
        std::printf("no reply at %s after %.1f ms (timeout %.0f ms)\n", c.line, w.elapsedMs,
                    c.timeoutMs);
        EXPECT_EQ(pac_WriteAO(m_port, 0x1003, 3, 4, 0.0f), RIO_OK); // the port still works
        EXPECT_EQ(State().bytes, before.bytes + 26); // both were sent; nobody answered one
        ASSERT_EQ(uart_Close(m_port), RIO_OK);
        m_port = nullptr;
    }
}

TEST_F(SimModule, ChannelTheModuleDoesNotHaveGivesItsException) {
    // Module 03 has 4 channels; told it has 8, the library sends and the module refuses.
    EXPECT_EQ(pac_WriteAO(m_port, 0x1003, 5, 8, 1.0f), RIO_ERR_EXCEPTION_BASE - 2);
}

TEST_F(SimModule, RoundTripTimes) {
    constexpr int kWrites = 50;
    double start = NowMs();
    for (int i = 0; i < kWrites; ++i)
        ASSERT_EQ(pac_WriteAO(m_port, 0x1003, 3, 4, static_cast<float>(i)), RIO_OK);
    const double perWrite = (NowMs() - start) / kWrites;

    ASSERT_EQ(uart_Close(m_port), RIO_OK);
    m_port = nullptr;
    const std::string text = OpenString(SimCom());
    start = NowMs();
    for (int i = 0; i < kWrites; ++i) {
        const RIO_HANDLE port = uart_Open(text.c_str());
        ASSERT_NE(port, nullptr);
        ASSERT_EQ(pac_WriteAO(port, 0x1003, 3, 4, 0.0f), RIO_OK);
        ASSERT_EQ(uart_Close(port), RIO_OK);
    }
    const double perPress = (NowMs() - start) / kWrites;
    std::printf("simulated module: %.2f ms per write, %.2f ms per open/write/close\n", perWrite,
                perPress);
}

} // namespace
