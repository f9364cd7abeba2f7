// A serial port through the Win32 communications API (the calls Windows CE 5.0 also has):
// opening and configuring it, the SerialLine operations and the line's clock on it, closing it.
#pragma once

#include "open_fault.h"
#include "port_settings.h"
#include "serial_line.h"
#include "win32_line_clock.h"

#include <windows.h>

class Win32SerialLine final : public SerialLine {
public:
    // Opens \\.\COM<n> for exclusive use with the settings (MakeDcb's DCB), checks that the port
    // reports the rate it was given, bounds writes by WriteTimeoutMs and discards input.
    // OpenFault::None and the port, else why not (nothing is left open); where CreateFileW
    // failed (OpenFault::NotOpened), systemError holds its code.
    static OpenFault Open(const PortSettings& settings, HANDLE& port, DWORD& systemError);
    static bool Close(HANDLE port);

    // An open port at these settings; they give the bound of each write (MakeCommTimeouts).
    Win32SerialLine(HANDLE port, const PortSettings& settings)
        : m_port(port), m_settings(settings) {}
    Win32SerialLine(const Win32SerialLine&) = delete;
    Win32SerialLine& operator=(const Win32SerialLine&) = delete;

    bool DiscardInput() override;
    bool Send(const std::uint8_t* bytes, std::size_t count) override;
    bool Receive(std::uint8_t* buffer, std::size_t count, std::uint32_t timeoutMs,
                 std::size_t& received) override;
    bool Waiting(std::size_t& count) override;
    // The line's clock and its pauses: Win32LineClock's.
    std::uint64_t NowUs() override;
    void Pause(std::uint32_t us) override;
    std::uint32_t PauseLatenessUs() override;
    void YieldTimeSlice() override;

private:
    HANDLE m_port;
    PortSettings m_settings;
    Win32LineClock m_clock;
};
