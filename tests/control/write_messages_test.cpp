// Tests of the texts a press shows: every result remoteio.h lists has words of its own, and
// "Write AO Error" names the settings of the write and ends with the library's result.
#include "start_settings.h"
#include "write_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <string_view>

namespace {

struct HeaderResult {
    std::string_view name;
    int value;
};

// Every RIO_ERR_ definition of control/remoteio.h, read from the header at build time.
constexpr HeaderResult kHeaderResults[] = {
#include "remoteio_results.inc"
};

constexpr std::string_view kExceptionBase = "RIO_ERR_EXCEPTION_BASE";

int ExceptionBase() {
    for (const HeaderResult& r : kHeaderResults) {
        if (r.name == kExceptionBase)
            return r.value;
    }
    ADD_FAILURE() << "remoteio.h defines no " << kExceptionBase;
    return RIO_ERR_EXCEPTION_BASE;
}

TEST(ResultWords, EveryResultOfTheHeaderHasWordsOfItsOwn) {
    ASSERT_GT(std::size(kHeaderResults), 2u);
    std::set<std::wstring> seen;
    for (const HeaderResult& r : kHeaderResults) {
        SCOPED_TRACE(testing::Message() << r.name << " (" << r.value << ")");
        if (r.name == kExceptionBase)
            continue;
        const std::wstring words = ResultWords(r.value);
        EXPECT_FALSE(words.empty());
        EXPECT_TRUE(seen.insert(words).second) << "the same words as another result";
    }
    // A reply's exception code is one byte: each has words, which name it by number.
    const int base = ExceptionBase();
    for (int code = 0; code <= 255; ++code) {
        SCOPED_TRACE(testing::Message() << "exception " << code);
        const std::wstring words = ResultWords(base - code);
        EXPECT_NE(words.find(L"Modbus exception " + std::to_wstring(code)), std::wstring::npos)
            << words;
        EXPECT_TRUE(seen.insert(words).second) << "the same words as another result";
    }
}

TEST(ResultWords, NoneForASuccessOrAResultTheHeaderDoesNotList) {
    const int base = ExceptionBase();
    auto listed = [&](int value) {
        return (value <= base && value >= base - 255) ||
               std::any_of(std::begin(kHeaderResults), std::end(kHeaderResults),
                           [&](const HeaderResult& r) { return r.value == value; });
    };
    EXPECT_EQ(ResultWords(RIO_OK), L"");
    EXPECT_EQ(ResultWords(std::numeric_limits<int>::min()), L"");
    EXPECT_EQ(ResultWords(std::numeric_limits<int>::max()), L"");
    for (int value = base - 300; value <= 20; ++value) {
        if (!listed(value)) {
            EXPECT_EQ(ResultWords(value), L"") << value;
        }
    }
}

// Each result of the header with its own words, so that two results' words exchanged fail.
TEST(WriteAoErrorText, NamesTheWriteWhatHappenedWhatToCheckAndTheResult) {
    const std::wstring start =
        L"Write AO Error: module 03, channel 3 of 4, on COM2 at 115200 baud. ";
    const struct Case {
        int result;
        const wchar_t* words;
    } cases[] = {
        {RIO_ERR_BAD_HANDLE, L"The library did not know the port it was given: press again"},
        {RIO_ERR_NO_REPLY,
         L"No reply from the module: check the module's power, its address and the baud rate"},
        {RIO_ERR_BAD_CHANNEL,
         L"The library refuses the channel: channels count from 0, so the last "
         L"is one below Total Channels; check the channel and Total Channels"},
        {RIO_ERR_BAD_SLOT, L"The library takes module addresses 01 to F7 only: correct the address "
                           L"(hexadecimal)"},
        {RIO_ERR_WRONG_ADDRESS, L"Another module answered: check the address, and that no two "
                                L"modules on the line share one"},
        {RIO_ERR_GARBAGE, L"More came back than a reply holds, noise on the line: check the cable, "
                          L"its shield and its termination"},
        {RIO_ERR_SEND, L"The request could not be sent on the port: check the serial port and its "
                       L"adapter"},
        {RIO_ERR_BAD_CRC,
         L"The reply came garbled (wrong checksum): check the cable and the baud rate"},
        {RIO_ERR_WRONG_FUNCTION, L"The module answered another kind of request: check that it is "
                                 L"an analog output module and that no other master uses the line"},
        {RIO_ERR_WRONG_ECHO, L"The module confirmed other registers than were written: check that "
                             L"it is an analog output module of this kind"},
        {RIO_ERR_SHORT_REPLY,
         L"The reply broke off part way: check the cable, its connections and the baud rate"},
        {RIO_ERR_RECEIVE,
         L"The port failed while the reply was read: check the serial port and its adapter"},
        {RIO_ERR_CLOSE,
         L"The port could not be closed cleanly: check the serial port and its adapter"},
        {RIO_ERR_NOT_SENT, L"The port failed before the request went out, nothing was sent: check "
                           L"the serial port and its adapter"},
        {RIO_ERR_EXCEPTION_BASE - 1, L"The module refused the write with Modbus exception 1, "
                                     L"illegal function: check that it is an analog output module"},
        {RIO_ERR_EXCEPTION_BASE - 2, L"The module refused the write with Modbus exception 2, "
                                     L"illegal data address: check the channel and Total Channels"},
        {RIO_ERR_EXCEPTION_BASE - 3,
         L"The module refused the write with Modbus exception 3, illegal data value: check the "
         L"value and the module's output range"},
        {RIO_ERR_EXCEPTION_BASE - 4, L"The module refused the write with Modbus exception 4, "
                                     L"server device failure: check the module"},
        {RIO_ERR_EXCEPTION_BASE - 5,
         L"The module refused the write with Modbus exception 5, acknowledge, the module is still "
         L"carrying the request out: check the output before pressing again"},
        {RIO_ERR_EXCEPTION_BASE - 6,
         L"The module refused the write with Modbus exception 6, server device busy: press again "
         L"when the module is free"},
        {RIO_ERR_EXCEPTION_BASE - 0,
         L"The module refused the write with Modbus exception 0: see the module's manual"},
        {RIO_ERR_EXCEPTION_BASE - 7,
         L"The module refused the write with Modbus exception 7: see the module's manual"},
        {RIO_ERR_EXCEPTION_BASE - 255,
         L"The module refused the write with Modbus exception 255: see the module's manual"},
        // A result the library should never give is still told, by its number.
        {RIO_ERR_EXCEPTION_BASE - 256,
         L"The library gave a result this program does not know: check remoteio.dll"},
        {7, L"The library gave a result this program does not know: check remoteio.dll"},
        {std::numeric_limits<int>::min(),
         L"The library gave a result this program does not know: check remoteio.dll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "result " << c.result);
        EXPECT_EQ(WriteAoErrorText(c.result, StartValues()),
                  start + c.words + L" (" + std::to_wstring(c.result) + L").");
    }
    // Every result the header lists has its row here: a new result needs its words written.
    for (const HeaderResult& r : kHeaderResults) {
        EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases),
                                [&](const Case& c) { return c.result == r.value; }))
            << r.name << " (" << r.value << ") has no row of its own words";
    }
}

