// Handles of the port table: value = generation * 16 + index, generation 1 .. 2^27 - 1, so a
// handle is never 0, fits in 31 bits, and a reused entry gives a handle the old one is not.
#include "port_table.h"

namespace {

constexpr std::uintptr_t kIndexMask = (std::uintptr_t{1} << PortTable::kIndexBits) - 1;

} // namespace

RIO_HANDLE PortTable::Add(const OpenPort& port) {
    for (std::size_t index = 0; index < kCapacity; ++index) {
        Entry& entry = m_entries[index];
        if (entry.used)
            continue;
        entry.generation = entry.generation >= kLastGeneration ? 1 : entry.generation + 1;
        entry.used = true;
        entry.port = port;
        const std::uintptr_t value = std::uintptr_t{entry.generation} << kIndexBits | index;
        return reinterpret_cast<RIO_HANDLE>(value);
    }
    return nullptr;
}

bool PortTable::Locate(RIO_HANDLE handle, std::size_t& index) const {
    const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(handle);
    const std::uintptr_t generation = value >> kIndexBits;
    index = static_cast<std::size_t>(value & kIndexMask);
    const Entry& entry = m_entries[index];
    return generation != 0 && generation <= kLastGeneration && entry.used &&
           entry.generation == generation;
}

const OpenPort* PortTable::Find(RIO_HANDLE handle) const {
    std::size_t index = 0;
    return Locate(handle, index) ? &m_entries[index].port : nullptr;
}

bool PortTable::Remove(RIO_HANDLE handle, OpenPort& removed) {
    std::size_t index = 0;
    if (!Locate(handle, index))
        return false;
    removed = m_entries[index].port;
    m_entries[index].used = false;
    return true;
}

bool PortTable::Holds(std::uint32_t port) const {
    for (const Entry& entry : m_entries)
        if (entry.used && entry.port.settings.port == port)
            return true;
    return false;
}
