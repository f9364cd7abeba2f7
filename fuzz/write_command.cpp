// Fuzzes the write command's readings: the module address against glibc's sscanf "%x", the
// slot argument, the port open string (terminated, and read back to the same numbers), and
// the calls that RunWriteCommand makes on a recording device and the message each press ends with.
#include "write_command.h"
#include "fuzz_input.h"
#include "recording_device.h"
#include "write_messages.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The first 10 characters as narrow text, as wcstombs would give them: the text ends at a NUL
// or at a character outside 7-bit ASCII.
std::string NarrowAddress(std::wstring_view text) {
    std::string narrow;
    for (std::size_t i = 0; i < text.size() && i < kAddressChars; ++i) {
        const auto u = static_cast<std::uint32_t>(text[i]);
        if (u == 0 || u > 0x7F)
            break;
        narrow += static_cast<char>(u);
    }
    return narrow;
}

// glibc converts "%x" through unsigned long and keeps the low 32 bits; 10 characters never
// overflow that, so its result is defined for every text here, and the address is its low
// 16 bits.
std::int16_t ReferenceAddress(std::wstring_view text) {
    unsigned value = 0;
    if (std::sscanf(NarrowAddress(text).c_str(), "%x", &value) != 1)
        return 0;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFFu));
}

void CheckAddress(std::wstring_view text) {
    const std::int16_t address = ReadModuleAddress(ExactText(text).view());
    Require(address == ReferenceAddress(text), "the address matches sscanf \"%x\"", text);
    if (text.size() >= kAddressChars) {
        const std::wstring_view kept = text.substr(0, kAddressChars);
        for (const wchar_t* tail : {L"", L"F", L"0", L" "}) {
            const std::wstring longer = std::wstring(kept) + tail;
            Require(ReadModuleAddress(ExactText(longer).view()) == address,
                    "characters after the 10th change nothing", text);
        }
    }
    const std::int32_t slot = SlotArgument(address);
    Require(slot >= -32768 && slot <= 32767, "the slot argument is a 16-bit value", text);
    Require((slot & REMOTE_IO_FLAG) != 0, "the slot argument carries REMOTE_IO_FLAG", text);
    Require((slot & ~REMOTE_IO_FLAG) == (address & ~REMOTE_IO_FLAG),
            "the slot argument is the address apart from REMOTE_IO_FLAG", text);
}

// Reads "COM<index>:,<baud>,N,8,1" back; false unless the whole text is of that form.
bool ReadPortOpenString(std::string_view text, int& portIndex, std::uint32_t& baudRate) {
    if (!text.starts_with("COM"))
        return false;
    const char* end = text.data() + text.size();
    auto index = std::from_chars(text.data() + 3, end, portIndex);
    if (index.ec != std::errc{} || !std::string_view(index.ptr, end).starts_with(":,"))
        return false;
    auto baud = std::from_chars(index.ptr + 2, end, baudRate);
    return baud.ec == std::errc{} && std::string_view(baud.ptr, end) == ",N,8,1";
}

std::string DecimalText(long long value) {
    char digits[24];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void CheckPortOpenString(int portIndex, std::uint32_t baudRate, std::wstring_view input) {
    const PortOpenString built = BuildPortOpenString(portIndex, baudRate);
    const auto nul = std::find(built.begin(), built.end(), '\0');
    Require(nul != built.end(), "the port open string is terminated", input);
    const std::string_view text(built.data(), nul - built.begin());
    int readIndex = 0;
    std::uint32_t readBaud = 0;
    Require(ReadPortOpenString(text, readIndex, readBaud) && readIndex == portIndex &&
                readBaud == baudRate,
            "the port open string reads back to its numbers", input);
    // Plain decimal numbers: no '+', no leading zeros or spaces.
    Require(text == "COM" + DecimalText(portIndex) + ":," + DecimalText(baudRate) + ",N,8,1",
            "the port open string is written in plain decimal", input);
    if (portIndex >= -1 && portIndex <= 4)
        Require(text.size() <= 23, "a port of the list gives at most 23 characters", input);
}

template <class T> T Take(const std::uint8_t*& data, std::size_t& size) {
    T value{};
    const std::size_t n = std::min(size, sizeof value);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

// The calls on the device: open with the built string; then, unless the port failed, write
// with the slot and the settings as given, and close the same handle, whatever the write gave.
// The press's message: none for a write that landed, else one that ends with the result.
void CheckWriteCommand(const WriteSettings& settings, bool portOpens, int writeResult,
                       std::wstring_view input) {
    RecordingDevice device;
    device.openResult = portOpens ? reinterpret_cast<RIO_HANDLE>(0x5A) : nullptr;
    device.writeResult = writeResult;
    const WriteReport report = RunWriteCommand(device, settings);
    const WriteOutcome outcome = report.outcome;
    const std::wstring message = PressMessage(report, settings);
    const PortOpenString expected = BuildPortOpenString(settings.portIndex, settings.baudRate);
    Require(!device.calls.empty() && device.calls[0].operation == "open" &&
                device.calls[0].portOpenString == expected.data(),
            "the port is opened with the built string", input);
    if (!portOpens) {
        Require(outcome == WriteOutcome::OpenFailed && device.calls.size() == 1,
                "a port that does not open gets no write and no close", input);
        Require(message == kOpenComError, "a port that does not open says so", input);
        return;
    }
    const bool landed = writeResult == RIO_OK;
    Require(outcome == (landed ? WriteOutcome::Written : WriteOutcome::WriteFailed) &&
                report.result == writeResult && device.calls.size() == 3,
            "open, write, close, and the write's result", input);
    const std::wstring ending = L" (" + std::to_wstring(writeResult) + L").";
    Require(landed ? message.empty()
                   : message.starts_with(L"Write AO Error: ") && message.ends_with(ending),
            "a write that lands says nothing, a failed one its error and result", input);
    const DeviceCall& write = device.calls[1];
    Require(write.operation == "write" && write.port == device.openResult &&
                write.slot == SlotArgument(ReadModuleAddress(settings.address)) &&
                write.channel == settings.channel &&
                write.totalChannels == settings.totalChannels &&
                std::memcmp(&write.value, &settings.value, sizeof write.value) == 0,
            "the write carries the slot and the settings", input);
    Require(device.calls[2].operation == "close" && device.calls[2].port == device.openResult,
            "the same handle is closed", input);
}

} // namespace

// The whole input is the address text; its first bytes also give the port index, the baud
// rate and the other settings, so texts from the corpus stay readable.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring text = DecodeText(data, size);
    CheckAddress(text);

    WriteSettings settings;
    settings.portIndex = Take<std::int32_t>(data, size);
    settings.baudRate = Take<std::uint32_t>(data, size);
    settings.totalChannels = Take<std::int16_t>(data, size);
    settings.channel = Take<std::int16_t>(data, size);
    settings.value = Take<float>(data, size);
    const bool portOpens = (Take<std::uint8_t>(data, size) & 1) == 0;
    const int writeResult = Take<std::int32_t>(data, size);
    CheckPortOpenString(settings.portIndex, settings.baudRate, text);

    const ExactText address(text);
    settings.address = address.view();
    CheckWriteCommand(settings, portOpens, writeResult, text);
    return 0;
}
