// remoteio.dll's three operations: uart_Open, pac_WriteAO and uart_Close over the port table,
// the frame code and the Win32 serial line. Calls come from one thread at a time.
#include "remoteio.h"

#include "port_settings.h"
#include "port_table.h"
#include "win32_serial_line.h"
#include "write_transaction.h"

#include <bit>
#include <cstdint>

namespace {

PortTable g_ports;

// A float's 32 bits read byte by byte from its storage. The 32-bit build moves a float, even
// one std::bit_cast or memcpy takes apart, through the x87 unit, which turns a signalling NaN
// into a quiet one; single-byte reads the compiler must make as written never pass through it.
std::uint32_t StoredBits(const float& value) {
    static_assert(std::endian::native == std::endian::little && sizeof(float) == 4);
    const volatile unsigned char* bytes = reinterpret_cast<const volatile unsigned char*>(&value);
    return std::uint32_t{bytes[3]} << 24 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[1]} << 8 | bytes[0];
}

HANDLE SystemHandle(const OpenPort& port) {
    return reinterpret_cast<HANDLE>(port.system);
}

// Opens the port the text names and enters it in the table: OpenFault::None and its handle,
// else why not (handle 0, nothing left open; CreateFileW's code in systemError where it failed).
OpenFault OpenEntry(const char* portOpenString, RIO_HANDLE& handle, DWORD& systemError) {
    handle = nullptr;
    PortSettings settings;
    const OpenFault read = ReadOpenRequest(portOpenString, settings);
    if (read != OpenFault::None)
        return read;
    // Held for exclusive use: Windows refuses a second open itself, Wine does not.
    if (g_ports.Holds(settings.port))
        return OpenFault::AlreadyOpen;
    HANDLE system = INVALID_HANDLE_VALUE;
    const OpenFault opened = Win32SerialLine::Open(settings, system, systemError);
    if (opened != OpenFault::None)
        return opened;
    handle = g_ports.Add({reinterpret_cast<std::uintptr_t>(system), settings});
    if (handle == nullptr) {
        Win32SerialLine::Close(system);
        return OpenFault::TableFull;
    }
    return OpenFault::None;
}

} // namespace

extern "C" RIO_HANDLE uart_Open(const char* portOpenString) {
    RIO_HANDLE handle = nullptr;
    DWORD systemError = ERROR_SUCCESS;
    const OpenFault fault = OpenEntry(portOpenString, handle, systemError);
    if (fault != OpenFault::None)
        SetLastError(OpenFaultLastError(fault, systemError));
    return handle;
}

extern "C" int pac_WriteAO(RIO_HANDLE port, int slot, short channel, short totalChannels,
                           float value) {
    const std::uint32_t valueBits = StoredBits(value);
    const OpenPort* open = g_ports.Find(port);
    if (open == nullptr)
        return RIO_ERR_BAD_HANDLE;
    WriteTarget target;
    const int checked = MakeWriteTarget(slot, channel, totalChannels, target);
    if (checked != RIO_OK)
        return checked;
    Win32SerialLine line(SystemHandle(*open), open->settings);
    return WriteAnalogOutput(line, target, valueBits, ReplyTimeoutMs(open->settings));
}

extern "C" int uart_Close(RIO_HANDLE port) {
    OpenPort removed;
    if (!g_ports.Remove(port, removed))
        return RIO_ERR_BAD_HANDLE;
    return Win32SerialLine::Close(SystemHandle(removed)) ? RIO_OK : RIO_ERR_CLOSE;
}
