// A gate at the door of a loaded library's locks: the test takes over the library's import of
// EnterCriticalSection, so one thread of its choosing stops before a lock until it is let on.
#pragma once

#include <windows.h>

#include <functional>

namespace threads {

// While a gate stands (one at a time), every EnterCriticalSection of the library passes through
// it. The sections entered by `learn` in Learn pass freely; the thread that called HoldThisThread
// stops at the first other section it enters, before entering it, until Release. The library
// itself is not changed: its import table's entry is replaced, and put back by the destructor,
// which runs once no thread is in the library any more and before the library is unloaded.
class LockGate {
public:
    explicit LockGate(HMODULE library);
    ~LockGate();
    LockGate(const LockGate&) = delete;
    LockGate& operator=(const LockGate&) = delete;

    // Whether the library's import could be taken over.
    bool Installed() const { return m_import != nullptr; }
    // Runs learn; the sections this thread enters in the library meanwhile pass freely from now
    // on. false when they are more than the gate keeps.
    bool Learn(const std::function<void()>& learn);
    // The calling thread is held at its next section that Learn did not see.
    void HoldThisThread();
    // Whether the held thread has come to the gate within 10 s (it waits there now).
    bool Reached() const;
    // Lets the held thread on (and any that comes later).
    void Release();

private:
    void** m_import = nullptr; // the import table's entry of EnterCriticalSection
    void* m_original = nullptr;
};

} // namespace threads
