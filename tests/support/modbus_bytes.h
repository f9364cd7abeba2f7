// Byte strings of Modbus RTU frames for tests: a frame as bytes, and one with its CRC added.
#pragma once

#include "modbus_frame.h"

#include <cstdint>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Appends the CRC, low byte first.
inline Bytes WithCrc(Bytes frame) {
    const std::uint16_t crc = Crc16Modbus(frame);
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    return frame;
}
