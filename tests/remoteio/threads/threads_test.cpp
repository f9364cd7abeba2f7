// remoteio.dll called from many threads at once, under Wine against four simulated modules:
// one handle shared, one port opened by many, one port each, a port waiting on its module while
// another works, a close during a write, and a write queued on a handle whose entry is reused.
#include "lock_gate.h"
#include "thread_environment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using threads::Module;

constexpr int kSlot = 0x1003;       // module 03: every simulated module here
constexpr int kSilentSlot = 0x1005; // no module 05 answers: a write that waits its whole timeout

// The prompt responder's statistics file, read as a module's state.
Module GapStats() {
    return {Setting("RIO_THREADS_GAP_COM"), Setting("RIO_THREADS_GAP_STATS"), ""};
}

class Threads : public testing::Test {
protected:
    void SetUp() override {
        m_modules = threads::Modules();
        ASSERT_EQ(m_modules.size(), threads::kModules) << threads::kNoDriver;
    }
    RIO_HANDLE Open(const Module& module) { return uart_Open(OpenString(module.com).c_str()); }
    // Waits until the module has received count more bytes than before (a request is on it).
    static bool Received(const Module& module, long long before, long long count) {
        return WaitUntil([&] { return threads::StateNumber(module, "bytes") >= before + count; });
    }

    std::vector<Module> m_modules;
};

TEST_F(Threads, ManyThreadsOnOneHandleEachGetTheirOwnResult) {
    constexpr int kThreads = 4, kWrites = 25, kBase = 10000;
    const Module& module = m_modules[0];
    const RIO_HANDLE port = Open(module);
    ASSERT_NE(port, nullptr);
    const long long frames = threads::StateNumber(module, "frames");
    const long long bytes = threads::StateNumber(module, "bytes");
    const int dropped = threads::DroppedFrames(module);

    std::map<int, int> results[kThreads]; // result -> how often, per thread
    threads::RunTogether(kThreads, [&](std::size_t thread) {
        const auto channel = static_cast<short>(thread);
        for (int i = 0; i < kWrites; ++i)
            ++results[thread][pac_WriteAO(port, kSlot, channel, 4,
                                          static_cast<float>(kBase + 100 * channel + i))];
    });
    EXPECT_EQ(uart_Close(port), RIO_OK);

    for (int thread = 0; thread < kThreads; ++thread)
        EXPECT_EQ(results[thread], (std::map<int, int>{{RIO_OK, kWrites}})) << "thread " << thread;
    // Every value once, on its thread's channel; whole frames only.
    std::map<std::pair<int, int>, int> expected;
    for (int channel = 0; channel < kThreads; ++channel)
        for (int i = 0; i < kWrites; ++i)
            expected[{channel, kBase + 100 * channel + i}] = 1;
    EXPECT_EQ(threads::Landed(module, kBase, kBase + 10000), expected);
    EXPECT_EQ(threads::StateNumber(module, "frames"), frames + kThreads * kWrites);
    EXPECT_EQ(threads::StateNumber(module, "bytes"), bytes + 13 * kThreads * kWrites);
    EXPECT_EQ(threads::DroppedFrames(module), dropped);
}

TEST_F(Threads, ManyThreadsOpeningOnePortGetOneHandle) {
    constexpr std::size_t kThreads = 8;
    constexpr int kRounds = 10;
    const Module& module = m_modules[1];
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        RIO_HANDLE handles[kThreads] = {};
        DWORD errors[kThreads] = {};
        threads::RunTogether(kThreads, [&](std::size_t thread) {
            handles[thread] = Open(module);
            errors[thread] = GetLastError();
        });
        std::vector<RIO_HANDLE> opened;
        for (std::size_t thread = 0; thread < kThreads; ++thread) {
            if (handles[thread] != nullptr) {
                opened.push_back(handles[thread]);
            } else {
                EXPECT_EQ(errors[thread], static_cast<DWORD>(ERROR_ACCESS_DENIED)); // in use
            }
        }
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(pac_WriteAO(opened[0], kSlot, 0, 4, static_cast<float>(round)), RIO_OK);
        EXPECT_EQ(uart_Close(opened[0]), RIO_OK);
    }
}

