// The settings of one write with the dialog's start values (control/start_values.h), for the
// tests of the write command's logic.
#pragma once

#include "start_values.h"
#include "write_command.h"

inline WriteSettings StartValues() {
    WriteSettings s;
    s.portIndex = kStartValues.portIndex;
    s.address = kStartValues.address;
    s.baudRate = kStartValues.baudRate;
    s.totalChannels = kStartValues.totalChannels;
    s.channel = kStartValues.channel;
    s.value = kStartValues.value;
    return s;
}
