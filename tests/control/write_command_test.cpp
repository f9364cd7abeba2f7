// Tests of the write command: module address, port open string, slot argument and the calls
// it makes on the device library.
#include "recording_device.h"
#include "start_settings.h"
#include "write_command.h"
#include "write_messages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The text is a std::wstring, not a pointer, because some rows hold an embedded NUL or are put
// together from pieces. The slot is what SlotArgument makes of the address in the same row.
struct AddressCase {
    std::wstring text;
    std::int16_t address;
    std::int32_t slot;
};

// A text that is no number gives address 0 and no error, and digits after which other characters
// come still count, so "1G" is 1. Only the low 16 bits are kept, as a signed value: "12345"
// becomes 0x2345 and "8000" becomes -32768.
TEST(ModuleAddress, ReadAsHexFromTheFirstTenCharacters) {
    const AddressCase cases[] = {
        {L"03", 3, 0x1003},
        {L"3", 3, 0x1003},
        {L"", 0, 0x1000},
        {L"zz", 0, 0x1000},
        {L"1G", 1, 0x1001},
        {L"0x1F", 0x1F, 0x101F},
        {L"0X1f", 0x1F, 0x101F},
        {L"1003", 0x1003, 0x1003},
        {L"12345", 0x2345, 0x3345},
        {L"7FFF", 32767, 0x7FFF},
        {L"8000", -32768, -28672},
        {L"FFFF", -1, -1},
        {L"ffff", -1, -1},
        {L"0000000000012", 0, 0x1000},               // 13 characters: only "0000000000" read
        {std::wstring(10, L' ') + L"12", 0, 0x1000}, // blanks count towards the ten
        {L"  \t\r\n12", 0x12, 0x1012},               // sscanf skips all white space
        {L"-1", -1, -1},
        {L"+A", 10, 0x100A},
        {L"-", 0, 0x1000},
        {L"0x", 0, 0x1000},
        {L"0xg", 0, 0x1000},
        {L"123456789A", 0x789A, 0x789A},             // ten digits, wider than 32 bits
        {std::wstring{L'1', 0xE9, L'2'}, 1, 0x1001}, // no narrow form: the text ends there
        {std::wstring{0x4E2D, L'1', L'2'}, 0, 0x1000},
        {std::wstring{L'1', L'\0', L'2'}, 1, 0x1001},
        // A wchar_t beyond UTF-16 (negative where wchar_t is signed) has no narrow form either,
        // whatever its low byte.
        {std::wstring(L"1") + static_cast<wchar_t>(0xFFFFFF32u) + L"2", 1, 0x1001},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "address \"" << c.text << "\"");
        EXPECT_EQ(ReadModuleAddress(c.text), c.address);
        // The slot is the address with bit 0x1000 set, not with 0x1000 added: 0x0003 gives 0x1003,
        // but 0x1003 stays as it is. The sign is kept, so -32768 gives -28672 and -1 stays -1.
        EXPECT_EQ(SlotArgument(ReadModuleAddress(c.text)), c.slot);
    }
}

// The two numbers need different formats: a baud rate of 3000000000 printed as signed would read
// -1294967296, while a port index of -1 must keep its minus sign.
TEST(PortOpenString, PortIndexSignedAndBaudRateUnsigned) {
    EXPECT_STREQ(BuildPortOpenString(2, 115200).data(), "COM2:,115200,N,8,1");
    EXPECT_STREQ(BuildPortOpenString(2, 3000000000u).data(), "COM2:,3000000000,N,8,1");
    EXPECT_STREQ(BuildPortOpenString(-1, 115200).data(), "COM-1:,115200,N,8,1");
    EXPECT_STREQ(BuildPortOpenString(0, 0).data(), "COM0:,0,N,8,1");
    // The longest the dialog can produce: 23 characters.
    EXPECT_STREQ(BuildPortOpenString(-1, 4294967295u).data(), "COM-1:,4294967295,N,8,1");
    // Any index fits whole.
    const PortOpenString widest = BuildPortOpenString(-2147483647 - 1, 4294967295u);
    // This text has 32 characters, so the buffer needs room for 33 with the terminating NUL that
    // EXPECT_STREQ relies on.
    EXPECT_STREQ(widest.data(), "COM-2147483648:,4294967295,N,8,1");
}

// The device records each call in order, so the test can check both the sequence and the
// arguments. The handle that open returned must reach the write and the close.
TEST(WriteCommand, StartValuesOpenWriteAndClose) {
    RecordingDevice device;
    const WriteReport report = RunWriteCommand(device, StartValues());
    EXPECT_EQ(report.outcome, WriteOutcome::Written);
    EXPECT_EQ(report.result, RIO_OK);
    // An assertion, not an expectation, because the lines below index into calls and must not run
    // on a shorter list.
    ASSERT_EQ(device.calls.size(), 3u);
    EXPECT_EQ(device.calls[0].operation, "open");
    EXPECT_EQ(device.calls[0].portOpenString, "COM2:,115200,N,8,1");
    EXPECT_EQ(device.calls[1].operation, "write");
    EXPECT_EQ(device.calls[1].port, device.openResult);
    EXPECT_EQ(device.calls[1].slot, 0x1003);
    EXPECT_EQ(device.calls[1].channel, 3);
    EXPECT_EQ(device.calls[1].totalChannels, 4);
    EXPECT_EQ(device.calls[1].value, 0.0f);
    EXPECT_EQ(device.calls[2].operation, "close");
    EXPECT_EQ(device.calls[2].port, device.openResult);
}

