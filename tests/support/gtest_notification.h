// GoogleTest's Notification (a one-shot "go" signal between threads) over a Win32 event, for the
// Windows builds: their Win32 thread model's libstdc++ (gcc 12) has no std::mutex to build it on.
#pragma once

#include <windows.h>

namespace testing::internal {

class Notification {
public:
    Notification() : m_event(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Notification() { ::CloseHandle(m_event); }
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { ::SetEvent(m_event); }
    void WaitForNotification() { ::WaitForSingleObject(m_event, INFINITE); }

private:
    HANDLE m_event;
};

} // namespace testing::internal
