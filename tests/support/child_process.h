// Runs a program to its end for a test that reads its exit code, within a bound for a program
// that hangs (not a wait: the program ends long before it).
#pragma once

#include <windows.h>

#include <string>

// Starts program with the whole command line given (its own name first) and waits until it
// ends: its exit code, CreateProcessW's last error when it did not start, or 99 when it was
// still running after boundMs and was ended.
inline DWORD RunToItsEnd(const std::wstring& program, std::wstring commandLine,
                         DWORD boundMs = 60'000) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process))
        return ::GetLastError();
    DWORD code = STILL_ACTIVE;
    if (::WaitForSingleObject(process.hProcess, boundMs) == WAIT_OBJECT_0)
        ::GetExitCodeProcess(process.hProcess, &code);
    else if (::TerminateProcess(process.hProcess, 99))
        code = 99;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return code;
}
