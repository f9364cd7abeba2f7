// remoteio.dll's three operations: uart_Open, pac_WriteAO and uart_Close over the port table,
// the frame code and the Win32 serial line. Calls come from one thread at a time.
#include "remoteio.h"

#include "port_settings.h"
#include "port_table.h"
#include "win32_serial_line.h"
#include "write_transaction.h"

namespace {

PortTable g_ports;

HANDLE SystemHandle(const OpenPort& port) {
    return reinterpret_cast<HANDLE>(port.system);
}

} // namespace

extern "C" RIO_HANDLE uart_Open(const char* portOpenString) {
    const auto settings = ParsePortOpenString(portOpenString);
    // Held for exclusive use: Windows refuses a second open itself, Wine does not.
    if (!settings || g_ports.Holds(settings->port))
        return nullptr;
    const HANDLE system = Win32SerialLine::Open(*settings);
    if (system == INVALID_HANDLE_VALUE)
        return nullptr;
    const RIO_HANDLE handle = g_ports.Add({reinterpret_cast<std::uintptr_t>(system), *settings});
    if (handle == nullptr)
        Win32SerialLine::Close(system); // every entry taken
    return handle;
}

extern "C" int pac_WriteAO(RIO_HANDLE port, int slot, short channel, short totalChannels,
                           float value) {
    const OpenPort* open = g_ports.Find(port);
    if (open == nullptr)
        return RIO_ERR_BAD_HANDLE;
    WriteTarget target;
    const int checked = MakeWriteTarget(slot, channel, totalChannels, target);
    if (checked != RIO_OK)
        return checked;
    Win32SerialLine line(SystemHandle(*open));
    return WriteAnalogOutput(line, target, value, ReplyTimeoutMs(open->settings));
}

extern "C" int uart_Close(RIO_HANDLE port) {
    OpenPort removed;
    if (!g_ports.Remove(port, removed))
        return RIO_ERR_BAD_HANDLE;
    return Win32SerialLine::Close(SystemHandle(removed)) ? RIO_OK : RIO_ERR_CLOSE;
}
