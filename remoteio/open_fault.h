// Why uart_Open gave no handle: every way an open can fail has its own reason inside the
// library, though the caller sees only the zero handle.
#pragma once

#include <cstdint>

enum class OpenFault : std::uint8_t {
    None,
    UnreadableText,  // not "COM<n>:,<baud>,<parity>,<data bits>,<stop bits>" as read
    BaudBelowLowest, // a rate below the lowest standard one
    AlreadyOpen,     // open through another handle of this library
    NoSuchPort,      // the system could not open COM<n>
    NotConfigurable, // the port took no line settings or timeouts (not a serial port)
    RateNotKept,     // the port, read back, runs at another rate than it was given
    TableFull,       // every entry of the port table is taken
};
