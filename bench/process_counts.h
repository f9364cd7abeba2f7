// What one process holds, as another process can count it: kernel handles, GDI and USER
// objects, private bytes and working set. Used by the soak of bench/run.
#pragma once

#include <windows.h>

#include <cstddef>

struct ProcessCounts {
    long handles = -1; // -1: could not be counted
    long gdiObjects = -1;
    long userObjects = -1; // windows of the process where GetGuiResources cannot tell
    std::size_t privateBytes = 0;
    std::size_t workingSet = 0;
};

// process needs PROCESS_QUERY_INFORMATION and PROCESS_VM_READ; processId is its id.
ProcessCounts CountProcess(HANDLE process, DWORD processId);
