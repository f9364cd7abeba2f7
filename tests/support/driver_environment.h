// What the Windows tests of remoteio.dll share about the driver that runs them: its settings in
// the environment, open strings for its COM numbers, whole-file reads and a bounded poll.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

// A setting the driver gave through the environment, or "" when it gave none.
inline std::string Setting(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// "COM<n>:,<line>" for a COM number from the environment.
inline std::string OpenString(const std::string& com, const char* line = "115200,N,8,1") {
    return "COM" + com + ":," + line;
}

// The whole of a file as it is now ("" when it cannot be read).
inline std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Polls condition every 10 ms until it holds or 10 s pass; whether it came to hold.
inline bool WaitUntil(const std::function<bool()>& condition) {
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (!condition()) {
        if (GetTickCount64() > deadline)
            return false;
        Sleep(10);
    }
    return true;
}
