// Unloading remoteio.dll with a port open closes it: a copy of the library (a module of its
// own, apart from the one the program imports) is loaded, opens a port and is unloaded, in a
// loop; the driver counts the descriptors of the port's terminal each time.
#include "thread_environment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Unload, FreeLibraryClosesTheOpenPorts) {
    const auto modules = threads::Modules();
    ASSERT_EQ(modules.size(), threads::kModules) << threads::kNoDriver;
    const std::string openString = OpenString(modules[3].com);
    const std::string copy = threads::LibraryCopy("remoteio-copy.dll");
    ASSERT_FALSE(copy.empty());

    const int idle = threads::TerminalHolders(modules[3]);
    ASSERT_GE(idle, 0) << "no answer from the driver";
    for (int cycle = 0; cycle < 10; ++cycle) {
        SCOPED_TRACE(cycle);
        const HMODULE library = LoadLibraryA(copy.c_str());
        ASSERT_NE(library, nullptr);
        const auto open = threads::Export<decltype(&uart_Open)>(library, "uart_Open");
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
