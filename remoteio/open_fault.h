// Why uart_Open gave no handle: every way an open can fail has its own reason inside the
// library, and the Win32 error code the caller reads from GetLastError for each.
#pragma once

#include <cstdint>

enum class OpenFault : std::uint8_t {
    None,
    UnreadableText,     // null, or not "COM<n>:,<baud>,<parity>,<data bits>,<stop bits>" as read
    BaudBelowLowest,    // a rate below the lowest standard one
    DataBitsNotCarried, // 7 data bits: Modbus RTU frames are 8-bit
    AlreadyOpen,        // open through another handle of this library
    NotOpened,          // CreateFileW failed; its own code says why
    NotASerialPort,     // the device reports no line settings (GetCommState fails)
    SettingsRefused,    // the port refused the line settings (SetCommState fails)
    RateNotKept,        // the port, read back, runs at another rate than it was given
    PortFailed,         // a serial port failed a later step: read-back, timeouts, purge
    TableFull,          // every entry of the port table is taken
};

// The last error uart_Open leaves for a fault (Windows build only). systemError is what
// GetLastError said after the failed CreateFileW, and counts only for OpenFault::NotOpened: no
// such port gives ERROR_FILE_NOT_FOUND, a port in use ERROR_ACCESS_DENIED, any other code is
// passed through unless it is 0 or would read as another entry of the table, which gives
// ERROR_OPEN_FAILED. OpenFault::None gives 0.
std::uint32_t OpenFaultLastError(OpenFault fault, std::uint32_t systemError);
