// The dialog's start values, written only here: OnInitDialog shows them, and the tests' settings
// and README.txt's "Starting it" line are made from them (tools/start_values.py reads this list).
#pragma once

#include <cstdint>

// One field a line, `.name = value,` as tools/start_values.py reads it.
struct DialogStartValues {
    int portIndex;          // the port list's item: COM<n>
    const wchar_t* address; // the module's address, as hex text
    std::uint32_t baudRate;
    short totalChannels;
    short channel;
    float value;
};

inline constexpr DialogStartValues kStartValues{
    .portIndex = 2,
    .address = L"03",
    .baudRate = 115200,
    .totalChannels = 4,
    .channel = 3,
    .value = 0,
};
