// One analog output write: waits out the frame gap, discards stale input, sends the request,
// reads exactly the reply's length (an exception reply is known by its second byte), then takes
// any bytes already waiting beyond it so that the check sees them as noise.
#include "write_transaction.h"

#include "remoteio.h"

namespace {

// Room for a reply and the first bytes of whatever noise follows it.
constexpr std::size_t kReceiveBufferSize = 32;

// Pauses until gapMs have passed since the last frame. A pause lets at least the time asked
// pass, so one is enough; the loop only covers a system that wakes early, and is bounded.
void WaitForQuiet(SerialLine& line, const LastFrame& last, std::uint32_t gapMs) {
    if (!last.seen)
        return;
    for (std::uint32_t pauses = 0; pauses <= gapMs; ++pauses) {
        const std::uint32_t quiet = line.NowMs() - last.endMs;
        if (quiet >= gapMs)
            return;
        line.Pause(gapMs - quiet);
    }
}

int Transact(SerialLine& line, const WriteTarget& target, std::uint32_t valueBits,
             std::uint32_t replyTimeoutMs, LastFrame& last) {
    const auto request = BuildWriteRequest(target, valueBits);
    if (!line.DiscardInput())
        return RIO_ERR_SEND;
    const bool sent = line.Send(request.data(), request.size());
    const std::uint32_t sentAt = line.NowMs();
    last = {true, sentAt}; // part of it may be on the line even when the send failed
    if (!sent)
        return RIO_ERR_SEND;

    std::uint8_t reply[kReceiveBufferSize];
    std::size_t received = 0;
    std::size_t length = ReplyLength({reply, received});
    while (received < length) {
        const std::uint32_t elapsed = line.NowMs() - sentAt;
        if (elapsed >= replyTimeoutMs)
            break;
        std::size_t got = 0;
        if (!line.Receive(reply + received, length - received, replyTimeoutMs - elapsed, got))
            return RIO_ERR_RECEIVE;
        if (got > length - received)
            return RIO_ERR_RECEIVE; // a port that claims more than was asked for
        received += got;
        if (got > 0)
            last.endMs = line.NowMs();
        length = ReplyLength({reply, received});
    }

    std::size_t waiting = 0;
    if (received == length && line.Waiting(waiting) && waiting > 0) {
        std::size_t got = 0;
        const std::size_t room = kReceiveBufferSize - received;
        const std::size_t wanted = waiting < room ? waiting : room;
        if (!line.Receive(reply + received, wanted, 1, got) || got > wanted)
            return RIO_ERR_RECEIVE;
        received += got;
        if (got > 0)
            last.endMs = line.NowMs();
    }
    return CheckWriteReply(target, {reply, received});
}

} // namespace

int WriteAnalogOutput(SerialLine& line, const WriteTarget& target, std::uint32_t valueBits,
                      const LineTimes& times, LastFrame& last) {
    WaitForQuiet(line, last, times.frameGapMs);
    return Transact(line, target, valueBits, times.replyTimeoutMs, last);
}