TEST_F(Threads, ThreadsOnTheirOwnPortsReachOnlyTheirOwnModules) {
    constexpr int kWrites = 25, kBase = 20000;
    std::map<int, int> results[threads::kModules];
    std::atomic<int> refused{0};
    threads::RunTogether(threads::kModules, [&](std::size_t thread) {
        const RIO_HANDLE port = Open(m_modules[thread]);
        if (port == nullptr) {
            ++refused;
            return;
        }
        for (int i = 0; i < kWrites; ++i)
            ++results[thread][pac_WriteAO(port, kSlot, 1, 4,
                                          static_cast<float>(kBase + 1000 * thread + i))];
        results[thread][1000 + uart_Close(port)] += 1; // the close's result, set apart
    });
    EXPECT_EQ(refused, 0);
    for (std::size_t thread = 0; thread < threads::kModules; ++thread) {
        SCOPED_TRACE(thread);
        EXPECT_EQ(results[thread], (std::map<int, int>{{RIO_OK, kWrites}, {1000 + RIO_OK, 1}}));
        std::map<std::pair<int, int>, int> own;
        for (int i = 0; i < kWrites; ++i)
            own[{1, kBase + 1000 * static_cast<int>(thread) + i}] = 1;
        EXPECT_EQ(threads::Landed(m_modules[thread], kBase, kBase + 10000), own);
    }
}

