// remoteio.dll under Wine against the fault peer on a pseudo-terminal: each faulty answer
// (chosen by the module address) gives its own code, and nothing waits beyond the bound.
#include "peer_environment.h"
#include "remoteio.h"

#include <gtest/gtest.h>

#include <cstdio>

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
        const double start = NowMs();
        const int got = pac_WriteAO(port, 0x1000 | c.module, 1, 4, 2.5f);
        const double elapsed = NowMs() - start;
        EXPECT_EQ(got, c.result);
        EXPECT_LT(elapsed, kHangGuardMs);
        std::printf("%-40s got %4d (expected %4d) after %6.1f ms\n", c.what, got, c.result,
                    elapsed);
        if (c.late) {
            // The late confirmation comes and goes before the next request.
            char request[16];
            std::snprintf(request, sizeof request, "request %02x 10", c.module);
            EXPECT_TRUE(FaultPeerLogged(mark, request));
        }
    }
    EXPECT_EQ(uart_Close(port), RIO_OK);
}

} // namespace
