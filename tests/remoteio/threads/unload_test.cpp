// Unloading remoteio.dll with a port open closes it: a copy of the library (a module of its
// own, apart from the one the program imports) is loaded, opens a port and is unloaded, in a
// loop; the driver counts the descriptors of the port's terminal each time.
#include "thread_environment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The program's own folder, where the build put remoteio.dll.
std::string ProgramFolder() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

TEST(Unload, FreeLibraryClosesTheOpenPorts) {
    const auto modules = threads::Modules();
    ASSERT_EQ(modules.size(), threads::kModules) << threads::kNoDriver;
    const std::string openString = threads::OpenString(modules[3].com);
    const std::string copy = threads::Setting("RIO_THREADS_WORK") + "\\remoteio-copy.dll";
    ASSERT_TRUE(CopyFileA((ProgramFolder() + "remoteio.dll").c_str(), copy.c_str(), FALSE));

    const int idle = threads::TerminalHolders(modules[3]);
    ASSERT_GE(idle, 0) << "no answer from the driver";
    for (int cycle = 0; cycle < 10; ++cycle) {
        SCOPED_TRACE(cycle);
        const HMODULE library = LoadLibraryA(copy.c_str());
        ASSERT_NE(library, nullptr);
        const auto open = reinterpret_cast<decltype(&uart_Open)>(
            reinterpret_cast<void*>(GetProcAddress(library, "uart_Open")));
        ASSERT_NE(open, nullptr);
        ASSERT_NE(open(openString.c_str()), nullptr);
        // The count sees the open port (Wine's server and, at times, the process hold it).
        EXPECT_GT(threads::TerminalHolders(modules[3]), idle);
        ASSERT_TRUE(FreeLibrary(library));
        EXPECT_EQ(threads::TerminalHolders(modules[3]), idle); // none left behind
    }
    DeleteFileA(copy.c_str());
}

} // namespace
