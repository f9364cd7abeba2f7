// The dialog's start values as the tools read them for README.txt's line and the scripts
// (tools/start_values.py) are the values the compiler sees in control/start_values.h.
#include "start_values.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(StartValues, TheToolsReadWhatTheCompilerSees) {
    constexpr DialogStartValues read =
#include "start_values_read.inc"
        ;
    EXPECT_EQ(read.portIndex, kStartValues.portIndex);
    EXPECT_EQ(std::wstring_view(read.address), std::wstring_view(kStartValues.address));
    EXPECT_EQ(read.baudRate, kStartValues.baudRate);
    EXPECT_EQ(read.totalChannels, kStartValues.totalChannels);
    EXPECT_EQ(read.channel, kStartValues.channel);
    EXPECT_EQ(read.value, kStartValues.value);
}

} // namespace
