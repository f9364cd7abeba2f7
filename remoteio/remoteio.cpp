// remoteio.dll's three operations, uart_Open, pac_WriteAO and uart_Close, over the port table,
// the frame code and the Win32 serial line; safe from any thread, and DllMain for unloading.
#include "remoteio.h"

#include "port_settings.h"
#include "port_table.h"
#include "section_lock.h"
#include "win32_serial_line.h"
#include "write_transaction.h"

#include <bit>
#include <cstdint>

namespace {

// Two kinds of lock, taken in this order only: an entry's transaction lock, held for one whole
// write or close on that port; the table lock, held only while the table is read or changed
// (never over I/O), so the ports work in parallel and a press on one never waits for another.
// An entry's line state is its transaction lock's while the entry is open or closing, and the
// table lock's while it is free or opening (Reserve may hand it on to the port's next handle).
PortTable g_ports;
CRITICAL_SECTION g_tableLock;
CRITICAL_SECTION g_transactionLocks[PortTable::kCapacity];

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

CRITICAL_SECTION& TransactionLock(RIO_HANDLE handle) {
    return g_transactionLocks[PortTable::IndexOf(handle)];
}

// The open entry a handle names, looked up under the table lock.
OpenPort* FindOpen(RIO_HANDLE handle) {
    SectionLock table(g_tableLock);
    return g_ports.Find(handle);
}

// Opens the port the text names and enters it in the table: OpenFault::None and its handle,
// else why not (handle 0, nothing left open; CreateFileW's code in systemError where it failed).
// The entry is reserved before the port is opened, so of several threads opening one port at
// once exactly one gets it.
OpenFault OpenEntry(const char* portOpenString, RIO_HANDLE& handle, DWORD& systemError) {
    handle = nullptr;
    PortSettings settings;
    const OpenFault read = ReadOpenRequest(portOpenString, settings);
    if (read != OpenFault::None)
        return read;
    RIO_HANDLE reserved = nullptr;
    {
        // Held for exclusive use: Windows refuses a second open itself, Wine does not.
        SectionLock table(g_tableLock);
        const OpenFault taken = g_ports.Reserve(settings, reserved);
        if (taken != OpenFault::None)
            return taken;
    }
    HANDLE system = INVALID_HANDLE_VALUE;
    const OpenFault opened = Win32SerialLine::Open(settings, system, systemError);
    SectionLock table(g_tableLock);
    if (opened != OpenFault::None) {
        OpenPort released;
        g_ports.Release(reserved, released);
        return opened;
    }
    g_ports.Complete(reserved, reinterpret_cast<std::uintptr_t>(system));
    handle = reserved;
    return OpenFault::None;
}

// Closes every port still open, when the library is unloaded while the process goes on. The
// transaction locks are not taken: a thread still inside the library would be unloaded too.
void CloseAll() {
    SectionLock table(g_tableLock);
    while (const RIO_HANDLE held = g_ports.AnyHeld()) {
        OpenPort port;
        g_ports.Release(held, port);
        if (port.system != 0)
            Win32SerialLine::Close(SystemHandle(port));
    }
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
    // The handle is looked up only once its entry's transaction lock is held: one that was
    // closed, or whose entry was reused, while this call waited is then seen as such, and the
    // entry cannot change until this write is done. (A closed or made-up handle may so wait for
    // the transaction in progress on its entry before it is refused.)
    SectionLock transaction(TransactionLock(port));
    OpenPort* open = FindOpen(port);
    if (open == nullptr)
        return RIO_ERR_BAD_HANDLE;
    WriteTarget target;
    const int checked = MakeWriteTarget(slot, channel, totalChannels, target);
    if (checked != RIO_OK)
        return checked;
    Win32SerialLine line(SystemHandle(*open), open->settings);
    return WriteAnalogOutput(line, target, valueBits, LineTimesAt(open->settings), open->line);
}

extern "C" int uart_Close(RIO_HANDLE port) {
    OpenPort closing;
    {
        SectionLock table(g_tableLock);
        if (!g_ports.StartClose(port, closing))
            return RIO_ERR_BAD_HANDLE; // new writes on it are refused from here on
    }
    // Waits for a write in progress (each is bounded by its timeouts); the entry keeps the COM
    // port until the system handle is closed, so no open of it can come in between.
    SectionLock transaction(TransactionLock(port));
    const bool closed = Win32SerialLine::Close(SystemHandle(closing));
    OpenPort released;
    {
        SectionLock table(g_tableLock);
        g_ports.Release(port, released);
    }
    return closed ? RIO_OK : RIO_ERR_CLOSE;
}

// The locks live from loading to unloading. Unloaded while the process goes on (FreeLibrary:
// reserved is null), the library closes what is open. At process exit the system closes the
// handles itself, and the loader lock forbids waiting for anything: nothing is done then.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        InitializeCriticalSection(&g_tableLock);
        for (CRITICAL_SECTION& lock : g_transactionLocks)
            InitializeCriticalSection(&lock);
    } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        CloseAll();
        for (CRITICAL_SECTION& lock : g_transactionLocks)
            DeleteCriticalSection(&lock);
        DeleteCriticalSection(&g_tableLock);
    }
    return TRUE;
}
