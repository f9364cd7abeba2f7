// Tests of the port open string reader, the settings an open refuses (rates below the lowest,
// 7 data bits), and the wire times and write and reply timeouts the settings lead to.
#include "port_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PortOpenString, AcceptedForms) {
    struct Case {
        const char* text;
        std::uint32_t port;
        std::uint32_t baud;
        Parity parity;
        int dataBits;
        int stopBits;
    };
    const Case cases[] = {
        {"COM2:,115200,N,8,1", 2, 115200, Parity::None, 8, 1},
        {"COM1:,9600,E,7,2", 1, 9600, Parity::Even, 7, 2}, // read, then refused by the open
        {"COM32:,300,O,8,2", 32, 300, Parity::Odd, 8, 2},
        {"COM4294967295:,4294967295,N,8,1", 4294967295u, 4294967295u, Parity::None, 8, 1},
        {"COM2:,3000000000,N,8,1", 2, 3000000000u, Parity::None, 8, 1},
        {"COM2:,1,N,8,1", 2, 1, Parity::None, 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto settings = ParsePortOpenString(c.text);
        ASSERT_TRUE(settings.has_value());
        EXPECT_EQ(settings->port, c.port);
        EXPECT_EQ(settings->baudRate, c.baud);
        EXPECT_EQ(settings->parity, c.parity);
        EXPECT_EQ(settings->dataBits, c.dataBits);
        EXPECT_EQ(settings->stopBits, c.stopBits);
    }
}

TEST(PortOpenString, RefusedForms) {
    const char* const cases[] = {
        "",
        "COM2",
        "COM2:",
        "COM2:,115200",
        "COM2:,115200,N,8",
        "COM2:,115200,N,8,",
        "COM2:,115200,N,8,1,",
        "COM2:,115200,N,8,1,1",
        "COM2:,115200,N,8,1 ",
        " COM2:,115200,N,8,1",
        "COM0:,115200,N,8,1",  // n < 1
        "COM-1:,115200,N,8,1", // no item selected in the port list
        "COM+2:,115200,N,8,1",
        "COM02:,115200,N,8,1", // leading zero
        "COM:,115200,N,8,1",
        "COM2,115200,N,8,1",
        "COM2::,115200,N,8,1",
        "com2:,115200,N,8,1",
        "COM2 :,115200,N,8,1",
        "COMx:,115200,N,8,1",
        "COM4294967296:,115200,N,8,1", // beyond 32 bits
        "COM2:,0,N,8,1",               // baud 0
        "COM2:,00,N,8,1",
        "COM2:,0115200,N,8,1",
        "COM2:,-9600,N,8,1",
        "COM2:,+9600,N,8,1",
        "COM2:,4294967296,N,8,1",
        "COM2:,115200.0,N,8,1",
        "COM2:, 115200,N,8,1",
        "COM2:,,N,8,1",
        "COM2:,115200,n,8,1",
        "COM2:,115200,M,8,1",
        "COM2:,115200,S,8,1",
        "COM2:,115200,NN,8,1",
        "COM2:,115200,,8,1",
        "COM2:,115200,N,6,1",
        "COM2:,115200,N,9,1",
        "COM2:,115200,N,08,1",
        "COM2:,115200,N,8,0",
        "COM2:,115200,N,8,3",
        "COM2:,115200,N,8,1.5",
        "COM2:;115200;N;8;1",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << text << "\"");
        EXPECT_FALSE(ParsePortOpenString(text).has_value());
    }
    EXPECT_FALSE(ParsePortOpenString(nullptr).has_value());
    const std::string embeddedZero("COM2:,115200,N,8,1\0junk", 23);
    EXPECT_TRUE(ParsePortOpenString(embeddedZero.c_str()).has_value()); // C strings end at 0
    const std::string longText = "COM2:,115200,N,8,1" + std::string(1000, ' ');
    EXPECT_FALSE(ParsePortOpenString(longText.c_str()).has_value());
}

