// The write command: module address from its hex text, the port open string, the slot
// argument, and the open / write / close sequence over the device library.
#pragma once

#include "device_library.h"

#include <array>
#include <cstdint>
#include <string_view>

// Only this many characters of the address text are read.
constexpr std::size_t kAddressChars = 10;

// The settings one write uses, as the exchange left them, and the port list's selection.
struct WriteSettings {
    int portIndex = -1; // CB_ERR when no item is selected
    std::wstring_view address;
    std::uint32_t baudRate = 0;
    std::int16_t totalChannels = 0;
    std::int16_t channel = 0;
    float value = 0.0f;
};

// "COM%d:,%lu,N,8,1": 23 characters at most from the dialog, and room for any int.
using PortOpenString = std::array<char, 40>;

// The first 10 characters read as sscanf's "%x" reads them; low 16 bits, signed; 0 when no
// number is found.
std::int16_t ReadModuleAddress(std::wstring_view addressText);

// "COM<portIndex>:,<baudRate>,<parity>,8,<stopBits>"; the dialog's line is N and 1, and
// aowrite gives the others (parity 'N', 'E' or 'O', stop bits '1' or '2').
PortOpenString BuildPortOpenString(int portIndex, std::uint32_t baudRate, char parity = 'N',
                                   char stopBits = '1');

// The module address widened with sign, OR REMOTE_IO_FLAG.
std::int32_t SlotArgument(std::int16_t moduleAddress);

enum class WriteOutcome {
    Written,     // open, write and close were called; the module confirmed the write
    OpenFailed,  // uart_Open gave 0: nothing written, nothing closed
    WriteFailed, // pac_WriteAO gave another result than RIO_OK; the port was closed after it
};

// How one press ended; result is pac_WriteAO's (RIO_OK unless the write failed). uart_Close's
// result is not looked at: a port that did not close shows at the next open.
struct WriteReport {
    WriteOutcome outcome = WriteOutcome::Written;
    int result = RIO_OK;
};

WriteReport RunWriteCommand(DeviceLibrary& device, const WriteSettings& settings);
