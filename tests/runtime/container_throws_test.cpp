// RemoteAO.exe's own throws of the containers' limits (runtime/container_throws.cpp), in a
// program built as RemoteAO.exe is: each is caught and reported as libstdc++'s would be.
#include "child_process.h"
#include "exceptions.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// container_limit_child.exe, beside this program, making the request; its exit code.
DWORD RunChild(const std::wstring& request) {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring child(path);
    child.erase(child.find_last_of(L"\\/") + 1);
    child += L"container_limit_child.exe";
    return RunToItsEnd(child, L"\"" + child + L"\" " + request);
}

DWORD Reported(Failure failure) {
    return 100 + static_cast<DWORD>(failure);
}

TEST(ContainerThrows, AreCaughtAndReportedAsTheLibrarysOwnWouldBe) {
    struct Case {
        const wchar_t* request;
        Failure reported;
    } const cases[] = {
        {L"allocation", Failure::OutOfMemory}, // std::bad_alloc
        {L"array", Failure::OutOfMemory},      // std::bad_array_new_length, a bad_alloc
        {L"length", Failure::Other},           // std::length_error from libstdc++
        {L"range", Failure::Other},            // std::out_of_range
        {L"null", Failure::Other},             // std::logic_error
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "request " << std::string(c.request, c.request + wcslen(c.request)));
        EXPECT_EQ(RunChild(c.request), Reported(c.reported));
    }
}

} // namespace
