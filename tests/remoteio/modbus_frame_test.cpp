// Tests of the Modbus frame code: CRC vectors, slot and channel checks, the request's bytes,
// and every kind of faulty reply in the order the check looks at them.
#include "modbus_bytes.h"
#include "modbus_frame.h"
#include "remoteio.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(Crc16Modbus, KnownVectors) {
    const std::string check = "123456789";
    EXPECT_EQ(Crc16Modbus({reinterpret_cast<const std::uint8_t*>(check.data()), check.size()}),
              0x4B37);
    EXPECT_EQ(Crc16Modbus(Bytes{}), 0xFFFF);
    EXPECT_EQ(Crc16Modbus(Bytes{0x01, 0x03, 0x00, 0x00, 0x00, 0x01}), 0x0A84);
    EXPECT_EQ(Crc16Modbus(Bytes{0x11, 0x03, 0x00, 0x6B, 0x00, 0x03}), 0x8776);
}

struct TargetCase {
    int slot;
    int channel;
    int total;
    int result;
    std::uint8_t module;
    std::uint16_t firstRegister;
};

TEST(WriteTarget, SlotAndChannelChecks) {
    const TargetCase cases[] = {
        {0x1003, 3, 4, RIO_OK, 3, 6},
        {0x1001, 0, 1, RIO_OK, 1, 0},
        {0x10F7, 1, 2, RIO_OK, 247, 2},
        {0x1003, 32767, 32767 + 1, RIO_OK, 3, 65534}, // the highest channel a short can name
        {0x0003, 0, 4, RIO_ERR_BAD_SLOT, 0, 0},       // no REMOTE_IO_FLAG
        {0x1000, 0, 4, RIO_ERR_BAD_SLOT, 0, 0},       // address text "": broadcast, never sent
        {static_cast<int>(0xFFFF9000u), 0, 4, RIO_ERR_BAD_SLOT, 0, 0}, // address text "8000"
        {-1, 0, 4, RIO_ERR_BAD_SLOT, 0, 0},                            // address text "FFFF"
        {0x10F8, 0, 4, RIO_ERR_BAD_SLOT, 0, 0},                        // 248
        {0x10FF, 0, 4, RIO_ERR_BAD_SLOT, 0, 0},
        {0x1103, 0, 4, RIO_ERR_BAD_SLOT, 0, 0}, // a module address above 0xFF ("103")
        {0x3003, 0, 4, RIO_ERR_BAD_SLOT, 0, 0},
        {0x1003, 4, 4, RIO_ERR_BAD_CHANNEL, 0, 0},
        {0x1003, -1, 4, RIO_ERR_BAD_CHANNEL, 0, 0},
        {0x1003, 0, 0, RIO_ERR_BAD_CHANNEL, 0, 0},
        {0x1003, 0, -4, RIO_ERR_BAD_CHANNEL, 0, 0},
        {0x1003, 32768, 40000, RIO_ERR_BAD_CHANNEL, 0, 0}, // registers beyond 65535
        {0x0003, 9, 4, RIO_ERR_BAD_SLOT, 0, 0},            // the slot is checked first
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot 0x" << std::hex << c.slot << std::dec
                                        << " channel " << c.channel << " of " << c.total);
        WriteTarget target;
        ASSERT_EQ(MakeWriteTarget(c.slot, c.channel, c.total, target), c.result);
        if (c.result == RIO_OK) {
            EXPECT_EQ(target.module, c.module);
            EXPECT_EQ(target.firstRegister, c.firstRegister);
        }
    }
}

TEST(WriteRequest, TwoPointFiveToChannelThreeOfModuleThree) {
    const auto frame = BuildWriteRequest({3, 6}, std::bit_cast<std::uint32_t>(2.5f));
    const Bytes expected = {0x03, 0x10, 0x00, 0x06, 0x00, 0x02, 0x04,
                            0x40, 0x20, 0x00, 0x00, 0x6C, 0x37};
    EXPECT_EQ(Bytes(frame.begin(), frame.end()), expected);
}

TEST(WriteRequest, ValueBitsHighWordFirst) {
    struct Case {
        float value;
        Bytes data;
    };
    const Case cases[] = {
        {0.0f, {0x00, 0x00, 0x00, 0x00}},    {-0.0f, {0x80, 0x00, 0x00, 0x00}},
        {1.0f, {0x3F, 0x80, 0x00, 0x00}},    {-2.5f, {0xC0, 0x20, 0x00, 0x00}},
        {FLT_MAX, {0x7F, 0x7F, 0xFF, 0xFF}}, {FLT_TRUE_MIN, {0x00, 0x00, 0x00, 0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value);
        const auto frame = BuildWriteRequest({0xF7, 0x1234}, std::bit_cast<std::uint32_t>(c.value));
        const Bytes head = {0xF7, 0x10, 0x12, 0x34, 0x00, 0x02, 0x04};
        EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 7), head);
        EXPECT_EQ(Bytes(frame.begin() + 7, frame.begin() + 11), c.data);
        EXPECT_EQ(Crc16Modbus(frame), 0); // a frame with its own CRC appended checks to 0
    }
}

