// The timeouts (COMMTIMEOUTS) a serial port holds for each read and every write: built apart
// from the port so that every field can be checked without one.
#pragma once

#include "port_settings.h"

#include <windows.h>

#include <cstdint>

// A read that returns once all the bytes asked for are in or readTimeoutMs has passed (no
// interval or per-byte time; at least 1 ms, as 0 in every read field would wait for the bytes
// without end), and a write bounded by WriteTimeoutMs (its constant already holds the
// request's wire time, so no per-byte time). The port keeps them until they are set again, so
// each read's timeouts also bound the writes after it.
COMMTIMEOUTS MakeCommTimeouts(const PortSettings& settings, std::uint32_t readTimeoutMs);
