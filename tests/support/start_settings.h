// The settings of one write with the dialog's start values (port list item 2, address "03",
// 115200 baud, 4 channels, channel 3, value 0), for the tests of the write command's logic.
#pragma once

#include "write_command.h"

inline WriteSettings StartValues() {
    WriteSettings s;
    s.portIndex = 2;
    s.address = L"03";
    s.baudRate = 115200;
    s.totalChannels = 4;
    s.channel = 3;
    s.value = 0.0f;
    return s;
}