TEST(WriteAoErrorText, NamesTheSettingsAsTheWriteUsedThem) {
    const struct Case {
        const wchar_t* address;
        int port;
        std::uint32_t baud;
        short channel, total;
        const wchar_t* named;
    } cases[] = {
        {L"0a", 1, 9600, 0, 8, L"module 0A, channel 0 of 8, on COM1 at 9600 baud."},
        {L"", 4, 4294967295u, -1, 0, L"module 00, channel -1 of 0, on COM4 at 4294967295 baud."},
        {L"F7", 3, 110, 32767, -32768, L"module F7, channel 32767 of -32768, on COM3 at 110 baud."},
        {L"12345", 2, 19200, 1, 2, L"module 2345, channel 1 of 2, on COM2 at 19200 baud."},
        {L"FFFF", 0, 0, 5, 4, L"module FFFF, channel 5 of 4, on COM0 at 0 baud."},
    };
    for (const Case& c : cases) {
        WriteSettings s;
        s.address = c.address;
        s.portIndex = c.port;
        s.baudRate = c.baud;
        s.channel = c.channel;
        s.totalChannels = c.total;
        const std::wstring text = WriteAoErrorText(RIO_ERR_NO_REPLY, s);
        EXPECT_TRUE(text.starts_with(L"Write AO Error: " + std::wstring(c.named) + L" No reply"))
            << text;
    }
}

TEST(PressMessage, NoneForAWriteThatLandedElseOneOfItsOwn) {
    const WriteSettings s = StartValues();
    EXPECT_EQ(PressMessage({WriteOutcome::Written, RIO_OK}, s), L"");
    EXPECT_EQ(PressMessage({WriteOutcome::OpenFailed, RIO_OK}, s), L"Open Com Error");
    EXPECT_EQ(PressMessage({WriteOutcome::WriteFailed, RIO_ERR_NO_REPLY}, s),
              WriteAoErrorText(RIO_ERR_NO_REPLY, s));
}

} // namespace
