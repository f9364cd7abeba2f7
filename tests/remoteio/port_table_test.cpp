// Tests of the port table: handles are never 0, a closed or made-up handle is refused, a
// reused entry gives a new handle, and the table refuses more than it holds.
#include "port_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

namespace {

RIO_HANDLE Handle(std::uintptr_t value) {
    return reinterpret_cast<RIO_HANDLE>(value);
}

OpenPort Port(std::uintptr_t system) {
    return {system, {}};
}

TEST(PortTable, AddFindRemove) {
    PortTable table;
    const RIO_HANDLE a = table.Add(Port(0xA));
    const RIO_HANDLE b = table.Add(Port(0xB));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    ASSERT_NE(table.Find(a), nullptr);
    EXPECT_EQ(table.Find(a)->system, 0xAu);
    EXPECT_EQ(table.Find(b)->system, 0xBu);

    OpenPort removed;
    EXPECT_TRUE(table.Remove(a, removed));
    EXPECT_EQ(removed.system, 0xAu);
    EXPECT_EQ(table.Find(a), nullptr);
    EXPECT_FALSE(table.Remove(a, removed)); // closed twice
    EXPECT_NE(table.Find(b), nullptr);
}

TEST(PortTable, StaleHandleOfAReusedEntryIsRefused) {
    PortTable table;
    const RIO_HANDLE first = table.Add(Port(1));
    OpenPort removed;
    ASSERT_TRUE(table.Remove(first, removed));
    const RIO_HANDLE second = table.Add(Port(2)); // the same entry again
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(table.Find(first), nullptr);
    EXPECT_FALSE(table.Remove(first, removed));
    ASSERT_NE(table.Find(second), nullptr);
    EXPECT_EQ(table.Find(second)->system, 2u);
}

TEST(PortTable, KnowsWhichPortsAreOpen) {
    PortTable table;
    OpenPort com2 = Port(1);
    com2.settings.port = 2;
    const RIO_HANDLE handle = table.Add(com2);
    EXPECT_TRUE(table.Holds(2));
    EXPECT_FALSE(table.Holds(3));
    OpenPort removed;
    ASSERT_TRUE(table.Remove(handle, removed));
    EXPECT_FALSE(table.Holds(2));
}

TEST(PortTable, UnknownHandles) {
    PortTable table;
    const RIO_HANDLE open = table.Add(Port(1));
    const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(open);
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
        OpenPort removed;
        EXPECT_FALSE(table.Remove(Handle(candidate), removed));
    }
    EXPECT_NE(table.Find(open), nullptr);
}

TEST(PortTable, FullTableRefusesThenTakesAgainAfterAClose) {
    PortTable table;
    std::vector<RIO_HANDLE> handles;
    for (std::size_t i = 0; i < PortTable::kCapacity; ++i)
        handles.push_back(table.Add(Port(i + 100)));
    EXPECT_EQ(std::set<RIO_HANDLE>(handles.begin(), handles.end()).size(), PortTable::kCapacity);
    EXPECT_EQ(std::count(handles.begin(), handles.end(), nullptr), 0);
    EXPECT_EQ(table.Add(Port(999)), nullptr);

    OpenPort removed;
    ASSERT_TRUE(table.Remove(handles[5], removed));
    const RIO_HANDLE again = table.Add(Port(555));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(table.Find(again)->system, 555u);
    for (std::size_t i = 0; i < PortTable::kCapacity; ++i)
        if (i != 5) {
            EXPECT_EQ(table.Find(handles[i])->system, i + 100);
        }
}

TEST(PortTable, HandlesStayWithin31BitsAcrossManyReuses) {
    PortTable table;
    RIO_HANDLE previous = nullptr;
    for (int i = 0; i < 100000; ++i) {
        const RIO_HANDLE handle = table.Add(Port(7));
        ASSERT_NE(handle, nullptr);
        ASSERT_NE(handle, previous);
        ASSERT_LE(reinterpret_cast<std::uintptr_t>(handle), 0x7FFFFFFFu);
        OpenPort removed;
        ASSERT_TRUE(table.Remove(handle, removed));
        previous = handle;
    }
}

TEST(PortTable, GenerationWrapsAroundAtItsLimit) {
    constexpr std::uintptr_t kLast = PortTable::kLastGeneration;
    struct Case {
        std::uint32_t lastGeneration; // of every entry before the first Add
        std::uintptr_t first;         // the handles of entry 0, one after another
        std::uintptr_t second;
    };
    const Case cases[] = {
        {PortTable::kLastGeneration - 1, kLast << 4, 1 << 4},
        {PortTable::kLastGeneration, 1 << 4, 2 << 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "last generation " << c.lastGeneration);
        PortTable table(c.lastGeneration);
        const RIO_HANDLE first = table.Add(Port(1));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first), c.first);
        OpenPort removed;
        ASSERT_TRUE(table.Remove(first, removed));
        const RIO_HANDLE second = table.Add(Port(2));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(second), c.second);
        EXPECT_EQ(table.Find(first), nullptr);
        ASSERT_NE(table.Find(second), nullptr);
        EXPECT_EQ(table.Find(second)->system, 2u);
    }
}

TEST(PortTable, HandlesAtTheLimitFillExactly31Bits) {
    PortTable table(PortTable::kLastGeneration - 1);
    std::uintptr_t highest = 0;
    for (std::size_t i = 0; i < PortTable::kCapacity; ++i) {
        const RIO_HANDLE handle = table.Add(Port(i));
        ASSERT_NE(handle, nullptr);
        ASSERT_NE(table.Find(handle), nullptr);
        EXPECT_EQ(table.Find(handle)->system, i);
        highest = std::max(highest, reinterpret_cast<std::uintptr_t>(handle));
    }
    EXPECT_EQ(highest, 0x7FFFFFFFu); // the last generation in the last entry
}

} // namespace
