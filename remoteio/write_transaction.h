// One analog output write over a serial line: let the line settle after a failed exchange, wait
// for the frame gap after its last frame, send the request, collect its own reply, check it.
#pragma once

#include "modbus_frame.h"
#include "port_settings.h"
#include "serial_line.h"

#include <cstddef>
#include <cstdint>

// What a port's line remembers from one write to the next (it belongs to the port, not the
// handle). A port that has sent nothing yet has seen no frame and never waits.
struct LineState {
    // When the line last carried a frame, on the line's clock: the reply read (its last byte),
    // or the request when nothing came back.
    bool seen = false;
    std::uint64_t frameEndUs = 0;
    // After an exchange that did not end with its own valid reply, a late answer may still be
    // on its way: the next request first takes in and drops what comes until settleUntilUs
    // (the failed exchange's end plus the reply wait) and the line has been quiet a gap.
    bool unsettled = false;
    std::uint64_t settleUntilUs = 0;
    // The requests sent since the module last gave one its own reply, the latest last: a
    // confirmation of one of them that comes while a later request waits is not that one's.
    static constexpr std::size_t kUnansweredKept = 4;
    WriteTarget unanswered[kUnansweredKept];
    std::size_t unansweredCount = 0;
};

// Settles the line when its last exchange failed, waits until the frame gap has passed since
// its last frame (not at all when it already has), sends the request for a float's 32 bits to
// target and reads its reply for at most the reply timeout from the moment the request was
// handed to the port, dropping any confirmation of an earlier unanswered request on the way.
// Returns RIO_OK or the fault's code; state then holds what this write left on the line. A
// port that fails before the request goes out gives RIO_ERR_NOT_SENT and leaves the line's
// state as it was (an unsettled line stays so).
int WriteAnalogOutput(SerialLine& line, const WriteTarget& target, std::uint32_t valueBits,
                      const LineTimes& times, LineState& state);