// The command checks no ranges: a negative total and a channel far beyond it reach the library as
// they are. Only the address changes, from "8000" by way of -32768 to slot -28672.
TEST(WriteCommand, ArgumentsPassUnchanged) {
    RecordingDevice device;
    WriteSettings s = StartValues();
    s.portIndex = -1;
    s.address = L"8000";
    s.baudRate = 3000000000u;
    s.totalChannels = -5;
    s.channel = 32767;
    s.value = -2.5f;
    RunWriteCommand(device, s);
    ASSERT_EQ(device.calls.size(), 3u);
    EXPECT_EQ(device.calls[0].portOpenString, "COM-1:,3000000000,N,8,1");
    EXPECT_EQ(device.calls[1].slot, -28672);
    EXPECT_EQ(device.calls[1].channel, 32767);
    EXPECT_EQ(device.calls[1].totalChannels, -5);
    EXPECT_EQ(device.calls[1].value, -2.5f);
}

// A null handle from open ends the command at once, so the open is the only call recorded.
TEST(WriteCommand, ZeroHandleMeansNoWriteAndNoClose) {
    RecordingDevice device;
    device.openResult = nullptr;
    EXPECT_EQ(RunWriteCommand(device, StartValues()).outcome, WriteOutcome::OpenFailed);
    ASSERT_EQ(device.calls.size(), 1u);
    EXPECT_EQ(device.calls[0].operation, "open");
}

// Whatever the write gives, the port is closed; anything but RIO_OK is a failed write.
TEST(WriteCommand, AWriteThatFailsIsReportedWithItsResultAndThePortStillClosed) {
    // The results stand for several kinds of failure: RIO_ERR_EXCEPTION_BASE - 2 is Modbus
    // exception 2 from the module, and 1 is a number without a name, which must count as a failure
    // too.
    for (const int result : {RIO_ERR_BAD_HANDLE, RIO_ERR_BAD_CHANNEL, RIO_ERR_NO_REPLY,
                             RIO_ERR_CLOSE, RIO_ERR_EXCEPTION_BASE - 2, 1}) {
        SCOPED_TRACE(testing::Message() << "result " << result);
        // A new device for each result, so that the count of three calls starts from an empty
        // list.
        RecordingDevice device;
        device.writeResult = result;
        const WriteReport report = RunWriteCommand(device, StartValues());
        EXPECT_EQ(report.outcome, WriteOutcome::WriteFailed);
        EXPECT_EQ(report.result, result);
        ASSERT_EQ(device.calls.size(), 3u);
        EXPECT_EQ(device.calls[1].operation, "write");
        EXPECT_EQ(device.calls[2].operation, "close");
        EXPECT_EQ(device.calls[2].port, device.openResult);
    }
}

// uart_Close's result is not the write's: a write that landed stays landed whatever the close
// gives, and a failed write keeps its own result.
TEST(WriteCommand, AFailingCloseLeavesTheWritesOutcome) {
    const struct Case {
        int write, close;
        WriteOutcome outcome;
    } cases[] = {
        {RIO_OK, RIO_ERR_CLOSE, WriteOutcome::Written},
        {RIO_OK, RIO_ERR_BAD_HANDLE, WriteOutcome::Written},
        {RIO_ERR_NO_REPLY, RIO_ERR_CLOSE, WriteOutcome::WriteFailed},
        {RIO_ERR_EXCEPTION_BASE - 4, RIO_ERR_BAD_HANDLE, WriteOutcome::WriteFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "write " << c.write << ", close " << c.close);
        RecordingDevice device;
        device.writeResult = c.write;
        device.closeResult = c.close;
        const WriteReport report = RunWriteCommand(device, StartValues());
        EXPECT_EQ(report.outcome, c.outcome);
        EXPECT_EQ(report.result, c.write);
        // The operator is told nothing of a write that landed, else the write's own failure.
        EXPECT_EQ(PressMessage(report, StartValues()),
                  c.write == RIO_OK ? L"" : WriteAoErrorText(c.write, StartValues()));
        ASSERT_EQ(device.calls.size(), 3u);
        EXPECT_EQ(device.calls[2].operation, "close");
    }
}

// No handle is kept between presses: calls 0 to 2 belong to the first press and 3 to 5 to the
// second, which opens the port anew.
TEST(WriteCommand, EachPressIsACompleteCycle) {
    RecordingDevice device;
    RunWriteCommand(device, StartValues());
    RunWriteCommand(device, StartValues());
    ASSERT_EQ(device.calls.size(), 6u);
    EXPECT_EQ(device.calls[3].operation, "open");
    EXPECT_EQ(device.calls[5].operation, "close");
}

} // namespace