TEST(ReplyLength, ExceptionKnownByItsFunctionByte) {
    EXPECT_EQ(ReplyLength(Bytes{}), kExceptionReplySize);
    EXPECT_EQ(ReplyLength(Bytes{0x03}), kExceptionReplySize);
    EXPECT_EQ(ReplyLength(Bytes{0x03, 0x10}), kWriteReplySize);
    EXPECT_EQ(ReplyLength(Bytes{0x03, 0x90}), kExceptionReplySize);
    EXPECT_EQ(ReplyLength(Bytes{0x03, 0x83, 0x02}), kExceptionReplySize);
}

struct ReplyCase {
    const char* what;
    Bytes reply;
    int result;
};

TEST(WriteReply, EachFaultHasItsCode) {
    const WriteTarget target{3, 6};
    const Bytes good = WithCrc({0x03, 0x10, 0x00, 0x06, 0x00, 0x02});
    Bytes badCrc = good;
    badCrc[7] ^= 0x01;
    Bytes trailing = good;
    trailing.push_back(0x00);
    const ReplyCase cases[] = {
        {"confirmed", good, RIO_OK},
        {"nothing", {}, RIO_ERR_NO_REPLY},
        {"one byte", {0x03}, RIO_ERR_SHORT_REPLY},
        {"seven bytes", Bytes(good.begin(), good.end() - 1), RIO_ERR_SHORT_REPLY},
        {"exception cut short", {0x03, 0x90, 0x02, 0xFF}, RIO_ERR_SHORT_REPLY},
        {"a byte after the reply", trailing, RIO_ERR_GARBAGE},
        {"noise", Bytes(20, 0x55), RIO_ERR_GARBAGE},
        {"bad CRC", badCrc, RIO_ERR_BAD_CRC},
        {"CRC high byte first", {0x03, 0x10, 0x00, 0x06, 0x00, 0x02, 0x2B, 0xA0}, RIO_ERR_BAD_CRC},
        {"another module", WithCrc({0x04, 0x10, 0x00, 0x06, 0x00, 0x02}), RIO_ERR_WRONG_ADDRESS},
        {"another function", WithCrc({0x03, 0x06, 0x00, 0x06, 0x00, 0x02}), RIO_ERR_WRONG_FUNCTION},
        {"another function's exception", WithCrc({0x03, 0x83, 0x02}), RIO_ERR_WRONG_FUNCTION},
        {"another register", WithCrc({0x03, 0x10, 0x00, 0x04, 0x00, 0x02}), RIO_ERR_WRONG_ECHO},
        {"register high byte", WithCrc({0x03, 0x10, 0x01, 0x06, 0x00, 0x02}), RIO_ERR_WRONG_ECHO},
        {"another count", WithCrc({0x03, 0x10, 0x00, 0x06, 0x00, 0x01}), RIO_ERR_WRONG_ECHO},
        {"exception 01", WithCrc({0x03, 0x90, 0x01}), RIO_ERR_EXCEPTION_BASE - 1},
        {"exception 02", WithCrc({0x03, 0x90, 0x02}), RIO_ERR_EXCEPTION_BASE - 2},
        {"exception 0B", WithCrc({0x03, 0x90, 0x0B}), RIO_ERR_EXCEPTION_BASE - 11},
        {"exception FF", WithCrc({0x03, 0x90, 0xFF}), RIO_ERR_EXCEPTION_BASE - 255},
        // The order of the checks: CRC before address, address before function.
        {"another module, bad CRC",
         {0x04, 0x10, 0x00, 0x06, 0x00, 0x02, 0x00, 0x00},
         RIO_ERR_BAD_CRC},
        {"exception from another module", WithCrc({0x04, 0x90, 0x02}), RIO_ERR_WRONG_ADDRESS},
        {"exception with bad CRC", {0x03, 0x90, 0x02, 0x00, 0x00}, RIO_ERR_BAD_CRC},
        {"another function and register", WithCrc({0x03, 0x05, 0x00, 0x07, 0x00, 0x02}),
         RIO_ERR_WRONG_FUNCTION},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CheckWriteReply(target, c.reply), c.result);
    }
}

TEST(WriteReply, EchoOfTheLastChannel) {
    EXPECT_EQ(CheckWriteReply({0xF7, 65534}, WithCrc({0xF7, 0x10, 0xFF, 0xFE, 0x00, 0x02})),
              RIO_OK);
}

TEST(ResultCodes, AllDistinct) {
    const int codes[] = {RIO_OK,
                         RIO_ERR_BAD_HANDLE,
                         RIO_ERR_BAD_SLOT,
                         RIO_ERR_BAD_CHANNEL,
                         RIO_ERR_SEND,
                         RIO_ERR_NO_REPLY,
                         RIO_ERR_BAD_CRC,
                         RIO_ERR_WRONG_ADDRESS,
                         RIO_ERR_WRONG_FUNCTION,
                         RIO_ERR_WRONG_ECHO,
                         RIO_ERR_SHORT_REPLY,
                         RIO_ERR_GARBAGE,
                         RIO_ERR_RECEIVE,
                         RIO_ERR_CLOSE,
                         RIO_ERR_NOT_SENT};
    for (const int a : codes) {
        EXPECT_GT(a, RIO_ERR_EXCEPTION_BASE); // exception codes lie below every other
        int same = 0;
        for (const int b : codes)
            same += a == b;
        EXPECT_EQ(same, 1) << a;
    }
}

} // namespace
