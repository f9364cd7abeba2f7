// A fake module behind a fake serial line and clock, for the tests of the line's settling: each
// request gets its planned answer at its time, answers stay on their way across later requests.
#pragma once

#include "modbus_bytes.h"
#include "serial_line.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// How the module answers one request.
enum class Answer {
    Confirm,
    BadCrc,
    OtherModule,
    OtherFunction,
    OtherRegister,
    Short,
    Noise,
    Exception,
    Silence,
};

// Each request sent gets the next answer of the plan, its first byte afterMs after the send
// (all of it at once); extra bytes may be scheduled at any time. The port may be made to fail
// its next discard, send or receive. The clock is in microseconds; pauses are exact.
class ModuleLine : public SerialLine {
public:
    struct Planned {
        Answer answer;
        std::uint32_t afterMs;
        std::uint8_t exceptionCode = 2;
    };
    // A confirmation of an earlier request (its index among those sent), handed over afterMs
    // after the next send.
    struct LateConfirmation {
        std::size_t request;
        std::uint32_t afterMs;
    };
    std::deque<Planned> plan;
    std::optional<LateConfirmation> lateConfirmation;
    std::uint64_t clock = 1'000'000'000;
    std::vector<std::uint64_t> sendTimes; // of every send, a failed one too
    std::vector<Bytes> requests;          // those sent
    bool failDiscard = false, failSend = false, failReceive = false; // the next one only

    void Schedule(std::uint64_t atUs, const Bytes& bytes) {
        for (std::uint8_t byte : bytes)
            m_arrivals.emplace(atUs, byte);
    }
    // The module's confirmation of a request.
    static Bytes ConfirmationOf(const Bytes& request) {
        return WithCrc(Bytes(request.begin(), request.begin() + 6));
    }

    bool DiscardInput() override {
        Deliver();
        m_input.clear();
        return !std::exchange(failDiscard, false);
    }
    bool Send(const std::uint8_t* bytes, std::size_t count) override {
        sendTimes.push_back(clock);
        if (std::exchange(failSend, false))
            return false;
        const Bytes request(bytes, bytes + count);
        requests.push_back(request);
        if (lateConfirmation) {
            Schedule(clock + std::uint64_t{lateConfirmation->afterMs} * 1000,
                     ConfirmationOf(requests.at(lateConfirmation->request)));
            lateConfirmation.reset();
        }
        const Planned planned = plan.empty() ? Planned{Answer::Silence, 0} : plan.front();
        if (!plan.empty())
            plan.pop_front();
        Schedule(clock + std::uint64_t{planned.afterMs} * 1000, Reply(request, planned));
        return true;
    }
    bool Receive(std::uint8_t* buffer, std::size_t count, std::uint32_t timeoutMs,
                 std::size_t& received) override {
        if (std::exchange(failReceive, false))
            return false;
        const std::uint64_t until = clock + std::uint64_t{timeoutMs} * 1000;
        Deliver();
        while (m_input.size() < count && !m_arrivals.empty() &&
               m_arrivals.begin()->first <= until) {
            clock = std::max(clock, m_arrivals.begin()->first);
            Deliver();
        }
        if (m_input.size() < count)
            clock = until;
        received = std::min(count, m_input.size());
        std::copy_n(m_input.begin(), received, buffer);
        m_input.erase(m_input.begin(), m_input.begin() + static_cast<long>(received));
        return true;
    }
    bool Waiting(std::size_t& count) override {
        Deliver();
        count = m_input.size();
        return true;
    }
    std::uint64_t NowUs() override { return clock; }
    void Pause(std::uint32_t us) override { clock += us; }
    std::uint32_t PauseLatenessUs() override { return 0; }
    void YieldTimeSlice() override { clock += 10; }

private:
    static Bytes Reply(const Bytes& request, const Planned& planned) {
        Bytes reply = ConfirmationOf(request);
        switch (planned.answer) {
        case Answer::Confirm:
            return reply;
        case Answer::BadCrc:
            reply.back() ^= 0xFF;
            return reply;
        case Answer::OtherModule:
            return WithCrc({static_cast<std::uint8_t>(request[0] + 1), 0x10, request[2], request[3],
                            0x00, 0x02});
        case Answer::OtherFunction:
            return WithCrc({request[0], 0x06, request[2], request[3], 0x00, 0x02});
        case Answer::OtherRegister:
            return WithCrc({request[0], 0x10, request[2], static_cast<std::uint8_t>(request[3] + 2),
                            0x00, 0x02});
        case Answer::Short:
            return {reply.begin(), reply.begin() + 6};
        case Answer::Noise:
            reply.insert(reply.end(), 30, 0xAA);
            return reply;
        case Answer::Exception:
            return WithCrc({request[0], 0x90, planned.exceptionCode});
        case Answer::Silence:
            break;
        }
        return {};
    }
    void Deliver() {
        while (!m_arrivals.empty() && m_arrivals.begin()->first <= clock) {
            m_input.push_back(m_arrivals.begin()->second);
            m_arrivals.erase(m_arrivals.begin());
        }
    }
    std::multimap<std::uint64_t, std::uint8_t> m_arrivals;
    std::deque<std::uint8_t> m_input;
};