TEST_F(Threads, AWriteWaitingOnOnePortHoldsUpNoOther) {
    // Module 04 of the prompt responder answers only once the file exists that the other
    // thread makes after its own press on another port: were the ports to wait for each other,
    // that press would wait for this write's reply, which waits for it, until the reply timeout
    // (2.1 s at 110 baud) ended both.
    const std::string com = Setting("RIO_THREADS_GAP_COM");
    const std::string release = Setting("RIO_THREADS_RELEASE");
    ASSERT_FALSE(com.empty() || release.empty()) << threads::kNoDriver;
    const Module& other = m_modules[1];
    const auto requests = [] { return threads::StateNumber(GapStats(), "requests"); };
    const long long before = requests();
    int held = 0, press = 0;
    threads::RunTogether(2, [&](std::size_t thread) {
        if (thread == 0) {
            const RIO_HANDLE port = uart_Open(OpenString(com, "110,N,8,1").c_str());
            held = port == nullptr ? 1 : pac_WriteAO(port, 0x1004, 0, 4, 1.0f);
            if (port != nullptr)
                uart_Close(port);
            return;
        }
        if (!WaitUntil([&] { return requests() > before; })) // the held request is in
            return;
        const RIO_HANDLE port = Open(other);
        press = port == nullptr ? 1 : pac_WriteAO(port, kSlot, 2, 4, 50001.0f);
        if (port != nullptr)
            uart_Close(port);
        CloseHandle(CreateFileA(release.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    });
    DeleteFileA(release.c_str());
    EXPECT_EQ(press, RIO_OK);
    EXPECT_EQ(held, RIO_OK); // answered once the other port's press was done
    EXPECT_EQ(threads::Landed(other, 50000, 60000),
              (std::map<std::pair<int, int>, int>{{{2, 50001}, 1}}));
}

TEST_F(Threads, CloseDuringAWriteWaitsForItThenCloses) {
    const Module& module = m_modules[2];
    const int idle = threads::TerminalHolders(module);
    ASSERT_GE(idle, 0) << "no answer from the driver";
    const RIO_HANDLE port = Open(module);
    ASSERT_NE(port, nullptr);
    const long long bytes = threads::StateNumber(module, "bytes");
    int silent = 0, closed = 0, afterClose = 0, holders = -1, reopenedWrite = 0;
    threads::RunTogether(2, [&](std::size_t thread) {
        if (thread == 0) {
            silent = pac_WriteAO(port, kSilentSlot, 0, 4, 1.0f);
            return;
        }
        if (!Received(module, bytes, 13)) // the silent write's request: it waits for a reply
            return;
        closed = uart_Close(port);
        // A read still waiting on the port would keep its descriptor open after the close.
        holders = threads::TerminalHolders(module);
        afterClose = pac_WriteAO(port, kSlot, 2, 4, 1.0f);
        const RIO_HANDLE again = Open(module);
        reopenedWrite = again == nullptr ? 1 : pac_WriteAO(again, kSlot, 2, 4, 30001.0f);
        if (again != nullptr)
            uart_Close(again);
    });
    EXPECT_EQ(silent, RIO_ERR_NO_REPLY); // ran to its end on an open port
    EXPECT_EQ(closed, RIO_OK);
    EXPECT_EQ(holders, idle);
    EXPECT_EQ(afterClose, RIO_ERR_BAD_HANDLE);
    EXPECT_EQ(reopenedWrite, RIO_OK);
    EXPECT_EQ(threads::Landed(module, 30000, 40000),
              (std::map<std::pair<int, int>, int>{{{2, 30001}, 1}}));
}

TEST_F(Threads, AWriteQueuedOnAHandleNeverReachesTheNextPortOfItsEntry) {
    // A write queues on a handle behind a silent write; meanwhile the handle is closed and its
    // entry taken by another port, and only then does the queued write get its turn. It is
    // refused and writes nothing. The lock gate holds it at the door of the first lock it
    // enters that the open did not enter (its entry's transaction lock; the open enters the
    // table lock only) until the other port's first write is done, so whatever the write does
    // before that lock it does while the handle is still open, on every run. A fresh copy of
    // the library runs it: its table knows neither port, so the other port takes the first free
    // entry, the one the handle named (the program's own library remembers each port's entry,
    // to keep the line's frame gap).
    constexpr int kBase = 40000;
    const Module& first = m_modules[2];
    const Module& next = m_modules[3];
    const std::string copy = threads::LibraryCopy("remoteio-queued.dll");
    const HMODULE library = copy.empty() ? nullptr : LoadLibraryA(copy.c_str());
    ASSERT_NE(library, nullptr);
    const auto open = threads::Export<decltype(&uart_Open)>(library, "uart_Open");
    const auto write = threads::Export<decltype(&pac_WriteAO)>(library, "pac_WriteAO");
    const auto close = threads::Export<decltype(&uart_Close)>(library, "uart_Close");
    ASSERT_TRUE(open != nullptr && write != nullptr && close != nullptr);
    const long long bytes = threads::StateNumber(first, "bytes");
    int silent = 0, queued = 0, closed = 0, nextWrite = 0;
    bool held = false;
    RIO_HANDLE port = nullptr, reused = nullptr;
    {
        threads::LockGate gate(library);
        ASSERT_TRUE(gate.Installed());
        ASSERT_TRUE(gate.Learn([&] { port = open(OpenString(first.com).c_str()); }));
        ASSERT_NE(port, nullptr);
        threads::RunTogether(3, [&](std::size_t thread) {
            if (thread == 0) {
                silent = write(port, kSilentSlot, 0, 4, 1.0f);
                return;
            }
            // The silent write's request is on the line: it holds the port's lock.
            const bool requested = Received(first, bytes, 13);
            if (thread == 1) {
                gate.HoldThisThread();
                queued = write(port, kSlot, 3, 4, kBase + 1.0f);
                return;
            }
            held = requested && gate.Reached();
            if (held) {
                closed = close(port);
                reused = open(OpenString(next.com).c_str());
                nextWrite = reused == nullptr ? 1 : write(reused, kSlot, 3, 4, kBase + 999.0f);
            }
            gate.Release();
        });
    }
    ASSERT_TRUE(held) << "the queued write never came to the gate";
    ASSERT_NE(reused, nullptr);
    // The same entry (a handle's low four bits), now of the other port.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(reused) & 15,
              reinterpret_cast<std::uintptr_t>(port) & 15);
    EXPECT_EQ(close(reused), RIO_OK);
    EXPECT_TRUE(FreeLibrary(library));
    DeleteFileA(copy.c_str());
    EXPECT_EQ(silent, RIO_ERR_NO_REPLY);
    EXPECT_EQ(closed, RIO_OK);
    EXPECT_EQ(nextWrite, RIO_OK);
    EXPECT_EQ(queued, RIO_ERR_BAD_HANDLE);
    EXPECT_EQ(threads::Landed(first, kBase, kBase + 1000), (std::map<std::pair<int, int>, int>{}));
    EXPECT_EQ(threads::Landed(next, kBase, kBase + 1000),
              (std::map<std::pair<int, int>, int>{{{3, kBase + 999}, 1}}));
}

} // namespace
