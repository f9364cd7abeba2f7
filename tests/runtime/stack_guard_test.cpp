// The stack protector's own guard (runtime/stack_guard.cpp): a buffer run over ends the process
// with Windows' stack-overrun code, and each process starts with a guard of its own.
#include "child_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

extern "C" std::uintptr_t __stack_chk_guard;

namespace {

constexpr DWORD kStackBufferOverrun = 0xC0000409;
constexpr wchar_t kRoleVariable[] = L"REMOTEAO_STACK_GUARD_CHILD";

// This program again, running only the child case of the given role; its exit code.
DWORD RunChild(const std::wstring& role, const std::wstring& argument = L"") {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring commandLine =
        L"\"" + std::wstring(path) + L"\" --gtest_filter=StackGuardChild.* " + argument;
    ::SetEnvironmentVariableW(kRoleVariable, role.c_str());
    const DWORD code = RunToItsEnd(path, commandLine);
    ::SetEnvironmentVariableW(kRoleVariable, nullptr);
    return code;
}

std::wstring Role() {
    wchar_t role[16] = {};
    ::GetEnvironmentVariableW(kRoleVariable, role, 16);
    return role;
}

// Writes length bytes into a 16-byte buffer; the length is only known at run time.
__attribute__((noinline)) void FillBuffer(int length) {
    char buffer[16];
    volatile int end = length;
    for (int i = 0; i < end; ++i)
        buffer[i] = 'x';
    asm volatile("" : : "r"(buffer) : "memory");
}

std::string TempFile(const char* name) {
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + name;
}

std::uintptr_t ReportedGuard(const std::string& file) {
    unsigned long long value = 0;
    if (FILE* f = std::fopen(file.c_str(), "r")) {
        if (std::fscanf(f, "%llx", &value) != 1)
            value = 0;
        std::fclose(f);
    }
    std::remove(file.c_str());
    return static_cast<std::uintptr_t>(value);
}

} // namespace

// The child cases: they run only in a child started by the cases below.
TEST(StackGuardChild, RunsOverABuffer) {
    if (Role() != L"overrun")
        GTEST_SKIP() << "child case";
    FillBuffer(16); // within the buffer: the guard holds
    FillBuffer(40); // over the guard: the process must end here
    std::puts("the overrun went unnoticed");
}

TEST(StackGuardChild, ReportsItsGuard) {
    if (Role() != L"report")
        GTEST_SKIP() << "child case";
    const auto argument = testing::internal::GetArgvs().back();
    FILE* f = std::fopen(argument.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "%llx\n", static_cast<unsigned long long>(__stack_chk_guard));
    std::fclose(f);
}

TEST(StackGuard, EndsTheProcessWithTheStackOverrunCodeWhenABufferRunsOverIt) {
    EXPECT_EQ(RunChild(L"overrun"), kStackBufferOverrun);
}

TEST(StackGuard, IsSeededAnewInEachProcessWithItsLowByteZero) {
    const std::string first = TempFile("stack_guard_first.txt");
    const std::string second = TempFile("stack_guard_second.txt");
    ASSERT_EQ(RunChild(L"report", std::wstring(first.begin(), first.end())), 0u);
    ASSERT_EQ(RunChild(L"report", std::wstring(second.begin(), second.end())), 0u);
    const std::uintptr_t one = ReportedGuard(first);
    const std::uintptr_t other = ReportedGuard(second);
    EXPECT_NE(one, 0u);
    EXPECT_NE(one, other);
    EXPECT_EQ(one & 0xFF, 0u);
    EXPECT_EQ(other & 0xFF, 0u);
}
