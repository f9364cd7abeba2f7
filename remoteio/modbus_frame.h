// Modbus RTU frames of one analog output write: the CRC, the target a slot and channel name,
// the "write multiple registers" request, and the check of the module's reply.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

constexpr std::size_t kWriteRequestSize = 13; // address, 16, register, count 2, 4 bytes, value, CRC
constexpr std::size_t kWriteReplySize = 8;    // address, 16, register, count, CRC
constexpr std::size_t kExceptionReplySize = 5; // address, 16 | 0x80, code, CRC

constexpr std::uint8_t kWriteMultipleRegisters = 16;

// CRC-16/Modbus (polynomial 0xA001 reflected, start 0xFFFF); sent low byte first.
std::uint16_t Crc16Modbus(std::span<const std::uint8_t> bytes);

// Where one write goes: the module and the first of its two holding registers.
struct WriteTarget {
    std::uint8_t module = 0;
    std::uint16_t firstRegister = 0;
};

// Checks pac_WriteAO's slot and channel: RIO_OK and the target, or RIO_ERR_BAD_SLOT /
// RIO_ERR_BAD_CHANNEL. A slot needs REMOTE_IO_FLAG, no bit outside 0x10FF and a module address
// of 1..247 in its low byte; the channel must lie in 0 .. totalChannels - 1.
int MakeWriteTarget(int slot, int channel, int totalChannels, WriteTarget& target);

// Function 16 of two registers holding a float's 32 bits (IEEE-754 single), high word first
// (ABCD). Bits, not a float: copying a float through the x87 unit of a 32-bit build would
// quiet a signalling NaN.
std::array<std::uint8_t, kWriteRequestSize> BuildWriteRequest(const WriteTarget& target,
                                                              std::uint32_t valueBits);

// How long the reply is, judged from what has arrived so far: an exception reply once its
// function byte says so, else a normal one; until then the shorter of the two.
std::size_t ReplyLength(std::span<const std::uint8_t> received);

// Checks a reply in this order: length, CRC, module address, function or exception, echoed
// register and count. RIO_OK when the module confirmed the write, else the fault's code.
int CheckWriteReply(const WriteTarget& target, std::span<const std::uint8_t> reply);
