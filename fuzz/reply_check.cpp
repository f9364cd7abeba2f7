// Fuzzes remoteio's reply checking: CheckWriteReply on any bytes, and the whole write over a
// scripted line that delivers those bytes in pieces, with the verdicts each must give.
#include "modbus_frame.h"
#include "port_settings.h"
#include "remoteio.h"
#include "write_transaction.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Input: module, first register (high, low), the value (4 bytes), a mode byte, then the reply.
// Mode bit 0: replace the reply's last two bytes by the CRC of the bytes before them, so that
// the checks behind the CRC are reached. Bits 1-3: the reply comes in pieces of that many
// bytes (0: all at once); bits 4-7: each piece 16 ms times that after the one before.
struct Case {
    WriteTarget target;
    std::uint32_t valueBits = 0; // a float's bits, as pac_WriteAO hands them on
    std::size_t piece = 0;
    std::uint32_t gapMs = 0;
    Bytes reply;
};

constexpr std::size_t kHeaderSize = 8;

Case ReadCase(const std::uint8_t* data, std::size_t size) {
    Case c;
    std::uint8_t header[kHeaderSize] = {};
    std::memcpy(header, data, std::min(size, kHeaderSize));
    c.target.module = header[0];
    c.target.firstRegister = static_cast<std::uint16_t>(header[1] << 8 | header[2]);
    std::memcpy(&c.valueBits, header + 3, sizeof c.valueBits);
    const std::uint8_t mode = header[7];
    c.piece = (mode >> 1) & 7;
    c.gapMs = 16u * (mode >> 4);
    if (size > kHeaderSize)
        c.reply.assign(data + kHeaderSize, data + size);
    if ((mode & 1) && c.reply.size() >= 2) {
        const std::uint16_t crc = Crc16Modbus(std::span(c.reply).first(c.reply.size() - 2));
        c.reply[c.reply.size() - 2] = static_cast<std::uint8_t>(crc & 0xFF);
        c.reply[c.reply.size() - 1] = static_cast<std::uint8_t>(crc >> 8);
    }
    return c;
}

void Require(bool holds, const char* property, const Bytes& reply) {
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n  reply:", property);
    for (const std::uint8_t b : reply)
        std::fprintf(stderr, " %02X", b);
    std::fprintf(stderr, "\n");
    std::abort();
}

bool ValidCrc(std::span<const std::uint8_t> frame) {
    if (frame.size() < 2)
        return false;
    const std::uint16_t crc = Crc16Modbus(frame.first(frame.size() - 2));
    return frame[frame.size() - 2] == (crc & 0xFF) && frame[frame.size() - 1] == (crc >> 8);
}

// The one reply that confirms the write: the request's first six bytes and their CRC.
bool IsConfirmation(const Case& c, std::span<const std::uint8_t> reply) {
    const auto request = BuildWriteRequest(c.target, c.valueBits);
    return reply.size() == kWriteReplySize &&
           std::equal(reply.begin(), reply.begin() + 6, request.begin()) && ValidCrc(reply);
}

bool IsExceptionCode(int result) {
    return result <= RIO_ERR_EXCEPTION_BASE && result >= RIO_ERR_EXCEPTION_BASE - 255;
}

// The codes a reply can earn; a port that never fails gives no send or receive error.
bool IsReplyCode(int result) {
    switch (result) {
    case RIO_OK:
    case RIO_ERR_NO_REPLY:
    case RIO_ERR_BAD_CRC:
    case RIO_ERR_WRONG_ADDRESS:
    case RIO_ERR_WRONG_FUNCTION:
    case RIO_ERR_WRONG_ECHO:
    case RIO_ERR_SHORT_REPLY:
    case RIO_ERR_GARBAGE:
        return true;
    default:
        return IsExceptionCode(result);
    }
}

void CheckVerdict(const Case& c, std::span<const std::uint8_t> reply, int result,
                  const Bytes& input) {
    Require(IsReplyCode(result), "the result is one of the named codes", input);
    Require((result == RIO_OK) == IsConfirmation(c, reply),
            "accepted exactly when the reply is the echo of the request with its CRC", input);
    const bool exception = reply.size() == kExceptionReplySize && ValidCrc(reply) &&
                           reply[0] == c.target.module &&
                           reply[1] == (kWriteMultipleRegisters | 0x80);
    Require(IsExceptionCode(result) == exception,
            "an exception code exactly for a valid exception reply from the module", input);
    if (exception)
        Require(result == RIO_ERR_EXCEPTION_BASE - reply[2], "the exception reply's own code",
                input);
    if (reply.empty())
        Require(result == RIO_ERR_NO_REPLY, "no bytes is no reply", input);
}

