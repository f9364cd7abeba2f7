// The write command: reads the module address, builds the port open string and the slot
// argument, and opens, writes and closes through the device library.
#include "write_command.h"

#include <charconv>
#include <string_view>

namespace {

// What sscanf's "%x" treats as white space in the C locale.
bool IsScanSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Appends text at out; the caller's buffer has room for the longest port open string.
char* Append(char* out, std::string_view text) {
    return text.copy(out, text.size()) + out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::int16_t ReadModuleAddress(std::wstring_view addressText) {
    // The narrow form of the first characters. A character without one (outside 7-bit ASCII)
    // ends the text there, so the buffer always stays terminated within its bounds. Compared
    // unsigned: where wchar_t is signed, a negative one is no ASCII character either.
    char narrow[kAddressChars + 1] = {};
    std::size_t length = 0;
    for (; length < kAddressChars && length < addressText.size(); ++length) {
        const auto c = static_cast<std::uint32_t>(addressText[length]);
        if (c == 0 || c > 0x7F)
            break;
        narrow[length] = static_cast<char>(c);
    }

    std::size_t pos = 0;
    while (pos < length && IsScanSpace(narrow[pos]))
        ++pos;
    bool negative = false;
    if (pos < length && (narrow[pos] == '+' || narrow[pos] == '-')) {
        negative = narrow[pos] == '-';
        ++pos;
    }
    if (pos + 1 < length && narrow[pos] == '0' &&
        (narrow[pos + 1] == 'x' || narrow[pos + 1] == 'X') && HexDigit(narrow[pos + 2]) >= 0)
        pos += 2;
    if (HexDigit(narrow[pos]) < 0)
        return 0;            // no number
    std::uint32_t value = 0; // digits beyond 32 bits shift out, as in a 32-bit conversion
    for (; HexDigit(narrow[pos]) >= 0; ++pos)
        value = (value << 4) | static_cast<std::uint32_t>(HexDigit(narrow[pos]));
    if (negative)
        value = 0u - value;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFFu));
}

PortOpenString BuildPortOpenString(int portIndex, std::uint32_t baudRate, char parity,
                                   char stopBits) {
    // "COM%d:,%lu,%c,8,%c" as sprintf writes it, without printf's floating-point machinery in
    // the program: at most 3 + 11 + 2 + 10 + 6 characters and the terminator.
    PortOpenString text{};
    char* const end = text.data() + text.size();
    char* out = Append(text.data(), "COM");
    out = std::to_chars(out, end, portIndex).ptr;
    out = Append(out, ":,");
    out = std::to_chars(out, end, baudRate).ptr;
    const char line[] = {',', parity, ',', '8', ',', stopBits};
    Append(out, std::string_view(line, sizeof line));
    return text;
}

std::int32_t SlotArgument(std::int16_t moduleAddress) {
    return static_cast<std::int32_t>(moduleAddress) | REMOTE_IO_FLAG;
}

WriteReport RunWriteCommand(DeviceLibrary& device, const WriteSettings& settings) {
    const std::int16_t moduleAddress = ReadModuleAddress(settings.address);
    const PortOpenString portOpenString =
        BuildPortOpenString(settings.portIndex, settings.baudRate);
    RIO_HANDLE port = device.Open(portOpenString.data());
    if (port == nullptr)
        return {WriteOutcome::OpenFailed, RIO_OK};
    const int result = device.WriteAO(port, SlotArgument(moduleAddress), settings.channel,
                                      settings.totalChannels, settings.value);
    // Closed before the operator is told, so no port stays open while a message waits.
    device.Close(port);
    return {result == RIO_OK ? WriteOutcome::Written : WriteOutcome::WriteFailed, result};
}
