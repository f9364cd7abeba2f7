// remoteio.dll under Wine against the fault peer on a pseudo-terminal: each faulty answer
// (chosen by the module address) gives its own code, nothing waits beyond the bound, a late
// reply never confirms another request, and a value's 32 bits reach the wire as given, NaNs
// included (the peer logs each request's bytes).
#include "peer_environment.h"
#include "remoteio.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(FaultPeer, EachFaultGivesItsOwnCode) {
    ASSERT_TRUE(PeersGiven()) << kNoPeers;
    const RIO_HANDLE port = uart_Open(OpenString(FaultCom()).c_str());
    ASSERT_NE(port, nullptr);
    // late: the peer answers after the bound, so the case waits until that answer is out.
    struct Case {
        const char* what;
        int module;
        int result;
        bool late;
    };
    const Case cases[] = {
        {"confirmation", 0x01, RIO_OK, false},
        {"bad CRC", 0x02, RIO_ERR_BAD_CRC, false},
        {"another module", 0x03, RIO_ERR_WRONG_ADDRESS, false},
        {"another function", 0x04, RIO_ERR_WRONG_FUNCTION, false},
        {"another register echoed", 0x05, RIO_ERR_WRONG_ECHO, false},
        {"another count echoed", 0x06, RIO_ERR_WRONG_ECHO, false},
        {"exception 02", 0x07, RIO_ERR_EXCEPTION_BASE - 2, false},
        {"short reply", 0x08, RIO_ERR_SHORT_REPLY, false},
        {"noise", 0x09, RIO_ERR_GARBAGE, false},
        {"silence", 0x0A, RIO_ERR_NO_REPLY, false},
        {"confirmation in three pieces", 0x0B, RIO_OK, false},
        {"confirmation too late", 0x0C, RIO_ERR_NO_REPLY, true},
        {"confirmation after the late one", 0x01, RIO_OK, false},
        {"confirmation just inside the bound", 0x0D, RIO_OK, false},
        {"confirmation just outside the bound", 0x0E, RIO_ERR_NO_REPLY, true},
        {"confirmation after the one just outside", 0x01, RIO_OK, false},
        // The same late request again: its wait must not take the first one's log line.
        {"confirmation too late, again", 0x0C, RIO_ERR_NO_REPLY, true},
        {"confirmation after the second late one", 0x01, RIO_OK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::streamoff mark = FaultLogMark();
        const TimedWrite w = WriteTimed(port, 0x1000 | c.module, 1, 2.5f);
        EXPECT_EQ(w.result, c.result);
        EXPECT_LT(w.elapsedMs, kHangGuardMs);
        std::printf("%-40s got %4d (expected %4d) after %6.1f ms\n", c.what, w.result, c.result,
                    w.elapsedMs);
        if (c.late) {
            // The late confirmation comes and goes before the next request.
            char request[16];
            std::snprintf(request, sizeof request, "request %02x 10", c.module);
            EXPECT_TRUE(FaultPeerLogged(mark, request));
        }
    }
    EXPECT_EQ(uart_Close(port), RIO_OK);
}

