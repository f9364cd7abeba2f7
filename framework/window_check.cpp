// The report of a failed window check: file, line, function and condition, where a debugger
// and a test's captured output both see them, and then the stop.
#include "window_check.h"

#include <cstdio>
#include <cstdlib>
#include <string>

void WindowCheckFailed(const char* condition, const std::source_location& where) {
    const std::string text = std::string(where.file_name()) + "(" + std::to_string(where.line()) +
                             "): " + where.function_name() + ": check failed: " + condition + "\n";
    ::OutputDebugStringW(std::wstring(text.begin(), text.end()).c_str());
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    std::abort();
}
