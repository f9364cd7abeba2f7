// A serial port through the Win32 communications API (the calls Windows CE 5.0 also has):
// opening and configuring it, the SerialLine operations on it, closing it.
#pragma once

#include "port_settings.h"
#include "serial_line.h"

#include <windows.h>

class Win32SerialLine final : public SerialLine {
public:
    // Opens \\.\COM<n> for exclusive use with the settings: binary, no flow control, DTR and
    // RTS on, input discarded. INVALID_HANDLE_VALUE when it cannot be opened or configured.
    static HANDLE Open(const PortSettings& settings);
    static bool Close(HANDLE port);

    explicit Win32SerialLine(HANDLE port) : m_port(port) {}

    bool DiscardInput() override;
    bool Send(const std::uint8_t* bytes, std::size_t count) override;
    bool Receive(std::uint8_t* buffer, std::size_t count, std::uint32_t timeoutMs,
                 std::size_t& received) override;
    bool Waiting(std::size_t& count) override;
    std::uint32_t NowMs() override;

private:
    HANDLE m_port;
};
