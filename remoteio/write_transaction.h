// One analog output write over a serial line: wait for the frame gap after the line's last
// frame, send the request, collect the reply within the timeout, and check it.
#pragma once

#include "modbus_frame.h"
#include "serial_line.h"

#include <cstdint>

// When a port's line last carried a frame: the reply read (its last byte), or the request when
// nothing came back. A port that has sent nothing yet has none and never waits.
struct LastFrame {
    bool seen = false;
    std::uint32_t endMs = 0; // on the line's clock
};

// The times a write at a port's settings keeps (ReplyTimeoutMs, FrameGapMs).
struct LineTimes {
    std::uint32_t replyTimeoutMs = 0;
    std::uint32_t frameGapMs = 0;
};

// Waits until the frame gap has passed since last (not at all when it already has), sends the
// request for a float's 32 bits to target, reads the reply for at most the reply timeout from the
// moment the request was handed to the port, and returns RIO_OK or the fault's code. last then
// tells when this write's last frame ended.
int WriteAnalogOutput(SerialLine& line, const WriteTarget& target, std::uint32_t valueBits,
                      const LineTimes& times, LastFrame& last);