TEST(OpenRequest, SettingsModbusRtuCannotCarryAreRefused) {
    struct Case {
        const char* text;
        OpenFault fault;
    };
    const Case cases[] = {
        {"COM2:,1,N,8,1", OpenFault::BaudBelowLowest},
        {"COM2:,10,N,8,1", OpenFault::BaudBelowLowest},
        {"COM2:,50,E,8,2", OpenFault::BaudBelowLowest},
        {"COM2:,75,N,8,1", OpenFault::BaudBelowLowest},
        {"COM2:,109,N,8,1", OpenFault::BaudBelowLowest},
        {"COM2:,110,N,8,1", OpenFault::None},
        {"COM2:,111,O,8,2", OpenFault::None}, // whether the port runs it is the port's word
        {"COM2:,115200,N,8,1", OpenFault::None},
        {"COM2:,4294967295,N,8,1", OpenFault::None},
        {"COM2:,0,N,8,1", OpenFault::UnreadableText},
        {"COM2:,109,X,8,1", OpenFault::UnreadableText},
        {"COM2:,110,N,8,1 ", OpenFault::UnreadableText},
        {nullptr, OpenFault::UnreadableText},
        // An 8-bit frame on a 7-bit line loses the top bit of every byte.
        {"COM2:,9600,E,7,2", OpenFault::DataBitsNotCarried},
        {"COM2:,115200,N,7,1", OpenFault::DataBitsNotCarried},
        {"COM2:,115200,O,7,1", OpenFault::DataBitsNotCarried},
        {"COM2:,50,N,7,1", OpenFault::BaudBelowLowest}, // the rate is read first
        {"COM2:,115200,E,8,2", OpenFault::None},
        {"COM2:,115200,O,8,1", OpenFault::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text == nullptr ? "null" : c.text);
        PortSettings settings;
        settings.port = 99;
        EXPECT_EQ(ReadOpenRequest(c.text, settings), c.fault);
        EXPECT_EQ(settings.port, c.fault == OpenFault::None ? 2u : 99u); // only taken when opened
    }
}

TEST(LineTimes, WireTimeAndTimeouts) {
    struct Case {
        const char* text;
        std::uint32_t characterBits;
        std::uint32_t request; // 13 characters
        std::uint32_t reply;   // 8 characters
        std::uint32_t write;   // request + 500 ms
        std::uint32_t timeout; // request + 200 ms + reply
    };
    const Case cases[] = {
        {"COM2:,115200,N,8,1", 10, 2, 1, 502, 203}, // 1.13 ms and 0.69 ms, rounded up
        {"COM2:,9600,N,8,1", 10, 14, 9, 514, 223},  // 13.5 ms and 8.3 ms
        {"COM2:,9600,E,8,2", 12, 17, 10, 517, 227},
        {"COM2:,1200,O,8,1", 11, 120, 74, 620, 394},
        {"COM2:,200,N,8,1", 10, 650, 400, 1150, 1250},        // beyond the fixed 500 ms it replaced
        {"COM2:,110,N,8,1", 10, 1182, 728, 1682, 2110},       // the lowest rate an open takes
        {"COM2:,110,E,8,2", 12, 1419, 873, 1919, 2492},       // the longest waits of any open
        {"COM2:,4294967295,N,8,1", 10, 1, 1, 501, 202},       // never less than a millisecond
        {"COM2:,1,E,8,2", 12, 156000, 96000, 156500, 252200}, // no overflow even so
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto settings = ParsePortOpenString(c.text);
        ASSERT_TRUE(settings.has_value());
        EXPECT_EQ(CharacterBits(*settings), c.characterBits);
        EXPECT_EQ(WireTimeMs(*settings, 13), c.request);
        EXPECT_EQ(WireTimeMs(*settings, 8), c.reply);
        EXPECT_EQ(WriteTimeoutMs(*settings), c.write);
        EXPECT_EQ(ReplyTimeoutMs(*settings), c.timeout);
    }
}

TEST(LineTimes, FrameGapInMicroseconds) {
    // 3.5 characters of the frame's bits, rounded up to the microsecond; 1750 us above 19200.
    struct Case {
        const char* text;
        std::uint32_t gapUs;
    };
    const Case cases[] = {
        {"COM2:,115200,N,8,1", 1750},     // fixed
        {"COM2:,38400,N,8,1", 1750},      // fixed, not 912 us of characters
        {"COM2:,19200,N,8,1", 1823},      // 1822.9 us
        {"COM2:,19200,E,8,1", 2006},      // 2005.2 us
        {"COM2:,9600,N,8,1", 3646},       // 3645.8 us
        {"COM2:,9600,E,8,2", 4375},       // exactly
        {"COM2:,110,N,8,1", 318182},      // 318.18 ms
        {"COM2:,1,E,8,2", 42000000},      // 42 s, no overflow
        {"COM2:,4294967295,N,8,1", 1750}, // fixed however fast
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto settings = ParsePortOpenString(c.text);
        ASSERT_TRUE(settings.has_value());
        EXPECT_EQ(FrameGapUs(*settings), c.gapUs);
    }
}

} // namespace
