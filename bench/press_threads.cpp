// press_threads: the press (open, write 2.5 to channel 3 of 4, close) in a loop on one thread and
// port, then on several threads at once, each on a port of its own, for bench/run; done through
// remoteio.dll, then through the same serial line code without the library's table and locks.
//   press_threads SLOT CYCLES PORT_OPEN_STRING...   (one thread per open string when parallel)
// Prints one line per cycle: how (library or bare), the part (single or parallel), the thread,
// open, write, close and the whole cycle in µs, and the result.
//   press_threads one-handle SLOT CYCLES PORT_OPEN_STRING
// writes back to back through the line code on one open port with no frame gap (each write on
// a fresh line state): the line's own turnaround, for the quiet a responder times. Prints one
// line per write: its time in µs and the result.
#include "process_cpu.h"
#include "remoteio.h"

#include "port_settings.h"
#include "win32_serial_line.h"
#include "write_transaction.h"

#include <windows.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// One press's three steps: a port (0 when it did not open), a write's result, a close's.
struct Steps {
    void* (*open)(const char* portOpenString);
    int (*write)(void* port, int slot);
    bool (*close)(void* port);
};

const Steps kLibrary = {
    [](const char* text) -> void* { return uart_Open(text); },
    [](void* port, int slot) { return pac_WriteAO(port, slot, 3, 4, 2.5f); },
    [](void* port) { return uart_Close(port) == RIO_OK; },
};

// The same line I/O as the library's (Win32SerialLine, WriteAnalogOutput), with no table.
struct BarePort {
    HANDLE system;
    PortSettings settings;
};

const Steps kBare = {
    [](const char* text) -> void* {
        PortSettings settings;
        HANDLE system = INVALID_HANDLE_VALUE;
        DWORD systemError = 0;
        if (ReadOpenRequest(text, settings) != OpenFault::None ||
            Win32SerialLine::Open(settings, system, systemError) != OpenFault::None)
            return nullptr;
        return new BarePort{system, settings};
    },
    [](void* port, int slot) {
        const BarePort& bare = *static_cast<BarePort*>(port);
        WriteTarget target;
        const int checked = MakeWriteTarget(slot, 3, 4, target);
        if (checked != RIO_OK)
            return checked;
        Win32SerialLine line(bare.system, bare.settings);
        LineState fresh;
        return WriteAnalogOutput(line, target, std::bit_cast<std::uint32_t>(2.5f),
                                 LineTimesAt(bare.settings), fresh);
    },
    [](void* port) {
        BarePort* bare = static_cast<BarePort*>(port);
        const bool closed = Win32SerialLine::Close(bare->system);
        delete bare;
        return closed;
    },
};

struct Presser {
    const Steps* steps = nullptr;
    const char* portOpenString = nullptr;
    int slot = 0;
    int cycles = 0;
    HANDLE go = nullptr;
    std::vector<double> openUs, writeUs, closeUs;
    std::vector<int> results;
};

double Microseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to,
                    const LARGE_INTEGER& frequency) {
    return static_cast<double>(to.QuadPart - from.QuadPart) * 1e6 /
           static_cast<double>(frequency.QuadPart);
}

DWORD WINAPI Press(void* parameter) {
    Presser& presser = *static_cast<Presser*>(parameter);
    const Steps& steps = *presser.steps;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    WaitForSingleObject(presser.go, INFINITE);
    for (int i = 0; i < presser.cycles; ++i) {
        LARGE_INTEGER t0, t1, t2, t3;
        QueryPerformanceCounter(&t0);
        void* port = steps.open(presser.portOpenString);
        QueryPerformanceCounter(&t1);
        int result = port == nullptr ? 1 : steps.write(port, presser.slot);
        QueryPerformanceCounter(&t2);
        if (port != nullptr && !steps.close(port))
            result = 2;
        QueryPerformanceCounter(&t3);
        presser.openUs.push_back(Microseconds(t0, t1, frequency));
        presser.writeUs.push_back(Microseconds(t1, t2, frequency));
        presser.closeUs.push_back(Microseconds(t2, t3, frequency));
        presser.results.push_back(result);
    }
    return 0;
}

// Runs one presser per open string, all released at once; prints their cycles; failures.
int PressTogether(const char* how, const Steps& steps, const char* part,
                  const std::vector<const char*>& ports, int slot, int cycles) {
    const HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<Presser> pressers(ports.size());
    std::vector<HANDLE> threads;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        pressers[i] = {&steps, ports[i], slot, cycles, go, {}, {}, {}, {}};
        threads.push_back(CreateThread(nullptr, 0, Press, &pressers[i], 0, nullptr));
    }
    SetEvent(go);
    WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
    int failures = 0;
    for (std::size_t i = 0; i < pressers.size(); ++i) {
        CloseHandle(threads[i]);
        const Presser& presser = pressers[i];
        for (std::size_t c = 0; c < presser.results.size(); ++c) {
            failures += presser.results[c] != RIO_OK;
            std::printf("%s %s %u %.1f %.1f %.1f %.1f %d\n", how, part, static_cast<unsigned>(i),
                        presser.openUs[c], presser.writeUs[c], presser.closeUs[c],
                        presser.openUs[c] + presser.writeUs[c] + presser.closeUs[c],
                        presser.results[c]);
        }
    }
    CloseHandle(go);
    return failures;
}

// Writes back to back through the bare line code on one port; failures.
int WriteBackToBack(int slot, int cycles, const char* portOpenString) {
    void* port = kBare.open(portOpenString);
    if (port == nullptr)
        return cycles;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::printf("write_us result\n");
    const double cpuBefore = ProcessCpuUs();
    int failures = 0;
    for (int i = 0; i < cycles; ++i) {
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        const int result = kBare.write(port, slot);
        QueryPerformanceCounter(&t1);
        failures += result != RIO_OK;
        std::printf("%.1f %d\n", Microseconds(t0, t1, frequency), result);
    }
    std::printf("cpu_us %.1f\n", ProcessCpuUs() - cpuBefore);
    kBare.close(port);
    return failures;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "one-handle") == 0) {
        const int failures = WriteBackToBack(static_cast<int>(std::strtol(argv[2], nullptr, 0)),
                                             std::atoi(argv[3]), argv[4]);
        std::fflush(stdout);
        return failures == 0 ? 0 : 1;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: press_threads SLOT CYCLES PORT_OPEN_STRING...\n");
        return 2;
    }
    const int slot = static_cast<int>(std::strtol(argv[1], nullptr, 0));
    const int cycles = std::atoi(argv[2]);
    const std::vector<const char*> ports(argv + 3, argv + argc);
    std::printf("how part thread open_us write_us close_us cycle_us result\n");
    int failures = 0;
    for (const auto& [how, steps] : {std::pair{"library", &kLibrary}, std::pair{"bare", &kBare}}) {
        failures += PressTogether(how, *steps, "single", {ports[0]}, slot, cycles);
        failures += PressTogether(how, *steps, "parallel", ports, slot, cycles);
    }
    std::fflush(stdout);
    return failures == 0 ? 0 : 1;
}
