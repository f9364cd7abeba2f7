// The dialog's own path to the line under Wine: the write command over the program's binding of
// remoteio.dll, one open, write and close per press, against the fault peer; the line's settling
// and its memory of unanswered requests outlive the handle of the press that failed.
#include "device_binding.h"
#include "peer_environment.h"
#include "remoteio.h"
#include "write_command.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The program's device library, with the handles its opens gave and the closes that followed.
class WatchedLibrary : public DeviceLibrary {
public:
    std::vector<RIO_HANDLE> opened;
    int closed = 0;

    RIO_HANDLE Open(const char* portOpenString) override {
        const RIO_HANDLE port = TheDeviceLibrary().Open(portOpenString);
        opened.push_back(port);
        return port;
    }
    int WriteAO(RIO_HANDLE port, int slot, short channel, short totalChannels,
                float value) override {
        return TheDeviceLibrary().WriteAO(port, slot, channel, totalChannels, value);
    }
    int Close(RIO_HANDLE port) override {
        ++closed;
        return TheDeviceLibrary().Close(port);
    }
};

TEST(PressPath, ALateReplyToOnePressNeverConfirmsTheNextOnItsNewHandle) {
    ASSERT_TRUE(PeersGiven()) << kNoPeers;
    struct Press {
        const char* module; // the address text: the fault peer's 10 and 12 answer late
        short channel;
        float value; // negative: module 12 answers late
        int result;
    };
    struct Case {
        const char* what;
        Press first, second;
    };
    const Case cases[] = {
        // Were the settling forgotten with the handle, the confirmation 250 ms late would come
        // while the second press waits and be taken for its own (the peer drops its request).
        {"250 ms late, then the same request dropped: the next press fails",
         {"10", 1, 1.0f, RIO_ERR_NO_REPLY},
         {"10", 1, 1.0f, RIO_ERR_NO_REPLY}},
        // 500 ms late comes after the settling, while the second press waits: known as the
        // first press's and dropped; were the unanswered request forgotten with the handle, it
        // would be read as the second press's reply.
        {"500 ms late, later than the settling: dropped, the next press lands",
         {"12", 0, -1.0f, RIO_ERR_NO_REPLY},
         {"12", 1, 1.0f, RIO_OK}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::streamoff mark = FaultLogMark();
        WatchedLibrary library;
        for (const Press& p : {c.first, c.second}) {
            const std::string module = p.module;
            const std::wstring address(module.begin(), module.end());
            WriteSettings settings;
            settings.portIndex = std::stoi(FaultCom());
            settings.address = address;
            settings.baudRate = 115200;
            settings.totalChannels = 4;
            settings.channel = p.channel;
            settings.value = p.value;
            const double start = NowMs();
            const WriteReport report = RunWriteCommand(library, settings);
            const double elapsed = NowMs() - start;
            EXPECT_EQ(report.result, p.result) << "channel " << p.channel;
            std::printf("%-70s channel %d got %4d after %6.1f ms\n", c.what, p.channel,
                        report.result, elapsed);
        }
        ASSERT_EQ(library.opened.size(), 2u);
        EXPECT_NE(library.opened[0], nullptr);
        EXPECT_NE(library.opened[0], library.opened[1]); // each press had a handle of its own
        EXPECT_EQ(library.closed, 2);
        // Both requests are answered or dropped before the next case starts: the peer logs
        // each once it is done with it.
        EXPECT_TRUE(WaitUntil([&] {
            const std::string log = ReadAll(FaultLogPath());
            std::size_t seen = 0;
            for (std::size_t at = static_cast<std::size_t>(mark);
                 (at = log.find("request ", at)) != std::string::npos; at += 8)
                ++seen;
            return seen >= 2;
        })) << "the peer logged fewer than both requests";
    }
}

} // namespace