// Delivers the reply in pieces at fixed times after the request; the clock (in milliseconds, the
// line's in microseconds) moves only while a read waits.
class ScriptedLine final : public SerialLine {
public:
    explicit ScriptedLine(const Case& c) : m_case(c) {}

    Bytes sent;
    Bytes taken;
    int sends = 0;
    std::uint32_t longestWait = 0;

    bool DiscardInput() override { return true; }
    bool Send(const std::uint8_t* bytes, std::size_t count) override {
        ++sends;
        sent.assign(bytes, bytes + count);
        m_sentAt = m_clock;
        return true;
    }
    bool Receive(std::uint8_t* buffer, std::size_t count, std::uint32_t timeoutMs,
                 std::size_t& received) override {
        Require(timeoutMs >= 1, "every read has a timeout", m_case.reply);
        const std::uint32_t until = Elapsed() + timeoutMs;
        while (Arrived(Elapsed()) - m_next < count && Arrived(until) > Arrived(Elapsed()))
            m_clock = m_sentAt + NextArrivalAfter(Elapsed());
        if (Arrived(Elapsed()) - m_next < count)
            m_clock = m_sentAt + until;
        longestWait = std::max(longestWait, Elapsed());
        received = std::min(count, Arrived(Elapsed()) - m_next);
        std::copy_n(m_case.reply.begin() + static_cast<long>(m_next), received, buffer);
        taken.insert(taken.end(), buffer, buffer + received);
        m_next += received;
        return true;
    }
    bool Waiting(std::size_t& count) override {
        count = Arrived(Elapsed()) - m_next;
        return true;
    }
    std::uint64_t NowUs() override { return std::uint64_t{m_clock} * 1000; }
    void Pause(std::uint32_t) override {
        Require(false, "a fresh port never pauses", m_case.reply);
    }
    std::uint32_t PauseLatenessUs() override { return 0; }
    void YieldTimeSlice() override { Require(false, "a fresh port never waits", m_case.reply); }

private:
    std::uint32_t Elapsed() const { return m_clock - m_sentAt; }
    // Bytes of the reply that have arrived by elapsed ms; piece k arrives at 1 + k * gap ms.
    std::size_t Arrived(std::uint32_t elapsed) const {
        const std::size_t total = m_case.reply.size();
        if (elapsed < 1)
            return 0;
        if (m_case.piece == 0 || m_case.gapMs == 0)
            return total;
        const std::size_t pieces = (elapsed - 1) / m_case.gapMs + 1;
        return std::min(total, pieces * m_case.piece);
    }
    std::uint32_t NextArrivalAfter(std::uint32_t elapsed) const {
        if (elapsed < 1 || m_case.gapMs == 0)
            return 1;
        return 1 + ((elapsed - 1) / m_case.gapMs + 1) * m_case.gapMs;
    }

    const Case& m_case;
    std::uint32_t m_clock = 1000;
    std::uint32_t m_sentAt = 0;
    std::size_t m_next = 0;
};

const LineTimes kTimes = LineTimesAt(PortSettings{2, 115200, Parity::None, 8, 1});
const std::uint32_t kTimeoutMs = kTimes.replyTimeoutMs;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Case c = ReadCase(data, size);
    // The reply in a buffer of exactly its size, so that AddressSanitizer sees any overread.
    const auto exact = std::make_unique<std::uint8_t[]>(c.reply.size());
    std::copy(c.reply.begin(), c.reply.end(), exact.get());
    const std::span<const std::uint8_t> reply(exact.get(), c.reply.size());
    CheckVerdict(c, reply, CheckWriteReply(c.target, reply), c.reply);

    ScriptedLine line(c);
    LineState fresh;
    const int result = WriteAnalogOutput(line, c.target, c.valueBits, kTimes, fresh);
    const auto request = BuildWriteRequest(c.target, c.valueBits);
    Require(line.sends == 1 &&
                std::equal(line.sent.begin(), line.sent.end(), request.begin(), request.end()),
            "the request is sent once, exactly", c.reply);
    Require(line.longestWait <= kTimeoutMs + 1, "no wait beyond the reply timeout", c.reply);
    CheckVerdict(c, line.taken, result, c.reply);
    if (c.piece == 0 && !c.reply.empty())
        Require(result == CheckWriteReply(c.target, c.reply),
                "a reply that comes at once gets the checker's verdict", c.reply);
    return 0;
}
