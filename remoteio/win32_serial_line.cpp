// Serial port I/O on Win32 (CreateFileW, the DCB and its read-back, write and per-read timeouts,
// PurgeComm, ClearCommError; ReadFile returns as soon as the asked-for bytes are in), and the
// line's clock, which is Win32LineClock's.
#include "win32_serial_line.h"

#include "line_dcb.h"
#include "line_timeouts.h"

namespace {

// "\\.\COM<n>" into name (room for the ten digits of any 32-bit n).
void DeviceName(std::uint32_t port, wchar_t (&name)[24]) {
    const wchar_t prefix[] = L"\\\\.\\COM";
    std::size_t length = 0;
    for (const wchar_t c : prefix)
        if (c != L'\0')
            name[length++] = c;
    wchar_t digits[10];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<wchar_t>(L'0' + port % 10);
        port /= 10;
    } while (port != 0);
    while (count > 0)
        name[length++] = digits[--count];
    name[length] = L'\0';
}

// Gives an open port the settings' DCB, checks the rate it reports back, sets the timeouts and
// discards whatever it holds.
OpenFault Configure(HANDLE port, const PortSettings& settings) {
    DCB dcb;
    dcb.DCBlength = sizeof(dcb);
    if (!GetCommState(port, &dcb))
        return OpenFault::NotASerialPort;
    dcb = MakeDcb(settings, dcb);
    if (!SetCommState(port, &dcb))
        return OpenFault::SettingsRefused;
    // A rate the port cannot run may be taken without a word and replaced by another (Wine
    // runs the port at 38400 then): the waits would then be wrong for the line.
    DCB reported;
    reported.DCBlength = sizeof(reported);
    if (!GetCommState(port, &reported))
        return OpenFault::PortFailed;
    if (reported.BaudRate != dcb.BaudRate)
        return OpenFault::RateNotKept;

    COMMTIMEOUTS timeouts = MakeCommTimeouts(settings, 1);
    if (!SetCommTimeouts(port, &timeouts) || !PurgeComm(port, PURGE_RXCLEAR | PURGE_TXCLEAR))
        return OpenFault::PortFailed;
    return OpenFault::None;
}

} // namespace

OpenFault Win32SerialLine::Open(const PortSettings& settings, HANDLE& port, DWORD& systemError) {
    wchar_t name[24];
    DeviceName(settings.port, name);
    port = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        systemError = GetLastError();
        return OpenFault::NotOpened;
    }
    const OpenFault configured = Configure(port, settings);
    if (configured != OpenFault::None) {
        CloseHandle(port);
        port = INVALID_HANDLE_VALUE;
    }
    return configured;
}

bool Win32SerialLine::Close(HANDLE port) {
    return CloseHandle(port) != FALSE;
}

bool Win32SerialLine::DiscardInput() {
    return PurgeComm(m_port, PURGE_RXCLEAR) != FALSE;
}

bool Win32SerialLine::Send(const std::uint8_t* bytes, std::size_t count) {
    DWORD written = 0;
    return WriteFile(m_port, bytes, static_cast<DWORD>(count), &written, nullptr) &&
           written == count;
}

bool Win32SerialLine::Receive(std::uint8_t* buffer, std::size_t count, std::uint32_t timeoutMs,
                              std::size_t& received) {
    // Wait for all count bytes, at most timeoutMs; the write bound stays with the port for the
    // next request.
    COMMTIMEOUTS timeouts = MakeCommTimeouts(m_settings, timeoutMs);
    DWORD read = 0;
    if (!SetCommTimeouts(m_port, &timeouts) ||
        !ReadFile(m_port, buffer, static_cast<DWORD>(count), &read, nullptr))
        return false;
    received = read;
    return true;
}

bool Win32SerialLine::Waiting(std::size_t& count) {
    DWORD errors = 0;
    COMSTAT status = {};
    if (!ClearCommError(m_port, &errors, &status))
        return false;
    count = status.cbInQue;
    return true;
}

std::uint64_t Win32SerialLine::NowUs() {
    return m_clock.NowUs();
}

void Win32SerialLine::Pause(std::uint32_t us) {
    m_clock.Pause(us);
}

std::uint32_t Win32SerialLine::PauseLatenessUs() {
    return m_clock.PauseLatenessUs();
}

void Win32SerialLine::YieldTimeSlice() {
    m_clock.YieldTimeSlice();
}
