// press_cycle: times the device library's press, uart_Open + pac_WriteAO + uart_Close, in a
// loop, for bench/run; or, with one-handle, writes back to back through one open handle.
// Prints one line per cycle (open, write, close and whole cycle in µs, the result), then the
// process's CPU time (user and kernel, µs) over the loop.
//   press_cycle PORT_OPEN_STRING SLOT CHANNEL TOTAL_CHANNELS VALUE CYCLES [one-handle]
#include "process_cpu.h"
#include "remoteio.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

LARGE_INTEGER g_frequency;

double Microseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    return static_cast<double>(to.QuadPart - from.QuadPart) * 1e6 /
           static_cast<double>(g_frequency.QuadPart);
}

} // namespace

int main(int argc, char** argv) {
    const bool oneHandle = argc == 8 && std::strcmp(argv[7], "one-handle") == 0;
    if (argc != 7 && !oneHandle) {
        std::fprintf(stderr, "usage: press_cycle PORT_OPEN_STRING SLOT CHANNEL TOTAL VALUE "
                             "CYCLES [one-handle]\n");
        return 2;
    }
    const char* portOpenString = argv[1];
    const int slot = static_cast<int>(std::strtol(argv[2], nullptr, 0));
    const auto channel = static_cast<short>(std::atoi(argv[3]));
    const auto total = static_cast<short>(std::atoi(argv[4]));
    const auto value = static_cast<float>(std::atof(argv[5]));
    const int cycles = std::atoi(argv[6]);
    QueryPerformanceFrequency(&g_frequency);

    std::printf("open_us write_us close_us cycle_us result\n");
    const RIO_HANDLE held = oneHandle ? uart_Open(portOpenString) : nullptr;
    if (oneHandle && held == nullptr)
        return 1;
    const double cpuBefore = ProcessCpuUs();
    int failures = 0;
    for (int i = 0; i < cycles; ++i) {
        LARGE_INTEGER t0, t1, t2, t3;
        QueryPerformanceCounter(&t0);
        RIO_HANDLE port = oneHandle ? held : uart_Open(portOpenString);
        QueryPerformanceCounter(&t1);
        int result = port == nullptr ? 1 : pac_WriteAO(port, slot, channel, total, value);
        QueryPerformanceCounter(&t2);
        if (!oneHandle && port != nullptr && uart_Close(port) != RIO_OK)
            result = 2;
        QueryPerformanceCounter(&t3);
        failures += result != RIO_OK;
        std::printf("%.1f %.1f %.1f %.1f %d\n", Microseconds(t0, t1), Microseconds(t1, t2),
                    Microseconds(t2, t3), Microseconds(t0, t3), result);
    }
    std::printf("cpu_us %.1f\n", ProcessCpuUs() - cpuBefore);
    if (oneHandle)
        uart_Close(held);
    std::fflush(stdout);
    return failures == 0 ? 0 : 1;
}
