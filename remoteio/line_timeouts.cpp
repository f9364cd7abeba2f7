// Builds the timeouts a serial port holds: one bound for the read at hand, the write bound of
// the line's settings for every write.
#include "line_timeouts.h"

COMMTIMEOUTS MakeCommTimeouts(const PortSettings& settings, std::uint32_t readTimeoutMs) {
    COMMTIMEOUTS timeouts = {};
    timeouts.ReadIntervalTimeout = 0;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = readTimeoutMs == 0 ? 1 : readTimeoutMs;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = WriteTimeoutMs(settings);
    return timeouts;
}
