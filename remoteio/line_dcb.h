// The device control block (DCB) a serial port is given for the line settings: built apart
// from the port so that every field can be checked without one.
#pragma once

#include "port_settings.h"

#include <windows.h>

// base (as GetCommState gave it) with the settings' rate, data bits, parity and stop bits,
// binary mode, DTR and RTS on, and no flow control, no character replacement, no abort on error.
DCB MakeDcb(const PortSettings& settings, DCB base);
