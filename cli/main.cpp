// aowrite.exe: writes the values of its command line or standard input through remoteio.dll
// on one open port, and stops cleanly on Ctrl+C, Ctrl+Break or the console closing.
#include "cli_texts.h"
#include "command_line.h"
#include "device_binding.h"
#include "input_lines.h"
#include "lean_runtime.h"
#include "write_command.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

enum ExitCode : int {
    kAllWritten = 0,
    kWriteFailed = 1,
    kOpenFailed = 2,
    kUnreadable = 3,
    kStopped = 4,
};

// What the console's stop handler shares with the writes: one lock held around each write
// (and the open), the port while it is open, and the event that ends a wait between writes.
struct Session {
    CRITICAL_SECTION lock;
    HANDLE stopEvent = nullptr;
    volatile LONG stopped = 0;
    RIO_HANDLE port = nullptr;
};
Session session;

// Closes the port if it is open; the caller holds the lock.
void ClosePort() {
    if (session.port != nullptr)
        TheDeviceLibrary().Close(session.port);
    session.port = nullptr;
}

// Ctrl+C, Ctrl+Break, the console closing, log-off or shut-down: the write in progress ends
// (the lock), the port is closed, and the process ends at once, whatever the main thread is
// blocked in (a read of standard input).
BOOL WINAPI OnConsoleStop(DWORD) {
    InterlockedExchange(&session.stopped, 1);
    SetEvent(session.stopEvent);
    EnterCriticalSection(&session.lock);
    ClosePort();
    ExitProcess(kStopped);
}

// A whole line to a console in its own wide characters, else as UTF-8 (a file or pipe).
void WriteLine(DWORD stream, const std::wstring& text) {
    const HANDLE handle = GetStdHandle(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return;
    const std::wstring line =
        text.size() >= 2 && text.compare(text.size() - 2, 2, L"\r\n") == 0 ? text : text + L"\r\n";
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(handle, &mode)) {
        WriteConsoleW(handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        return;
    }
    const std::string bytes = EncodeUtf8(line);
    for (std::size_t done = 0; done < bytes.size(); done += written) {
        if (!WriteFile(handle, bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                       &written, nullptr) ||
            written == 0)
            return;
    }
}

// Writes the values one after the other on the open port, each start at least the interval
// after the last one's.
class Writer {
public:
    explicit Writer(const AoWriteSettings& settings)
        : m_settings(settings), m_slot(SlotArgument(ReadModuleAddress(settings.address))) {}

    // Opens the port; false (and the reason printed) when it does not open.
    bool Open() {
        const PortOpenString open = BuildPortOpenString(m_settings.port, m_settings.baudRate,
                                                        m_settings.parity, m_settings.stopBits);
        EnterCriticalSection(&session.lock);
        if (session.stopped == 0)
            session.port = TheDeviceLibrary().Open(open.data());
        const DWORD lastError = GetLastError();
        const bool opened = session.port != nullptr;
        LeaveCriticalSection(&session.lock);
        if (!opened && session.stopped == 0)
            WriteLine(STD_ERROR_HANDLE, OpenFailure(m_settings.port, lastError));
        return opened;
    }

    // Writes one value when its time comes: kAllWritten, kWriteFailed or kStopped.
    int Write(float value) {
        if (!WaitForTurn())
            return kStopped;
        EnterCriticalSection(&session.lock);
        if (session.stopped != 0) {
            LeaveCriticalSection(&session.lock);
            return kStopped;
        }
        m_lastStart = GetTickCount();
        m_started = true;
        const int result = TheDeviceLibrary().WriteAO(session.port, m_slot, m_settings.channel,
                                                      m_settings.totalChannels, value);
        if (result == RIO_OK && !m_settings.quiet)
            WriteLine(STD_OUTPUT_HANDLE, WrittenLine(m_settings, value));
        if (result != RIO_OK)
            ClosePort(); // closed before the failure is told, as the dialog does
        LeaveCriticalSection(&session.lock);
        if (result != RIO_OK) {
            WriteLine(STD_ERROR_HANDLE, WriteFailure(m_settings, value, result));
            return kWriteFailed;
        }
        return kAllWritten;
    }

    // Closes the port; the run's exit code passes through.
    static int Finish(int exitCode) {
        EnterCriticalSection(&session.lock);
        ClosePort();
        LeaveCriticalSection(&session.lock);
        return session.stopped != 0 ? kStopped : exitCode;
    }

private:
    // Waits until the interval since the last write's start has passed, or a stop: false then.
    bool WaitForTurn() {
        if (!m_started || m_settings.intervalMs == 0)
            return session.stopped == 0;
        // The tick count in milliseconds, as the wait itself counts; differences stay right
        // across its wrap, as no interval is longer than an hour.
        for (DWORD passed = GetTickCount() - m_lastStart; passed < m_settings.intervalMs;
             passed = GetTickCount() - m_lastStart) {
            if (WaitForSingleObject(session.stopEvent, m_settings.intervalMs - passed) !=
                WAIT_TIMEOUT)
                return false;
        }
        return session.stopped == 0;
    }

    const AoWriteSettings& m_settings;
    const std::int32_t m_slot; // the module's slot argument, the same for every write
    DWORD m_lastStart = 0;
    bool m_started = false;
};

// The values of standard input, each written as its line arrives.
int WriteStandardInput(Writer& writer) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    InputLines lines;
    char buffer[4096];
    for (bool ended = false;;) {
        InputLine line;
        while (lines.Next(line, ended)) {
            if (line.kind == InputLine::Kind::Blank)
                continue;
            if (line.kind == InputLine::Kind::Refused) {
                Writer::Finish(kUnreadable);
                WriteLine(STD_ERROR_HANDLE, InputLineFailure(line));
                return kUnreadable;
            }
            const int result = writer.Write(line.value);
            if (result != kAllWritten)
                return result;
        }
        if (ended)
            return kAllWritten;
        DWORD read = 0;
        if (input == nullptr || input == INVALID_HANDLE_VALUE ||
            !ReadFile(input, buffer, sizeof buffer, &read, nullptr) || read == 0) {
            ended = true; // the end of a file or pipe, or a handle that cannot be read
            continue;
        }
        lines.Append(std::string_view(buffer, read));
    }
}

int Run(const AoWriteSettings& settings) {
    InitializeCriticalSection(&session.lock);
    session.stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (session.stopEvent == nullptr)
        EndOutOfMemory();
    // Fails only for a handler list that is full; Ctrl+C then ends the program as the system
    // ends any, and the system closes the port.
    SetConsoleCtrlHandler(OnConsoleStop, TRUE);
    Writer writer(settings);
    if (!writer.Open())
        return Writer::Finish(kOpenFailed);
    if (settings.fromStandardInput)
        return Writer::Finish(WriteStandardInput(writer));
    for (const float value : settings.values) {
        const int result = writer.Write(value);
        if (result != kAllWritten)
            return Writer::Finish(result);
    }
    return Writer::Finish(kAllWritten);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::vector<std::wstring_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLine line = ReadCommandLine(arguments);
    switch (line.kind) {
    case CommandLineKind::Help:
        WriteLine(STD_OUTPUT_HANDLE, UsageText());
        return kAllWritten;
    case CommandLineKind::Refused:
        WriteLine(STD_ERROR_HANDLE, CommandLineFailure(line.refusal));
        return kUnreadable;
    case CommandLineKind::Write:
        break;
    }
    return Run(line.settings);
}
