// Builds the Modbus RTU request of one analog output write and checks the module's reply.
#include "modbus_frame.h"

#include "remoteio.h"

namespace {

// A reply whose function byte has this bit set is an exception, which is shorter than a normal
// write reply.
constexpr std::uint8_t kExceptionFlag = 0x80;
constexpr std::uint16_t kRegistersPerChannel = 2;
// Bits a slot may have set: the module address in the low byte, and bit 12. MakeWriteTarget
// refuses a slot with any other bit.
constexpr int kSlotBits = 0x10FF;
constexpr int kHighestModule = 247;

std::uint8_t High(std::uint16_t word) {
    return static_cast<std::uint8_t>(word >> 8);
}
std::uint8_t Low(std::uint16_t word) {
    return static_cast<std::uint8_t>(word & 0xFF);
}
std::uint16_t Word(std::uint8_t high, std::uint8_t low) {
    return static_cast<std::uint16_t>(high << 8 | low);
}

} // namespace

// Bitwise CRC, low bit first, with the reflected polynomial 0xA001; an empty span gives the start
// value 0xFFFF.
std::uint16_t Crc16Modbus(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0xFFFF;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return crc;
}

// Leaves target untouched unless it returns RIO_OK. Module 0 is refused because it is the Modbus
// broadcast address, which no module answers.
int MakeWriteTarget(int slot, int channel, int totalChannels, WriteTarget& target) {
    const int module = slot & 0xFF;
    if ((slot & REMOTE_IO_FLAG) == 0 || (slot & ~kSlotBits) != 0 || module == 0 ||
        module > kHighestModule)
        return RIO_ERR_BAD_SLOT;
    // The last channel is 32767: its registers 65534 and 65535 still fit 16 bits.
    if (channel < 0 || channel >= totalChannels || channel > 0xFFFF / kRegistersPerChannel)
        return RIO_ERR_BAD_CHANNEL;
    target.module = static_cast<std::uint8_t>(module);
    target.firstRegister = static_cast<std::uint16_t>(channel * kRegistersPerChannel);
    return RIO_OK;
}

std::array<std::uint8_t, kWriteRequestSize> BuildWriteRequest(const WriteTarget& target,
                                                              std::uint32_t valueBits) {
    // The high word goes first: 2.5f has the bits 0x40200000 and is sent as 40 20 00 00.
    const std::uint16_t highWord = static_cast<std::uint16_t>(valueBits >> 16);
    const std::uint16_t lowWord = static_cast<std::uint16_t>(valueBits & 0xFFFF);
    std::array<std::uint8_t, kWriteRequestSize> frame = {
        target.module,
        kWriteMultipleRegisters,
        High(target.firstRegister),
        Low(target.firstRegister),
        0,
        kRegistersPerChannel,
        2 * kRegistersPerChannel, // bytes of register data
        High(highWord),
        Low(highWord),
        High(lowWord),
        Low(lowWord),
    };
    // The CRC covers all but its own two bytes and goes low byte first, unlike the registers.
    const std::uint16_t crc = Crc16Modbus(std::span(frame).first(kWriteRequestSize - 2));
    frame[kWriteRequestSize - 2] = Low(crc);
    frame[kWriteRequestSize - 1] = High(crc);
    return frame;
}

// The function byte decides the length, so until two bytes are in, the shorter exception length is
// the answer.
std::size_t ReplyLength(std::span<const std::uint8_t> received) {
    if (received.size() < 2)
        return kExceptionReplySize;
    return (received[1] & kExceptionFlag) ? kExceptionReplySize : kWriteReplySize;
}

int CheckWriteReply(const WriteTarget& target, std::span<const std::uint8_t> reply) {
    if (reply.empty())
        return RIO_ERR_NO_REPLY;
    // This relies on a function byte not yet covered by the CRC check, so a damaged one can end as
    // a short reply or garbage instead of a bad CRC.
    const std::size_t length = ReplyLength(reply);
    if (reply.size() < length)
        return RIO_ERR_SHORT_REPLY;
    if (reply.size() > length)
        return RIO_ERR_GARBAGE;

    const std::uint16_t crc = Crc16Modbus(reply.first(length - 2));
    if (reply[length - 2] != Low(crc) || reply[length - 1] != High(crc))
        return RIO_ERR_BAD_CRC;
    if (reply[0] != target.module)
        return RIO_ERR_WRONG_ADDRESS;
    // Exception code 2 gives RIO_ERR_EXCEPTION_BASE - 2.
    if (reply[1] == (kWriteMultipleRegisters | kExceptionFlag))
        return RIO_ERR_EXCEPTION_BASE - reply[2];
    // An exception to another function, such as 0x83, also ends here.
    if (reply[1] != kWriteMultipleRegisters)
        return RIO_ERR_WRONG_FUNCTION;
    if (Word(reply[2], reply[3]) != target.firstRegister ||
        Word(reply[4], reply[5]) != kRegistersPerChannel)
        return RIO_ERR_WRONG_ECHO;
    return RIO_OK;
}
