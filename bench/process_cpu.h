// The process's CPU time for the bench programs that time a loop of presses: what the waits
// between requests burn beside what the presses take.
#pragma once

#include <windows.h>

// The process's user and kernel time so far, in µs.
inline double ProcessCpuUs() {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    const auto us = [](const FILETIME& t) {
        return static_cast<double>(static_cast<unsigned long long>(t.dwHighDateTime) << 32 |
                                   t.dwLowDateTime) /
               10; // 100 ns units
    };
    return us(kernel) + us(user);
}
