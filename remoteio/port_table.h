// The library's table of ports: a handle names an entry by its index and the entry's
// generation, so a closed or made-up handle is recognised and never dereferenced.
#pragma once

#include "open_fault.h"
#include "port_settings.h"
#include "remoteio.h"
#include "write_transaction.h"

#include <cstddef>
#include <cstdint>

struct OpenPort {
    std::uintptr_t system = 0; // the operating system's handle of the port (0 while opening)
    PortSettings settings;
    // The line's last frame and settling. From Complete to Release (open, closing) guarded by
    // the port's transaction lock; while the entry is free or opening (no write can find it
    // then), by the table's caller.
    LineState line;
};

// An entry goes Free -> Opening (Reserve) -> Open (Complete) -> Closing (StartClose) -> Free
// (Release); an open that fails goes from Opening straight back to Free. Only an open entry
// serves writes; an entry holds its COM port from Reserve to Release, so no second entry can
// take the port meanwhile. A free entry still remembers its last COM number and that line's
// state: the frame gap, the settling after a failed exchange and the requests left unanswered
// belong to the line, so a new handle on the same port starts from them. The table itself has
// no lock: its caller serialises every call.
class PortTable {
public:
    static constexpr unsigned kIndexBits = 4;
    static constexpr std::size_t kCapacity = std::size_t{1} << kIndexBits;
    // The highest generation: generation * 16 + index then fills 31 bits exactly.
    static constexpr std::uint32_t kLastGeneration = (std::uint32_t{1} << (31 - kIndexBits)) - 1;

    PortTable() = default;
    // Every entry as if its last handle had had this generation: lets tests reach the
    // wrap-around without 2^27 opens.
    explicit PortTable(std::uint32_t lastGeneration) {
        for (Entry& entry : m_entries)
            entry.generation = lastGeneration;
    }

    // Takes a free entry for COM<settings.port>: OpenFault::None and the entry's new handle,
    // else AlreadyOpen (an entry holds that port) or TableFull, and handle 0. The free entry
    // that last held the port is taken first and keeps its line state (so at most one entry
    // remembers a port); else the first free one, which starts with a fresh one.
    OpenFault Reserve(const PortSettings& settings, RIO_HANDLE& handle);
    // The reserved entry's port is open as system: Find knows the handle from now on.
    bool Complete(RIO_HANDLE handle, std::uintptr_t system);
    // The open entry a handle names, or nullptr for 0, an unknown, stale, opening or closing one.
    OpenPort* Find(RIO_HANDLE handle);
    // Stops an open entry serving writes (Find refuses it); it keeps its port until Release.
    // false when Find would not know the handle; closing gets the port.
    bool StartClose(RIO_HANDLE handle, OpenPort& closing);
    // Frees the entry a handle names, whatever its state (an open that failed, a close that is
    // done, the library being unloaded); false when it names none. released gets its port.
    bool Release(RIO_HANDLE handle, OpenPort& released);
    // The handle of some entry that is not free (opening, open or closing), or 0.
    RIO_HANDLE AnyHeld() const;

    // The entry a handle would name, 0 .. kCapacity - 1, whatever the handle.
    static std::size_t IndexOf(RIO_HANDLE handle);

private:
    enum class State : std::uint8_t { Free, Opening, Open, Closing };
    struct Entry {
        State state = State::Free;
        std::uint32_t generation = 0; // 0 never named a handle
        OpenPort port;
    };
    // The entry a handle names (of its generation, not free), or nullptr.
    Entry* Locate(RIO_HANDLE handle);
    RIO_HANDLE HandleOf(std::size_t index) const;

    Entry m_entries[kCapacity];
};
