// What a write needs of an open serial port: discard input, send bytes, receive bytes within
// a time, count waiting bytes, and the line's clock with its pauses. Knows nothing of Modbus.
#pragma once

#include "line_clock.h"

#include <cstddef>
#include <cstdint>

class SerialLine : public LineClock {
public:
    // Drops whatever the port has received and not yet been read.
    virtual bool DiscardInput() = 0;
    // Hands all bytes to the port; false when it took fewer or failed.
    virtual bool Send(const std::uint8_t* bytes, std::size_t count) = 0;
    // Reads up to count bytes, returning once count have arrived or timeoutMs (at least 1)
    // has passed; received says how many came. False when the port failed.
    virtual bool Receive(std::uint8_t* buffer, std::size_t count, std::uint32_t timeoutMs,
                         std::size_t& received) = 0;
    // Bytes received and not yet read.
    virtual bool Waiting(std::size_t& count) = 0;

protected:
    ~SerialLine() = default;
};
