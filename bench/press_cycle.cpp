// press_cycle: times the device library's press, uart_Open + pac_WriteAO + uart_Close, in a
// loop, for bench/run. Prints one line per cycle: open, write, close and whole cycle in µs.
//   press_cycle PORT_OPEN_STRING SLOT CHANNEL TOTAL_CHANNELS VALUE CYCLES
#include "remoteio.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

LARGE_INTEGER g_frequency;

double Microseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    return static_cast<double>(to.QuadPart - from.QuadPart) * 1e6 /
           static_cast<double>(g_frequency.QuadPart);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: press_cycle PORT_OPEN_STRING SLOT CHANNEL TOTAL VALUE "
                             "CYCLES\n");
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
    int failures = 0;
    for (int i = 0; i < cycles; ++i) {
        LARGE_INTEGER t0, t1, t2, t3;
        QueryPerformanceCounter(&t0);
        RIO_HANDLE port = uart_Open(portOpenString);
        QueryPerformanceCounter(&t1);
        int result = port == nullptr ? 1 : pac_WriteAO(port, slot, channel, total, value);
        QueryPerformanceCounter(&t2);
        if (port != nullptr && uart_Close(port) != RIO_OK)
            result = 2;
        QueryPerformanceCounter(&t3);
        failures += result != RIO_OK;
        std::printf("%.1f %.1f %.1f %.1f %d\n", Microseconds(t0, t1), Microseconds(t1, t2),
                    Microseconds(t2, t3), Microseconds(t0, t3), result);
    }
    std::fflush(stdout);
    return failures == 0 ? 0 : 1;
}
