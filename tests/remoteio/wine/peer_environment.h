// What the driver (run_with_peers.py) tells the Windows tests through the environment: the
// COM numbers of the simulated module, the fault peer, the paced fault peer, a port left
// unmapped and one mapped to a plain file, the simulator's state file and the fault peers'
// logs; plus a clock for the guards against hanging, a timed write and a bounded wait for a
// fault peer's answers.
#pragma once

#include "driver_environment.h"
#include "remoteio.h"

#include <windows.h>

#include <cstddef>
#include <fstream>
#include <string>

inline std::string SimCom() {
    return Setting("RIO_TEST_SIM_COM");
}
inline std::string SimStatePath() {
    return Setting("RIO_TEST_SIM_STATE");
}
inline std::string FaultCom() {
    return Setting("RIO_TEST_FAULT_COM");
}
inline std::string FaultLogPath() {
    return Setting("RIO_TEST_FAULT_LOG");
}
inline std::string PacedFaultCom() {
    return Setting("RIO_TEST_PACED_FAULT_COM");
}
inline std::string PacedFaultLogPath() {
    return Setting("RIO_TEST_PACED_FAULT_LOG");
}
inline std::string UnmappedCom() {
    return Setting("RIO_TEST_UNMAPPED_COM");
}
inline std::string NotAPortCom() {
    return Setting("RIO_TEST_NOT_A_PORT_COM");
}

// Milliseconds, finer than GetTickCount, for reporting and for guards only.
inline double NowMs() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// A call that takes longer than this has hung (the reply timeout is about 0.2 s).
constexpr double kHangGuardMs = 3000;

// One pac_WriteAO of value to a channel of the four at slot, with how long it took.
struct TimedWrite {
    int result;
    double elapsedMs;
};
inline TimedWrite WriteTimed(RIO_HANDLE port, int slot, short channel, float value) {
    const double start = NowMs();
    const int result = pac_WriteAO(port, slot, channel, 4, value);
    return {result, NowMs() - start};
}

inline bool PeersGiven() {
    return !SimCom().empty() && !FaultCom().empty() && !PacedFaultCom().empty() &&
           !UnmappedCom().empty() && !NotAPortCom().empty() && !SimStatePath().empty() &&
           !FaultLogPath().empty() && !PacedFaultLogPath().empty();
}
constexpr const char* kNoPeers =
    "run through tests/remoteio/run_with_peers.py, which starts the peers";

// A fault peer's log (the fault peer's unless told) as it is now ends at this mark;
// FaultPeerLogged looks only after it.
inline std::streamoff FaultLogMark(const std::string& path = FaultLogPath()) {
    std::ifstream log(path, std::ios::binary | std::ios::ate);
    return log ? static_cast<std::streamoff>(log.tellg()) : 0;
}

// Waits (at most 10 s) until a fault peer's log (the fault peer's unless told), after mark,
// holds text: it logs each request once its answer, however late, is out. A line written
// before the mark (an earlier request's) never counts. Whether it came.
inline bool FaultPeerLogged(std::streamoff mark, const std::string& text,
                            const std::string& path = FaultLogPath()) {
    return WaitUntil([&] {
        const std::string log = ReadAll(path);
        return log.find(text, static_cast<std::size_t>(mark)) != std::string::npos;
    });
}
