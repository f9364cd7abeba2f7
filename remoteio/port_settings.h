// The line settings of one port as uart_Open's text gives them, the reader of that text, and
// the times the line needs at those settings (wire time, write and reply timeouts, frame gap).
#pragma once

#include "open_fault.h"

#include <cstddef>
#include <cstdint>
#include <optional>

enum class Parity : std::uint8_t { None, Even, Odd };

struct PortSettings {
    std::uint32_t port = 0;     // n of COM<n>, 1 or more
    std::uint32_t baudRate = 0; // 1 or more
    Parity parity = Parity::None;
    std::uint8_t dataBits = 8; // 7 or 8 as read; only 8 is opened
    std::uint8_t stopBits = 1; // 1 or 2
};

// The lowest standard rate. Slower ones are refused: ports do not run them (Wine runs such a
// port at 38400 while the waits for it would follow the rate asked, up to minutes).
constexpr std::uint32_t kLowestBaudRate = 110;

// Modbus RTU frames are 8-bit: a 7-bit line would cut every byte of 0x80 or more.
constexpr std::uint8_t kModbusDataBits = 8;

// Reads "COM<n>:,<baud>,<N|E|O>,<7|8>,<1|2>" exactly: decimal numbers without sign or leading
// zero, nothing before or after. Anything else, n 0 or baud 0 gives no settings.
std::optional<PortSettings> ParsePortOpenString(const char* text);

// Reads uart_Open's text and checks what the protocol needs of it: OpenFault::None and the
// settings, else UnreadableText, BaudBelowLowest or DataBitsNotCarried (settings then unchanged).
OpenFault ReadOpenRequest(const char* text, PortSettings& settings);

// Bits one character takes on the line: start bit, data bits, parity bit, stop bits.
std::uint32_t CharacterBits(const PortSettings& settings);

// Time the given number of characters takes on the line, in whole milliseconds, rounded up.
std::uint32_t WireTimeMs(const PortSettings& settings, std::size_t characters);

// The most handing the request to the port may take: its wire time, for a port whose write
// returns once the bytes are out, plus 500 ms for the port itself.
std::uint32_t WriteTimeoutMs(const PortSettings& settings);

// The most a module may take to answer, counted from the moment the request is handed to the
// port: the request's wire time (it may still be on the line), 200 ms, the reply's wire time.
std::uint32_t ReplyTimeoutMs(const PortSettings& settings);

// The reply wait, in microseconds: the 200 ms a module may take and the reply's wire time
// (rounded up), without the request's. A failed exchange leaves no request on the line, so a
// late reply still to come is in by then: the line settles this long after a failure.
std::uint32_t ReplyWaitUs(const PortSettings& settings);

// The quiet a request waits for after the line's last frame, in microseconds: Modbus RTU's 3.5
// character times rounded up, or its fixed 1750 us above 19200 baud.
std::uint32_t FrameGapUs(const PortSettings& settings);

// The times a write at a port's settings keeps.
struct LineTimes {
    std::uint32_t replyTimeoutMs = 0;
    std::uint32_t frameGapUs = 0;
    std::uint32_t replyWaitUs = 0;
};

// ReplyTimeoutMs, FrameGapUs and ReplyWaitUs at these settings.
LineTimes LineTimesAt(const PortSettings& settings);