TEST(FaultPeer, ALateReplyNeverConfirmsAnotherRequest) {
    ASSERT_TRUE(PeersGiven()) << kNoPeers;
    const RIO_HANDLE port = uart_Open(OpenString(FaultCom()).c_str());
    ASSERT_NE(port, nullptr);
    struct Write {
        int module;
        short channel;
        float value; // negative: modules 11 and 12 answer late
        int result;
    };
    struct Case {
        const char* what;
        std::vector<Write> writes;
    };
    const Case cases[] = {
        {"late, then the next request dropped: its write fails",
         {{0x10, 1, 1.0f, RIO_ERR_NO_REPLY}, {0x01, 1, 1.0f, RIO_ERR_NO_REPLY}}},
        {"late, then the same request dropped: its write fails too",
         {{0x10, 1, 1.0f, RIO_ERR_NO_REPLY}, {0x10, 1, 1.0f, RIO_ERR_NO_REPLY}}},
        {"late, then prompt replies on other channels: no run of failures",
         {{0x11, 0, -1.0f, RIO_ERR_NO_REPLY},
          {0x11, 1, 1.0f, RIO_OK},
          {0x11, 2, 1.0f, RIO_OK},
          {0x11, 3, 1.0f, RIO_OK}}},
        {"late, then a prompt reply on the same channel",
         {{0x11, 1, -1.0f, RIO_ERR_NO_REPLY}, {0x11, 1, 1.0f, RIO_OK}, {0x11, 1, 1.0f, RIO_OK}}},
        {"later than the settling: the late reply comes while the next waits for its own",
         {{0x12, 0, -1.0f, RIO_ERR_NO_REPLY}, {0x12, 1, 1.0f, RIO_OK}, {0x12, 2, 1.0f, RIO_OK}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::streamoff mark = FaultLogMark();
        for (const Write& w : c.writes) {
            const TimedWrite got = WriteTimed(port, 0x1000 | w.module, w.channel, w.value);
            EXPECT_EQ(got.result, w.result) << "module " << w.module << ", channel " << w.channel;
            EXPECT_LT(got.elapsedMs, kHangGuardMs);
            std::printf("%-75s %02x/%d got %4d after %6.1f ms\n", c.what, w.module, w.channel,
                        got.result, got.elapsedMs);
        }
        // Every answer of the case is out before the next case starts.
        char last[32];
        std::snprintf(last, sizeof last, "request %02x 10 00 %02x", c.writes.back().module,
                      2 * c.writes.back().channel);
        EXPECT_TRUE(FaultPeerLogged(mark, last));
        for (std::size_t i = 0; i + 1 < c.writes.size(); ++i) {
            std::snprintf(last, sizeof last, "request %02x 10 00 %02x", c.writes[i].module,
                          2 * c.writes[i].channel);
            EXPECT_TRUE(FaultPeerLogged(mark, last));
        }
    }
    EXPECT_EQ(uart_Close(port), RIO_OK);
}

TEST(FaultPeer, ValueBitsReachTheWireUnchanged) {
    ASSERT_TRUE(PeersGiven()) << kNoPeers;
    const RIO_HANDLE port = uart_Open(OpenString(FaultCom()).c_str());
    ASSERT_NE(port, nullptr);
    struct Case {
        const char* what;
        std::uint32_t bits;
        const char* request; // module 01 (which confirms), channel 1: registers 2 and 3
    };
    const Case cases[] = {
        {"signalling NaN", 0x7FA00001, "01 10 00 02 00 02 04 7f a0 00 01 aa 40"},
        {"signalling NaN, every payload bit", 0x7FBFFFFF, "01 10 00 02 00 02 04 7f bf ff ff 5b f6"},
        {"negative signalling NaN", 0xFF800001, "01 10 00 02 00 02 04 ff 80 00 01 82 4a"},
        {"quiet NaN", 0x7FC00000, "01 10 00 02 00 02 04 7f c0 00 00 6b 9e"},
        {"negative quiet NaN", 0xFFC00001, "01 10 00 02 00 02 04 ff c0 00 01 83 9e"},
        {"infinity", 0x7F800000, "01 10 00 02 00 02 04 7f 80 00 00 6a 4a"},
        {"minus infinity", 0xFF800000, "01 10 00 02 00 02 04 ff 80 00 00 43 8a"},
        {"minus zero", 0x80000000, "01 10 00 02 00 02 04 80 00 00 00 5b b6"},
        {"smallest denormal", 0x00000001, "01 10 00 02 00 02 04 00 00 00 01 b3 b6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stored and read back as a float the way any caller holds one; that the signalling
        // NaNs arrive intact shows this side did not quiet them either.
        volatile float value = std::bit_cast<float>(c.bits);
        const std::streamoff mark = FaultLogMark();
        EXPECT_EQ(pac_WriteAO(port, 0x1001, 1, 4, value), RIO_OK);
        EXPECT_TRUE(FaultPeerLogged(mark, std::string("request ") + c.request + " -> "))
            << "expected on the wire: " << c.request;
    }
    EXPECT_EQ(uart_Close(port), RIO_OK);
}

} // namespace
