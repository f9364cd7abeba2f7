// remoteio.dll under Wine against the fault peer paced at the port's rate, where the line's own
// time counts: at 1200 baud a module answering within its 200 ms is heard, a later one is not.
#include "peer_environment.h"
#include "remoteio.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(PacedLine, AtTwelveHundredBaudTheModulesAllowanceHolds) {
    ASSERT_TRUE(PeersGiven()) << kNoPeers;
    // The paced peer answers modules 19, 23 and 30 that long after the request's last byte is
    // in (108 ms after it was handed over); each reply byte then takes 8.3 ms on the line. The
    // reply timeout is 376 ms from the handover: the request's 109 ms, the module's 200, the
    // reply's 67. Each outcome is 10 ms or more from the moment that would change it.
    struct Case {
        const char* what;
        int module;
        int result;
    };
    const Case cases[] = {
        {"answering 190 ms after the request: its reply in at 365 ms", 0x19, RIO_OK},
        {"answering 230 ms after: 4 bytes in at 376 ms, the rest after", 0x23, RIO_ERR_SHORT_REPLY},
        {"answering 300 ms after: its first byte at 417 ms", 0x30, RIO_ERR_NO_REPLY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RIO_HANDLE port = uart_Open(OpenString(PacedFaultCom(), "1200,N,8,1").c_str());
        ASSERT_NE(port, nullptr);
        const std::streamoff mark = FaultLogMark(PacedFaultLogPath());
        const TimedWrite w = WriteTimed(port, 0x1000 | c.module, 1, 2.5f);
        EXPECT_EQ(w.result, c.result);
        EXPECT_LT(w.elapsedMs, kHangGuardMs);
        std::printf("%-65s got %4d (expected %4d) after %6.1f ms\n", c.what, w.result, c.result,
                    w.elapsedMs);
        // The answer was paced at the port's settings, and is out before the next case.
        char answered[24];
        std::snprintf(answered, sizeof answered, "request %02x 10", c.module);
        EXPECT_TRUE(FaultPeerLogged(mark, answered, PacedFaultLogPath()));
        EXPECT_TRUE(FaultPeerLogged(mark, "paced at 1200 N 8 1", PacedFaultLogPath()));
        EXPECT_EQ(uart_Close(port), RIO_OK);
    }
}

} // namespace
