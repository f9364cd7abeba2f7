// press_threads: the device library's press (uart_Open + pac_WriteAO + uart_Close) in a loop on
// one thread and port, then on several threads at once, each on a port of its own, for bench/run.
//   press_threads SLOT CYCLES PORT_OPEN_STRING...   (one thread per open string in the second part)
// Prints one line per cycle: the part (single or parallel), the thread, the cycle in µs, the
// result.
#include "remoteio.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Presser {
    const char* portOpenString = nullptr;
    int slot = 0;
    int cycles = 0;
    HANDLE go = nullptr;
    std::vector<double> cycleUs;
    std::vector<int> results;
};

DWORD WINAPI Press(void* parameter) {
    Presser& presser = *static_cast<Presser*>(parameter);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    WaitForSingleObject(presser.go, INFINITE);
    for (int i = 0; i < presser.cycles; ++i) {
        LARGE_INTEGER from, to;
        QueryPerformanceCounter(&from);
        RIO_HANDLE port = uart_Open(presser.portOpenString);
        int result = port == nullptr ? 1 : pac_WriteAO(port, presser.slot, 3, 4, 2.5f);
        if (port != nullptr && uart_Close(port) != RIO_OK)
            result = 2;
        QueryPerformanceCounter(&to);
        presser.cycleUs.push_back(static_cast<double>(to.QuadPart - from.QuadPart) * 1e6 /
                                  static_cast<double>(frequency.QuadPart));
        presser.results.push_back(result);
    }
    return 0;
}

// Runs one presser per open string, all released at once; prints their cycles; failures.
int PressTogether(const char* part, std::vector<const char*> ports, int slot, int cycles) {
    const HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<Presser> pressers(ports.size());
    std::vector<HANDLE> threads;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        pressers[i] = {ports[i], slot, cycles, go, {}, {}};
        threads.push_back(CreateThread(nullptr, 0, Press, &pressers[i], 0, nullptr));
    }
    SetEvent(go);
    WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
    int failures = 0;
    for (std::size_t i = 0; i < pressers.size(); ++i) {
        CloseHandle(threads[i]);
        for (std::size_t c = 0; c < pressers[i].cycleUs.size(); ++c) {
            failures += pressers[i].results[c] != RIO_OK;
            std::printf("%s %u %.1f %d\n", part, static_cast<unsigned>(i), pressers[i].cycleUs[c],
                        pressers[i].results[c]);
        }
    }
    CloseHandle(go);
    return failures;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: press_threads SLOT CYCLES PORT_OPEN_STRING...\n");
        return 2;
    }
    const int slot = static_cast<int>(std::strtol(argv[1], nullptr, 0));
    const int cycles = std::atoi(argv[2]);
    const std::vector<const char*> ports(argv + 3, argv + argc);
    std::printf("part thread cycle_us result\n");
    int failures = PressTogether("single", {ports[0]}, slot, cycles);
    failures += PressTogether("parallel", ports, slot, cycles);
    std::fflush(stdout);
    return failures == 0 ? 0 : 1;
}
