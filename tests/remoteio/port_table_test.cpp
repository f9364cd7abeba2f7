// Tests of the port table: handles are never 0, a closed or made-up handle is refused, a
// reused entry gives a new handle, one port has one entry from its reservation to its release,
// and the table refuses more than it holds.
#include "port_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

namespace {

// Turns a bare number into a handle, so the tests can offer the table values it never gave out and
// compare handles with computed ones.
RIO_HANDLE Handle(std::uintptr_t value) {
    return reinterpret_cast<RIO_HANDLE>(value);
}

// The other settings keep their defaults: these tests tell entries apart by port number alone.
PortSettings Com(std::uint32_t port) {
    PortSettings settings;
    settings.port = port;
    return settings;
}

// Reserves COM<port> and completes it as system: the open handle, or 0.
RIO_HANDLE Open(PortTable& table, std::uint32_t port, std::uintptr_t system) {
    RIO_HANDLE handle = nullptr;
    // The order matters: Complete needs the handle that Reserve writes, and the short circuit
    // skips it when the reservation is refused.
    if (table.Reserve(Com(port), handle) != OpenFault::None || !table.Complete(handle, system))
        return nullptr;
    return handle;
}

// StartClose and Release, as uart_Close does them.
bool Close(PortTable& table, RIO_HANDLE handle) {
    OpenPort port;
    // Release runs only if StartClose took the handle, so a stale or merely reserved handle gives
    // false and its entry is left as it was.
    return table.StartClose(handle, port) && table.Release(handle, port);
}

TEST(PortTable, OpenFindClose) {
    PortTable table;
    const RIO_HANDLE a = Open(table, 1, 0xA);
    const RIO_HANDLE b = Open(table, 2, 0xB);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    ASSERT_NE(table.Find(a), nullptr);
    EXPECT_EQ(table.Find(a)->system, 0xAu);
    EXPECT_EQ(table.Find(b)->system, 0xBu);
    EXPECT_EQ(table.Find(b)->settings.port, 2u);

    // Closing takes two steps. After StartClose the handle no longer serves Find or a second
    // StartClose, but Release still accepts it, once, and hands back the same system value.
    OpenPort closing;
    ASSERT_TRUE(table.StartClose(a, closing));
    EXPECT_EQ(closing.system, 0xAu);
    EXPECT_EQ(table.Find(a), nullptr); // no write on a closing handle
    EXPECT_FALSE(table.StartClose(a, closing));
    OpenPort released;
    EXPECT_TRUE(table.Release(a, released));
    EXPECT_EQ(released.system, 0xAu);
    EXPECT_FALSE(table.Release(a, released)); // closed twice
    EXPECT_FALSE(table.StartClose(a, closing));
    EXPECT_NE(table.Find(b), nullptr);
}

TEST(PortTable, AReservedEntryServesNothingUntilComplete) {
    PortTable table;
    RIO_HANDLE handle = nullptr;
    ASSERT_EQ(table.Reserve(Com(2), handle), OpenFault::None);
    ASSERT_NE(handle, nullptr);
    OpenPort port;
    EXPECT_EQ(table.Find(handle), nullptr);
    EXPECT_FALSE(table.StartClose(handle, port));
    ASSERT_TRUE(table.Complete(handle, 7));
    // The refused call must not overwrite the entry either: system is still 7 below, not 8.
    EXPECT_FALSE(table.Complete(handle, 8)); // once only
    ASSERT_NE(table.Find(handle), nullptr);
    EXPECT_EQ(table.Find(handle)->system, 7u);
    EXPECT_FALSE(table.Find(handle)->line.seen); // a fresh port never waits
}

TEST(PortTable, APortHasOneEntryFromReservationToRelease) {
    // Whatever state the first entry of COM2 is in, a second reservation of COM2 is refused.
    enum class Stage { Opening, Open, Closing };
    for (const Stage stage : {Stage::Opening, Stage::Open, Stage::Closing}) {
        SCOPED_TRACE(static_cast<int>(stage));
        PortTable table;
        RIO_HANDLE first = nullptr;
        ASSERT_EQ(table.Reserve(Com(2), first), OpenFault::None);
        OpenPort port;
        if (stage != Stage::Opening) {
            ASSERT_TRUE(table.Complete(first, 1));
        }
        if (stage == Stage::Closing) {
            ASSERT_TRUE(table.StartClose(first, port));
        }

        // Starts as a non-null value, so the null check after the refusal proves that Reserve
        // clears the handle itself.
        RIO_HANDLE second = Handle(1);
        EXPECT_EQ(table.Reserve(Com(2), second), OpenFault::AlreadyOpen);
        EXPECT_EQ(second, nullptr);
        EXPECT_NE(Open(table, 3, 3), nullptr); // another port is not held up

        // Release is called here from all three stages, so a reservation that was never completed
        // can be given up without StartClose.
        ASSERT_TRUE(table.Release(first, port));
        EXPECT_EQ(table.Reserve(Com(2), second), OpenFault::None);
        EXPECT_NE(second, first);
    }
}

TEST(PortTable, StaleHandleOfAReusedEntryIsRefused) {
    PortTable table;
    const RIO_HANDLE first = Open(table, 2, 1);
    ASSERT_TRUE(Close(table, first));
    const RIO_HANDLE second = Open(table, 2, 2); // the same entry again
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // The index part is equal, so the two handles can differ only in their generation, and that is
    // what lets the table refuse the old one.
    EXPECT_EQ(PortTable::IndexOf(second), PortTable::IndexOf(first));
    EXPECT_EQ(table.Find(first), nullptr);
    EXPECT_FALSE(Close(table, first));
    OpenPort port;
    EXPECT_FALSE(table.Release(first, port));
    ASSERT_NE(table.Find(second), nullptr);
    EXPECT_EQ(table.Find(second)->system, 2u);
}

TEST(PortTable, UnknownHandles) {
    PortTable table;
    const RIO_HANDLE open = Open(table, 2, 1);
    const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(open);
    // A handle is the generation shifted left by four bits plus the entry's index. The values 0, 1
    // and 15 are therefore generation 0 of entries 0, 1 and 15, and adding 16 raises the
    // generation by one.
    const std::uintptr_t cases[] = {
        0,
        1,
        15,
        value + 1,                         // another entry, not in use
        value + 16,                        // the next generation of the same entry
        value ^ (std::uintptr_t{1} << 31), // bits beyond any handle
        ~std::uintptr_t{0},
        reinterpret_cast<std::uintptr_t>(&table), // a pointer
    };
    for (const std::uintptr_t candidate : cases) {
        SCOPED_TRACE(testing::Message() << "handle 0x" << std::hex << candidate);
        EXPECT_EQ(table.Find(Handle(candidate)), nullptr);
        // IndexOf stays in range even for a value that is no handle, so its result can index a
        // table of kCapacity elements before the handle has been checked.
        EXPECT_LT(PortTable::IndexOf(Handle(candidate)), PortTable::kCapacity);
        OpenPort port;
        EXPECT_FALSE(table.Complete(Handle(candidate), 9));
        EXPECT_FALSE(table.StartClose(Handle(candidate), port));
        EXPECT_FALSE(table.Release(Handle(candidate), port));
    }
    // None of the refused calls may have touched the one real entry: it is still open, with system
    // 1 rather than the 9 offered to Complete.
    ASSERT_NE(table.Find(open), nullptr);
    EXPECT_EQ(table.Find(open)->system, 1u);
}

TEST(PortTable, FullTableRefusesThenTakesAgainAfterAClose) {
    PortTable table;
    std::vector<RIO_HANDLE> handles;
    for (std::uint32_t i = 0; i < PortTable::kCapacity; ++i)
        handles.push_back(Open(table, i + 1, i + 100));
    EXPECT_EQ(std::set<RIO_HANDLE>(handles.begin(), handles.end()).size(), PortTable::kCapacity);
    // The set's size alone would let a single null handle through, as it too is one distinct
    // value.
    EXPECT_EQ(std::count(handles.begin(), handles.end(), nullptr), 0);
    RIO_HANDLE refused = Handle(1);
    EXPECT_EQ(table.Reserve(Com(99), refused), OpenFault::TableFull);
    EXPECT_EQ(refused, nullptr);
    // COM3 is held by handles[2], so the search for the same port has to win over the lack of a
    // free entry.
    EXPECT_EQ(table.Reserve(Com(3), refused), OpenFault::AlreadyOpen); // the better reason

    // Frees the entry of COM6. COM99, refused above, then fits, and the other entries must keep
    // their own system values.
    ASSERT_TRUE(Close(table, handles[5]));
    const RIO_HANDLE again = Open(table, 99, 555);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(table.Find(again)->system, 555u);
    for (std::size_t i = 0; i < PortTable::kCapacity; ++i)
        if (i != 5) {
            EXPECT_EQ(table.Find(handles[i])->system, i + 100);
        }
}

TEST(PortTable, EveryHeldEntryIsFoundForUnloading) {
    PortTable table;
    const RIO_HANDLE open = Open(table, 1, 11);
    RIO_HANDLE opening = nullptr;
    ASSERT_EQ(table.Reserve(Com(2), opening), OpenFault::None);
    const RIO_HANDLE closing = Open(table, 3, 33);
    OpenPort port;
    ASSERT_TRUE(table.StartClose(closing, port));
    ASSERT_TRUE(Close(table, Open(table, 4, 44))); // closed: not held

    std::set<RIO_HANDLE> released;
    std::set<std::uintptr_t> systems;
    // AnyHeld gives null once nothing is held, so each pass must release what it was given. The
    // insert check ends the test if a handle comes back, where the loop could otherwise run
    // forever.
    while (const RIO_HANDLE held = table.AnyHeld()) {
        ASSERT_TRUE(released.insert(held).second) << "the same entry twice";
        ASSERT_TRUE(table.Release(held, port));
        systems.insert(port.system);
    }
    EXPECT_EQ(released, (std::set<RIO_HANDLE>{open, opening, closing}));
    // The 0 belongs to COM2, which was reserved but never completed and so has no system value
    // yet.
    EXPECT_EQ(systems, (std::set<std::uintptr_t>{11, 0, 33}));
}

TEST(PortTable, HandlesStayWithin31BitsAcrossManyReuses) {
    PortTable table;
    // Null at first, so the comparison in the loop holds for the first handle too; after that it
    // compares each handle with the one just closed.
    RIO_HANDLE previous = nullptr;
    for (int i = 0; i < 100000; ++i) {
        const RIO_HANDLE handle = Open(table, 7, 7);
        ASSERT_NE(handle, nullptr);
        ASSERT_NE(handle, previous);
        ASSERT_LE(reinterpret_cast<std::uintptr_t>(handle), 0x7FFFFFFFu);
        ASSERT_TRUE(Close(table, handle));
        previous = handle;
    }
}

TEST(PortTable, GenerationWrapsAroundAtItsLimit) {
    constexpr std::uintptr_t kLast = PortTable::kLastGeneration;
    struct Case {
        std::uint32_t lastGeneration; // of every entry before the first open
        std::uintptr_t first;         // the handles of entry 0, one after another
        std::uintptr_t second;
    };
    // After the last generation comes 1, not 0, since generation 0 in entry 0 would make the
    // handle 0. Starting one below the limit, the first open gives kLast << 4 and the second wraps
    // to 16; starting at the limit, the first open wraps to 16 and the second gives 32.
    const Case cases[] = {
        {PortTable::kLastGeneration - 1, kLast << 4, 1 << 4},
        {PortTable::kLastGeneration, 1 << 4, 2 << 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "last generation " << c.lastGeneration);
        PortTable table(c.lastGeneration);
        const RIO_HANDLE first = Open(table, 1, 1);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first), c.first);
        ASSERT_TRUE(Close(table, first));
        const RIO_HANDLE second = Open(table, 1, 2);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second), c.second);
        EXPECT_EQ(table.Find(first), nullptr);
        ASSERT_NE(table.Find(second), nullptr);
        EXPECT_EQ(table.Find(second)->system, 2u);
    }
}

TEST(PortTable, HandlesAtTheLimitFillExactly31Bits) {
    // One below the limit, so the first open of each entry gets the last generation.
    PortTable table(PortTable::kLastGeneration - 1);
    std::uintptr_t highest = 0;
    for (std::uint32_t i = 0; i < PortTable::kCapacity; ++i) {
        const RIO_HANDLE handle = Open(table, i + 1, i);
        ASSERT_NE(handle, nullptr);
        ASSERT_NE(table.Find(handle), nullptr);
        // The first entry has system 0, so a completed entry is told from an unused one by
        // something other than a nonzero system value.
        EXPECT_EQ(table.Find(handle)->system, i);
        highest = std::max(highest, reinterpret_cast<std::uintptr_t>(handle));
    }
    EXPECT_EQ(highest, 0x7FFFFFFFu); // the last generation in the last entry
}

} // namespace
