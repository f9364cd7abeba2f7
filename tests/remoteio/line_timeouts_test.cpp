// Tests of the timeouts built for a port (Windows build, under Wine): every field, at several
// rates; a pseudo-terminal never blocks a write, so the write bound is checked here.
#include "line_timeouts.h"

#include <gtest/gtest.h>

namespace {

TEST(LineTimeouts, EveryField) {
    struct Case {
        PortSettings settings;
        std::uint32_t readMs;
        DWORD readConstant;
        DWORD writeConstant; // the request's wire time, rounded up, plus 500 ms
    };
    const Case cases[] = {
        {{2, 115200, Parity::None, 8, 1}, 203, 203, 502},
        {{2, 115200, Parity::None, 8, 1}, 1, 1, 502},
        {{2, 9600, Parity::Even, 8, 2}, 227, 227, 517},
        {{2, 1200, Parity::Odd, 8, 1}, 394, 394, 620},
        {{2, 110, Parity::None, 8, 1}, 2110, 2110, 1682},
        {{2, 110, Parity::Even, 8, 2}, 2492, 2492, 1919},
        {{2, 4294967295u, Parity::None, 8, 1}, 202, 202, 501},
        {{2, 9600, Parity::None, 8, 1}, 0, 1, 514}, // 0 would wait for the bytes without end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.settings.baudRate << " baud, read " << c.readMs << " ms");
        const COMMTIMEOUTS timeouts = MakeCommTimeouts(c.settings, c.readMs);
        EXPECT_EQ(timeouts.ReadIntervalTimeout, 0u);
        EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, 0u);
        EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, c.readConstant);
        EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, 0u);
        EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, c.writeConstant);
    }
}

} // namespace
