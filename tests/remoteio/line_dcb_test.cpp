// Tests of the DCB built for the line settings (Windows build, under Wine): a pseudo-terminal
// drops parity and data bits, so the fields are checked here rather than on a line.
#include "line_dcb.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A DCB as a port might report it, with every byte set to fill.
DCB FilledDcb(unsigned char fill) {
    DCB dcb;
    std::memset(&dcb, fill, sizeof(dcb));
    return dcb;
}

TEST(LineDcb, SettingsReachTheirFields) {
    struct Case {
        PortSettings settings;
        BYTE byteSize;
        BYTE parity;
        BYTE stopBits;
        DWORD fParity;
    };
    const Case cases[] = {
        {{2, 115200, Parity::None, 8, 1}, 8, NOPARITY, ONESTOPBIT, FALSE},
        {{2, 9600, Parity::Even, 8, 2}, 8, EVENPARITY, TWOSTOPBITS, TRUE},
        {{2, 19200, Parity::Odd, 8, 1}, 8, ODDPARITY, ONESTOPBIT, TRUE},
        {{2, 110, Parity::Even, 8, 2}, 8, EVENPARITY, TWOSTOPBITS, TRUE},
        {{2, 4000000, Parity::Odd, 8, 1}, 8, ODDPARITY, ONESTOPBIT, TRUE},
        {{2, 1200, Parity::None, 8, 2}, 8, NOPARITY, TWOSTOPBITS, FALSE},
    };
    // From a port that reports nothing set and from one that reports everything set.
    for (const unsigned char fill : {0x00, 0xFF}) {
        const DCB base = FilledDcb(fill);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.settings.baudRate << " baud, " << +c.byteSize
                                            << " data bits, base filled with " << +fill);
            const DCB dcb = MakeDcb(c.settings, base);
            EXPECT_EQ(dcb.DCBlength, sizeof(DCB));
            EXPECT_EQ(dcb.BaudRate, c.settings.baudRate);
            EXPECT_EQ(dcb.ByteSize, c.byteSize);
            EXPECT_EQ(dcb.Parity, c.parity);
            EXPECT_EQ(dcb.StopBits, c.stopBits);
            EXPECT_EQ(dcb.fParity, c.fParity);
            EXPECT_EQ(dcb.fBinary, TRUE);
            // DTR and RTS on; no hardware or software flow control.
            EXPECT_EQ(dcb.fDtrControl, DWORD{DTR_CONTROL_ENABLE});
            EXPECT_EQ(dcb.fRtsControl, DWORD{RTS_CONTROL_ENABLE});
            EXPECT_EQ(dcb.fOutxCtsFlow, FALSE);
            EXPECT_EQ(dcb.fOutxDsrFlow, FALSE);
            EXPECT_EQ(dcb.fDsrSensitivity, FALSE);
            EXPECT_EQ(dcb.fOutX, FALSE);
            EXPECT_EQ(dcb.fInX, FALSE);
            EXPECT_EQ(dcb.fTXContinueOnXoff, TRUE);
            // Received bytes arrive as they came, and an error does not stop the port.
            EXPECT_EQ(dcb.fErrorChar, FALSE);
            EXPECT_EQ(dcb.fNull, FALSE);
            EXPECT_EQ(dcb.fAbortOnError, FALSE);
            // What no setting here uses stays as the port gave it.
            EXPECT_EQ(dcb.XonChar, base.XonChar);
            EXPECT_EQ(dcb.XoffChar, base.XoffChar);
            EXPECT_EQ(dcb.XonLim, base.XonLim);
            EXPECT_EQ(dcb.XoffLim, base.XoffLim);
            EXPECT_EQ(dcb.EofChar, base.EofChar);
            EXPECT_EQ(dcb.EvtChar, base.EvtChar);
        }
    }
}

} // namespace
