// Handles of the port table: value = generation * 16 + index, generation 1 .. 2^27 - 1, so a
// handle is never 0, fits in 31 bits, and a reused entry gives a handle the old one is not.
#include "port_table.h"

namespace {

constexpr std::uintptr_t kIndexMask = (std::uintptr_t{1} << PortTable::kIndexBits) - 1;

} // namespace

RIO_HANDLE PortTable::HandleOf(std::size_t index) const {
    // Widened before the shift so no bits are lost: generation 3 at index 5 gives 3 * 16 + 5 = 53,
    // which Locate splits back into 3 and 5.
    const std::uintptr_t value = std::uintptr_t{m_entries[index].generation} << kIndexBits | index;
    return reinterpret_cast<RIO_HANDLE>(value);
}

// Masking keeps the result in range for a null or made-up handle too, so pac_WriteAO can pick a
// lock before the handle is checked.
std::size_t PortTable::IndexOf(RIO_HANDLE handle) {
    return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(handle) & kIndexMask);
}

OpenFault PortTable::Reserve(const PortSettings& settings, RIO_HANDLE& handle) {
    handle = nullptr;
    Entry* free = nullptr;
    // The scan runs to the end even once a free entry is found, since a later one may hold this
    // port or remember its line.
    for (Entry& entry : m_entries) {
        const bool samePort = entry.port.settings.port == settings.port;
        if (entry.state != State::Free) {
            if (samePort)
                return OpenFault::AlreadyOpen;
        } else if (free == nullptr || samePort) {
            free = &entry;
        }
    }
    if (free == nullptr)
        return OpenFault::TableFull;
    // Read before the entry is overwritten below, as it decides whether the old line state is
    // carried over.
    const bool samePort = free->port.settings.port == settings.port;
    // Wraps to 1, not 0, because generation 0 at index 0 would make a null handle.
    free->generation = free->generation >= kLastGeneration ? 1 : free->generation + 1;
    free->state = State::Opening;
    free->port = OpenPort{0, settings, samePort ? free->port.line : LineState{}};
    handle = HandleOf(static_cast<std::size_t>(free - m_entries));
    return OpenFault::None;
}

PortTable::Entry* PortTable::Locate(RIO_HANDLE handle) {
    const std::uintptr_t generation = reinterpret_cast<std::uintptr_t>(handle) >> kIndexBits;
    Entry& entry = m_entries[IndexOf(handle)];
    // A stale handle fails on the state while its entry is free, and on the generation once the
    // entry is reserved again.
    const bool named = generation != 0 && generation <= kLastGeneration &&
                       entry.state != State::Free && entry.generation == generation;
    return named ? &entry : nullptr;
}

bool PortTable::Complete(RIO_HANDLE handle, std::uintptr_t system) {
    Entry* entry = Locate(handle);
    if (entry == nullptr || entry->state != State::Opening)
        return false;
    entry->state = State::Open;
    entry->port.system = system;
    return true;
}

OpenPort* PortTable::Find(RIO_HANDLE handle) {
    Entry* entry = Locate(handle);
    return entry != nullptr && entry->state == State::Open ? &entry->port : nullptr;
}

bool PortTable::StartClose(RIO_HANDLE handle, OpenPort& closing) {
    Entry* entry = Locate(handle);
    if (entry == nullptr || entry->state != State::Open)
        return false;
    entry->state = State::Closing;
    // A copy, so uart_Close can use the system handle after leaving the table lock.
    closing = entry->port;
    return true;
}

bool PortTable::Release(RIO_HANDLE handle, OpenPort& released) {
    Entry* entry = Locate(handle);
    if (entry == nullptr)
        return false;
    released = entry->port;
    // Only the state changes: Reserve later needs the generation, COM number and line state left
    // here.
    entry->state = State::Free;
    return true;
}

RIO_HANDLE PortTable::AnyHeld() const {
    for (std::size_t index = 0; index < kCapacity; ++index)
        if (m_entries[index].state != State::Free)
            return HandleOf(index);
    return nullptr;
}
