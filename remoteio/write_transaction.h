// One analog output write over a serial line: send the request, collect the reply within the
// timeout, and check it.
#pragma once

#include "modbus_frame.h"
#include "serial_line.h"

#include <cstdint>

// Sends the request for a float's 32 bits to target, reads the reply for at most
// replyTimeoutMs from the moment the request was handed to the port, and returns RIO_OK or the
// fault's code.
int WriteAnalogOutput(SerialLine& line, const WriteTarget& target, std::uint32_t valueBits,
                      std::uint32_t replyTimeoutMs);
