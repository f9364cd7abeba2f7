// What run_with_modules.py tells the thread tests through the environment (the four modules'
// COM numbers, state files and logs, the gap responder's port and statistics, the folders for
// questions and work), copies of the library to load apart, and Win32 threads that start at one
// signal and are waited for.
#pragma once

#include "driver_environment.h"
#include "remoteio.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace threads {

// The fields of a setting of the form "a<separator>b<separator>...".
inline std::vector<std::string> Fields(const std::string& text, char separator) {
    std::vector<std::string> fields;
    std::istringstream in(text);
    for (std::string field; std::getline(in, field, separator);)
        fields.push_back(field);
    return fields;
}

constexpr std::size_t kModules = 4;

struct Module {
    std::string com;   // its COM number
    std::string state; // its state file (bytes, frames, registers)
    std::string log;   // its output: a line per write that landed
};

// The four simulated modules (03, 4 channels each), or none when not run by the driver.
inline std::vector<Module> Modules() {
    const auto coms = Fields(Setting("RIO_THREADS_COMS"), ',');
    const auto states = Fields(Setting("RIO_THREADS_STATES"), ';');
    const auto logs = Fields(Setting("RIO_THREADS_LOGS"), ';');
    std::vector<Module> modules;
    if (coms.size() == kModules && states.size() == kModules && logs.size() == kModules)
        for (std::size_t i = 0; i < kModules; ++i)
            modules.push_back({coms[i], states[i], logs[i]});
    return modules;
}

constexpr const char* kNoDriver =
    "run through tests/remoteio/run_with_modules.py, which starts the modules";

// How many times each value landed on each channel, from a module's log ("module 03: AO channel
// C = V"), counting only values in [low, high): each test writes a range of its own.
inline std::map<std::pair<int, int>, int> Landed(const Module& module, int low, int high) {
    std::map<std::pair<int, int>, int> landed;
    std::istringstream log(ReadAll(module.log));
    for (std::string line; std::getline(log, line);) {
        // The module writes the shortest text that reads back as the float ("1e+04").
        int channel = 0;
        double value = 0;
        if (std::sscanf(line.c_str(), "module 03: AO channel %d = %lf", &channel, &value) == 2 &&
            value >= low && value < high)
            ++landed[{channel, static_cast<int>(value)}];
    }
    return landed;
}

// Frames the module dropped as broken so far (its log says so for each).
inline int DroppedFrames(const Module& module) {
    const std::string log = ReadAll(module.log);
    int count = 0;
    for (std::size_t at = log.find("frame dropped"); at != std::string::npos;
         at = log.find("frame dropped", at + 1))
        ++count;
    return count;
}

// A number of the module's state file ("bytes N", "frames N"); -1 when absent.
inline long long StateNumber(const Module& module, const std::string& key) {
    std::istringstream state(ReadAll(module.state));
    for (std::string name; state >> name;) {
        long long value = -1;
        if (name == key && state >> value)
            return value;
    }
    return -1;
}

// Asks the driver how many descriptors of the prefix's Wine processes hold the module's
// terminal; -1 when no answer came within 10 s.
inline int TerminalHolders(const Module& module) {
    static LONG asked = 0;
    const std::string folder = Setting("RIO_THREADS_ASK") + "\\";
    const std::string number = std::to_string(InterlockedIncrement(&asked));
    const std::string ask = folder + "ask-" + number, answer = folder + "answer-" + number;
    const std::string temporary = folder + "new-" + number; // renamed once written
    const HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    DWORD written = 0;
    WriteFile(file, module.com.data(), static_cast<DWORD>(module.com.size()), &written, nullptr);
    CloseHandle(file);
    if (!MoveFileA(temporary.c_str(), ask.c_str()))
        return -1;
    int holders = -1;
    WaitUntil([&] {
        const std::string text = ReadAll(answer);
        return !text.empty() && std::sscanf(text.c_str(), "%d", &holders) == 1;
    });
    return holders;
}

// A copy of remoteio.dll named name in the work folder, or "" when it could not be made: loaded,
// it is a module of its own apart from the one the program imports, with a fresh port table.
inline std::string LibraryCopy(const std::string& name) {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string program(path, length);
    const std::string built = program.substr(0, program.find_last_of('\\') + 1) + "remoteio.dll";
    const std::string copy = Setting("RIO_THREADS_WORK") + "\\" + name;
    return CopyFileA(built.c_str(), copy.c_str(), FALSE) ? copy : std::string();
}

// An export of a loaded library as the function it is, or nullptr.
template <typename Function> Function Export(HMODULE library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

struct ThreadStart {
    const std::function<void(std::size_t)>* body;
    std::size_t index;
    HANDLE go;
};

inline DWORD WINAPI RunThread(void* parameter) {
    const ThreadStart& start = *static_cast<ThreadStart*>(parameter);
    WaitForSingleObject(start.go, INFINITE);
    (*start.body)(start.index);
    return 0;
}

// Runs body(0) .. body(count - 1) on threads of their own, released together by one event, and
// waits for them all. Threads still running after a minute mean the library hangs: the program
// then ends at once with exit code 3 (the threads still use this frame's data).
inline void RunTogether(std::size_t count, const std::function<void(std::size_t)>& body) {
    const HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<ThreadStart> starts(count);
    std::vector<HANDLE> threads;
    for (std::size_t i = 0; i < count; ++i) {
        starts[i] = {&body, i, go};
        threads.push_back(CreateThread(nullptr, 0, RunThread, &starts[i], 0, nullptr));
    }
    SetEvent(go);
    if (WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, 60000) !=
        WAIT_OBJECT_0) {
        std::fprintf(stderr, "threads still running after a minute: the library hangs\n");
        std::fflush(stderr);
        ExitProcess(3);
    }
    for (const HANDLE thread : threads)
        CloseHandle(thread);
    CloseHandle(go);
}

} // namespace threads
