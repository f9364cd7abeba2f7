// One analog output write: settles the line after a failed exchange, discards stale input, waits
// out the frame gap, sends the request, reads exactly the reply's length (an exception reply
// is known by its second byte), drops a late confirmation of an earlier request and reads on,
// then takes any bytes already waiting beyond the reply so that the check sees them as noise.
#include "write_transaction.h"

#include "remoteio.h"

#include <algorithm>

namespace {

// Room for a reply and the first bytes of whatever noise follows it.
constexpr std::size_t kReceiveBufferSize = 32;

// Whole milliseconds from nowUs until dueUs, rounded up, at least 1: a read's timeout.
std::uint32_t MsUntil(std::uint64_t nowUs, std::uint64_t dueUs) {
    const std::uint64_t leftUs = dueUs > nowUs ? dueUs - nowUs : 0;
    return static_cast<std::uint32_t>(std::max<std::uint64_t>(1, (leftUs + 999) / 1000));
}

// How long after start the time at comes; 0 when it is not after it.
std::uint64_t Since(std::uint64_t start, std::uint64_t at) {
    return at > start ? at - start : 0;
}

// After a failed exchange: takes in and drops whatever comes until the settling time is over
// and then until the line has been quiet for a gap, so that a late reply still arriving when
// that time is over is read to its end; past the settling time, for at most one reply wait
// more (noise without end). Bytes found waiting arrived at an unknown time, so the quiet
// counts from when they are read. False when the port failed: the line is then still unsettled.
bool Settle(SerialLine& line, LineState& state, const LineTimes& times) {
    if (!state.unsettled)
        return true;
    // Times since the start (a clock that stepped back reads as past the limit).
    const std::uint64_t start = line.NowUs();
    const std::uint64_t settledAt = Since(start, state.settleUntilUs);
    const std::uint64_t limitUs = settledAt + times.replyWaitUs;
    std::uint8_t dropped[kReceiveBufferSize];
    for (;;) {
        std::size_t waiting = 0, got = 0;
        if (!line.Waiting(waiting))
            return false;
        const std::uint64_t now = line.NowUs() - start;
        if (now >= limitUs)
            break;
        const std::uint64_t quietAt =
            state.seen ? Since(start, state.frameEndUs + times.frameGapUs) : 0;
        const std::uint64_t due = std::min(std::max(settledAt, quietAt), limitUs);
        if (waiting == 0) {
            if (now >= due)
                break;
            // Less than a millisecond of quiet left, finer than a read's timeout: waited out
            // to the microsecond, then the line is looked at again.
            if (due - now < 1000) {
                WaitUntil(line, start + due);
                continue;
            }
        }
        // What is waiting, else the first byte of whatever comes before the due time.
        const std::size_t wanted = waiting == 0 ? 1 : std::min(waiting, sizeof dropped);
        const auto timeoutMs = waiting == 0 ? static_cast<std::uint32_t>((due - now) / 1000) : 1;
        if (!line.Receive(dropped, wanted, timeoutMs, got) || got > wanted)
            return false;
        if (got > 0) {
            state.seen = true;
            state.frameEndUs = line.NowUs();
        }
    }
    state.unsettled = false;
    return true;
}

// Whether reply confirms one of the earlier unanswered requests and not this one.
bool AnswersAnEarlierRequest(const LineState& state, const WriteTarget& target,
                             std::span<const std::uint8_t> reply) {
    if (CheckWriteReply(target, reply) == RIO_OK)
        return false;
    for (std::size_t i = 0; i < state.unansweredCount; ++i)
        if (CheckWriteReply(state.unanswered[i], reply) == RIO_OK)
            return true;
    return false;
}

// Waits for what is left of the frame gap; however the clock reads the last frame's end, no
// request waits longer than one gap.
void WaitForGap(SerialLine& line, const LineState& state, std::uint32_t gapUs) {
    if (!state.seen)
        return;
    const std::uint64_t now = line.NowUs();
    const std::uint64_t quiet = now - state.frameEndUs;
    if (quiet < gapUs)
        WaitUntil(line, now + (gapUs - quiet));
}

// Discards stale input, waits out the gap (so that the request goes out the moment it ends),
// sends the request and reads its reply; every byte read moves the line's last frame. A
// discard that fails sends nothing and leaves the line's state as it was.
int Transact(SerialLine& line, const WriteTarget& target, std::uint32_t valueBits,
             const LineTimes& times, LineState& state) {
    const auto request = BuildWriteRequest(target, valueBits);
    if (!line.DiscardInput())
        return RIO_ERR_NOT_SENT;
    WaitForGap(line, state, times.frameGapUs);
    const bool sent = line.Send(request.data(), request.size());
    const std::uint64_t sentAt = line.NowUs();
    state.seen = true; // part of it may be on the line even when the send failed
    state.frameEndUs = sentAt;
    if (!sent)
        return RIO_ERR_SEND;

    const std::uint64_t timeoutUs = std::uint64_t{times.replyTimeoutMs} * 1000;
    std::uint8_t reply[kReceiveBufferSize];
    std::size_t received = 0;
    std::size_t length = ReplyLength({reply, received});
    while (received < length) {
        const std::uint64_t elapsed = line.NowUs() - sentAt;
        if (elapsed >= timeoutUs)
            break;
        std::size_t got = 0;
        if (!line.Receive(reply + received, length - received, MsUntil(elapsed, timeoutUs), got))
            return RIO_ERR_RECEIVE;
        if (got > length - received)
            return RIO_ERR_RECEIVE; // a port that claims more than was asked for
        received += got;
        if (got > 0)
            state.frameEndUs = line.NowUs();
        length = ReplyLength({reply, received});
        if (received == length && AnswersAnEarlierRequest(state, target, {reply, received})) {
            received = 0; // a late answer to another request: this one's may still come
            length = ReplyLength({reply, received});
        }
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
            state.frameEndUs = line.NowUs();
    }
    return CheckWriteReply(target, {reply, received});
}

// Whether the module gave this request its own valid reply: a confirmation or an exception.
bool AnsweredItself(int result) {
    return result == RIO_OK || result <= RIO_ERR_EXCEPTION_BASE;
}

// Remembers an unanswered request, dropping the oldest when the list is full.
void RememberUnanswered(LineState& state, const WriteTarget& target) {
    if (state.unansweredCount == LineState::kUnansweredKept) {
        std::copy(state.unanswered + 1, state.unanswered + state.unansweredCount, state.unanswered);
        --state.unansweredCount;
    }
    state.unanswered[state.unansweredCount++] = target;
}

} // namespace

int WriteAnalogOutput(SerialLine& line, const WriteTarget& target, std::uint32_t valueBits,
                      const LineTimes& times, LineState& state) {
    if (!Settle(line, state, times))
        return RIO_ERR_NOT_SENT;
    const int result = Transact(line, target, valueBits, times, state);
    if (result == RIO_ERR_NOT_SENT)
        return result; // nothing went to the line
    if (AnsweredItself(result)) {
        state.unansweredCount = 0;
    } else {
        // No request is on the line now: a late reply needs the module's time and its own.
        state.unsettled = true;
        state.settleUntilUs = line.NowUs() + times.replyWaitUs;
        RememberUnanswered(state, target);
    }
    return result;
}
