// Requests back to back under Wine, from one thread and from several sharing a handle: the
// prompt responder times the quiet on its line before each request, which must hold the frame
// gap of Modbus RTU (1.75 ms at 115200 baud) after the reply before it.
#include "thread_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The responder's quiet before each request so far, in microseconds (-1: its first).
std::vector<long long> QuietUs() {
    std::istringstream stats(threads::ReadAll(threads::Setting("RIO_THREADS_GAP_STATS")));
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
    const std::string com = threads::Setting("RIO_THREADS_GAP_COM");
    ASSERT_FALSE(com.empty()) << threads::kNoDriver;
    struct Case {
        std::size_t threads;
        int writesEach;
    };
    for (const Case c : {Case{1, 40}, Case{4, 10}}) {
        SCOPED_TRACE(testing::Message() << c.threads << " thread(s)");
        const std::size_t before = QuietUs().size();
        const RIO_HANDLE port = uart_Open(threads::OpenString(com).c_str());
        ASSERT_NE(port, nullptr);
        int failed = 0;
        threads::RunTogether(c.threads, [&](std::size_t) {
            for (int i = 0; i < c.writesEach; ++i)
                failed += pac_WriteAO(port, 0x1003, 0, 4, 1.0f) != RIO_OK;
        });
        EXPECT_EQ(uart_Close(port), RIO_OK);
        EXPECT_EQ(failed, 0);
        const std::size_t requests = c.threads * static_cast<std::size_t>(c.writesEach);
        ASSERT_TRUE(threads::WaitUntil([&] { return QuietUs().size() >= before + requests; }));
        const std::vector<long long> quiet = QuietUs();
        // The first request of a fresh handle does not wait; every one after it does.
        const long long least =
            *std::min_element(quiet.begin() + static_cast<long>(before) + 1,
                              quiet.begin() + static_cast<long>(before + requests));
        EXPECT_GE(least, 1750) << "microseconds of quiet before a request";
    }
}

} // namespace
