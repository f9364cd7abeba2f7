// Serial port I/O on Win32 (CreateFileW, the DCB and its read-back, write and per-read timeouts,
// PurgeComm, ClearCommError; ReadFile returns as soon as the asked-for bytes are in), and the
// line's clock: the performance counter, pauses by a high-resolution timer or Sleep.
#include "win32_serial_line.h"

#include "line_dcb.h"
#include "line_timeouts.h"

#include <atomic>

namespace {

// CreateWaitableTimerExW's flag for a timer that keeps its due time to well under a tick
// (Windows 10 1803 and later); older systems refuse it, Windows CE has no such call.
constexpr DWORD kHighResolutionTimer = 0x00000002;
using CreateTimerFunction = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD, DWORD);

// The maker of high-resolution timers, or nullptr where the system has none: looked up, and
// tried once, the first time it is asked for (races only repeat the same look-up).
std::atomic<bool> g_timerLookedUp{false};
std::atomic<CreateTimerFunction> g_createTimer{nullptr};

CreateTimerFunction TimerMaker() {
    if (!g_timerLookedUp.load()) {
        const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
        auto create = kernel == nullptr
                          ? nullptr
                          : reinterpret_cast<CreateTimerFunction>(reinterpret_cast<void (*)()>(
                                GetProcAddress(kernel, "CreateWaitableTimerExW")));
        const HANDLE timer = create == nullptr
                                 ? nullptr
                                 : create(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
        if (timer != nullptr)
            CloseHandle(timer);
        g_createTimer = timer != nullptr ? create : nullptr;
        g_timerLookedUp = true;
    }
    return g_createTimer.load();
}

// How late each kind of pause ends, learnt across the process (the timer and the tick are the
// system's, not the port's): a start, and a limit that keeps the spin after it bounded.
// Sleep ends on the scheduler's tick, 15.625 ms unless a program raised the system's timer
// rate; the high-resolution timer was seen to end within about a millisecond.
constexpr std::uint32_t kTickUs = 15625;
constexpr std::uint32_t kSleepLatenessLimitUs = 2 * kTickUs;
constexpr std::uint32_t kTimerLatenessStartUs = 1000;
constexpr std::uint32_t kTimerLatenessLimitUs = 4000;
std::atomic<std::uint32_t> g_sleepLatenessUs{kTickUs};
std::atomic<std::uint32_t> g_timerLatenessUs{kTimerLatenessStartUs};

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

Win32SerialLine::~Win32SerialLine() {
    if (m_timer != nullptr)
        CloseHandle(m_timer);
}

std::uint64_t Win32SerialLine::NowUs() {
    // GetTickCount moves in steps of 10 to 16 ms on desktop Windows and under Wine; the
    // performance counter has no such steps (Windows CE backs it with its 1 ms tick where
    // there is no finer counter).
    LARGE_INTEGER frequency, counter;
    if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0 ||
        !QueryPerformanceCounter(&counter))
        return std::uint64_t{GetTickCount()} * 1000;
    const auto ticks = static_cast<std::uint64_t>(counter.QuadPart);
    const auto hz = static_cast<std::uint64_t>(frequency.QuadPart);
    return ticks / hz * 1000000 + ticks % hz * 1000000 / hz;
}

void Win32SerialLine::Pause(std::uint32_t us) {
    if (!m_timerTried) {
        m_timerTried = true;
        if (const CreateTimerFunction create = TimerMaker())
            m_timer = create(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
    }
    const std::uint64_t start = NowUs();
    LARGE_INTEGER due;
    due.QuadPart = -10 * static_cast<LONGLONG>(us); // relative, in 100 ns
    if (m_timer != nullptr && SetWaitableTimer(m_timer, &due, 0, nullptr, nullptr, FALSE) &&
        WaitForSingleObject(m_timer, INFINITE) == WAIT_OBJECT_0) {
        g_timerLatenessUs =
            LearnLatenessUs(g_timerLatenessUs.load(), us, NowUs() - start, kTimerLatenessLimitUs);
        return;
    }
    if (m_timer != nullptr) { // the timer failed: Sleep from here on
        CloseHandle(m_timer);
        m_timer = nullptr;
    }
    Sleep(us < 1000 ? 1 : us / 1000);
    g_sleepLatenessUs =
        LearnLatenessUs(g_sleepLatenessUs.load(), us, NowUs() - start, kSleepLatenessLimitUs);
}

std::uint32_t Win32SerialLine::PauseLatenessUs() {
    // Before the first pause the timer is only known to be there or not.
    const bool timer = m_timerTried ? m_timer != nullptr : TimerMaker() != nullptr;
    return timer ? g_timerLatenessUs.load() : g_sleepLatenessUs.load();
}

void Win32SerialLine::YieldTimeSlice() {
    Sleep(0); // SwitchToThread is not in Windows CE
}
