// Requests back to back under Wine, from one thread, from several sharing a handle, and from a
// loop that opens, writes and closes: the prompt responder times the quiet on its line before
// each request, which must hold the frame gap of Modbus RTU (1.75 ms at 115200 baud).
#include "thread_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The responder's quiet before each request so far, in microseconds (-1: its first).
std::vector<long long> QuietUs() {
    std::istringstream stats(ReadAll(Setting("RIO_THREADS_GAP_STATS")));
    std::vector<long long> quiet;
    for (std::string line; std::getline(stats, line);) {
        std::istringstream fields(line);
        std::string key;
        if (fields >> key && key == "quiet_us")
            for (long long value = 0; fields >> value;)
                quiet.push_back(value);
    }
    return quiet;
}

TEST(FrameGap, RequestsBackToBackKeepTheQuiet) {
    const std::string com = Setting("RIO_THREADS_GAP_COM");
    ASSERT_FALSE(com.empty()) << threads::kNoDriver;
    struct Case {
        std::size_t threads;
        int writesEach;
        bool reopen; // each write through a handle of its own, opened and closed around it
    };
    for (const Case c : {Case{1, 40, false}, Case{4, 10, false}, Case{1, 40, true}}) {
        SCOPED_TRACE(testing::Message() << c.threads << " thread(s), reopen " << c.reopen);
        const std::size_t before = QuietUs().size();
        const std::string open = OpenString(com);
        const RIO_HANDLE shared = c.reopen ? nullptr : uart_Open(open.c_str());
        ASSERT_TRUE(c.reopen || shared != nullptr);
        int failed = 0;
        threads::RunTogether(c.threads, [&](std::size_t) {
            for (int i = 0; i < c.writesEach; ++i) {
                const RIO_HANDLE port = c.reopen ? uart_Open(open.c_str()) : shared;
                failed += port == nullptr || pac_WriteAO(port, 0x1003, 0, 4, 1.0f) != RIO_OK;
                if (c.reopen)
                    failed += uart_Close(port) != RIO_OK;
            }
        });
        if (!c.reopen) {
            EXPECT_EQ(uart_Close(shared), RIO_OK);
        }
        EXPECT_EQ(failed, 0);
        const std::size_t requests = c.threads * static_cast<std::size_t>(c.writesEach);
        ASSERT_TRUE(WaitUntil([&] { return QuietUs().size() >= before + requests; }));
        const std::vector<long long> quiet = QuietUs();
        // Every request after a case's first keeps the gap, also through a new handle (the first
        // may be the responder's very first, which has no quiet before it to time).
        const long long least =
            *std::min_element(quiet.begin() + static_cast<long>(before) + 1,
                              quiet.begin() + static_cast<long>(before + requests));
        EXPECT_GE(least, 1750) << "microseconds of quiet before a request";
    }
}

} // namespace
