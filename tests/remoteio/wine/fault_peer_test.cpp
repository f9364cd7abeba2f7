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
    struct Case {
        const char* what;
        int module;
        int result;
    };
    const Case cases[] = {
        {"confirmation", 0x01, RIO_OK},
        {"bad CRC", 0x02, RIO_ERR_BAD_CRC},
        {"another module", 0x03, RIO_ERR_WRONG_ADDRESS},
        {"another function", 0x04, RIO_ERR_WRONG_FUNCTION},
        {"another register echoed", 0x05, RIO_ERR_WRONG_ECHO},
        {"another count echoed", 0x06, RIO_ERR_WRONG_ECHO},
        {"exception 02", 0x07, RIO_ERR_EXCEPTION_BASE - 2},
        {"short reply", 0x08, RIO_ERR_SHORT_REPLY},
        {"noise", 0x09, RIO_ERR_GARBAGE},
        {"silence", 0x0A, RIO_ERR_NO_REPLY},
        {"confirmation in three pieces", 0x0B, RIO_OK},
        {"confirmation too late", 0x0C, RIO_ERR_NO_REPLY},
        {"confirmation after the late one", 0x01, RIO_OK},
        {"confirmation just inside the bound", 0x0D, RIO_OK},
        {"confirmation just outside the bound", 0x0E, RIO_ERR_NO_REPLY},
        {"confirmation after the one just outside", 0x01, RIO_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double start = NowMs();
        EXPECT_EQ(pac_WriteAO(port, 0x1000 | c.module, 1, 4, 2.5f), c.result);
        const double elapsed = NowMs() - start;
        EXPECT_LT(elapsed, kHangGuardMs);
        std::printf("%-32s %4d after %6.1f ms\n", c.what, c.result, elapsed);
        if (c.module == 0x0C || c.module == 0x0E) {
            // The late confirmation comes and goes before the next request.
            char request[16];
            std::snprintf(request, sizeof request, "request %02x 10", c.module);
            EXPECT_TRUE(FaultPeerLogged(request));
        }
    }
    EXPECT_EQ(uart_Close(port), RIO_OK);
}

} // namespace
