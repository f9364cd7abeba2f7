// The library's table of open ports: a handle names an entry by its index and the entry's
// generation, so a closed or made-up handle is recognised and never dereferenced.
#pragma once

#include "port_settings.h"
#include "remoteio.h"

#include <cstddef>
#include <cstdint>

struct OpenPort {
    std::uintptr_t system = 0; // the operating system's handle of the port
    PortSettings settings;
};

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

    // Stores an open port; its handle, or 0 when every entry is taken.
    RIO_HANDLE Add(const OpenPort& port);
    // The entry a handle names, or nullptr for 0, an unknown, stale or closed handle.
    const OpenPort* Find(RIO_HANDLE handle) const;
    // Forgets the entry a handle names; false when Find would not know it.
    bool Remove(RIO_HANDLE handle, OpenPort& removed);
    // Whether COM<port> is open through one of the entries.
    bool Holds(std::uint32_t port) const;

private:
    struct Entry {
        bool used = false;
        std::uint32_t generation = 0; // 0 never named a handle
        OpenPort port;
    };
    bool Locate(RIO_HANDLE handle, std::size_t& index) const;

    Entry m_entries[kCapacity];
};
