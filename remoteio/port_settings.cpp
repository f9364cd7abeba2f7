// Reads uart_Open's port open string, and works out wire times and the write and reply
// timeouts from the line settings.
#include "port_settings.h"

#include "modbus_frame.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace {

// Longer texts are refused without being scanned to their end.
constexpr std::size_t kMaxOpenStringChars = 48;

// The time a module may take after the request, before its reply starts.
constexpr std::uint32_t kModuleResponseMs = 200;

// What a write may take beyond the wire time: a few bytes with no flow control never wait
// long, so this only bounds a stuck port.
constexpr std::uint32_t kWriteMarginMs = 500;

// Above this rate the frame gap is fixed (character times would make it too short to time).
constexpr std::uint32_t kFixedGapAboveBaud = 19200;
constexpr std::uint32_t kFixedGapUs = 1750;

// The characters [begin, end) of text, begin <= end <= text.size(); unlike substr, never throws.
std::string_view Slice(std::string_view text, std::size_t begin, std::size_t end) {
    return {text.data() + begin, end - begin};
}

// Reads a decimal number without sign or leading zero that must end at `end`.
bool ReadDecimal(std::string_view field, std::uint32_t& value) {
    if (field.empty() || field.front() < '1' || field.front() > '9')
        return false;
    const char* last = field.data() + field.size();
    const auto [ptr, error] = std::from_chars(field.data(), last, value);
    return error == std::errc() && ptr == last;
}

// Time the given number of characters takes on the line, in units of which a second holds
// perSecond, rounded up.
std::uint64_t WireTime(const PortSettings& settings, std::size_t characters,
                       std::uint32_t perSecond) {
    if (settings.baudRate == 0)
        return 0; // never parsed; guards the division
    const std::uint64_t bits = std::uint64_t{characters} * CharacterBits(settings) * perSecond;
    return (bits + settings.baudRate - 1) / settings.baudRate;
}

} // namespace

std::optional<PortSettings> ParsePortOpenString(const char* text) {
    if (text == nullptr)
        return std::nullopt;
    const std::size_t length = strnlen(text, kMaxOpenStringChars + 1);
    if (length > kMaxOpenStringChars)
        return std::nullopt;

    // Exactly five fields: "COM<n>:", baud, parity, data bits, stop bits.
    const std::string_view whole(text, length);
    std::string_view fields[5];
    std::size_t count = 0;
    for (std::size_t start = 0;;) {
        if (count == 5)
            return std::nullopt; // a sixth field, or a comma at the end
        const std::size_t comma = whole.find(',', start);
        const std::size_t end = comma == std::string_view::npos ? whole.size() : comma;
        fields[count++] = Slice(whole, start, end);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    if (count != 5)
        return std::nullopt;

    PortSettings settings;
    const std::string_view port = fields[0];
    if (port.size() < 5 || Slice(port, 0, 3) != "COM" || port.back() != ':' ||
        !ReadDecimal(Slice(port, 3, port.size() - 1), settings.port))
        return std::nullopt;
    if (!ReadDecimal(fields[1], settings.baudRate))
        return std::nullopt;

    if (fields[2] == "N")
        settings.parity = Parity::None;
    else if (fields[2] == "E")
        settings.parity = Parity::Even;
    else if (fields[2] == "O")
        settings.parity = Parity::Odd;
    else
        return std::nullopt;

    if (fields[3] == "7" || fields[3] == "8")
        settings.dataBits = static_cast<std::uint8_t>(fields[3][0] - '0');
    else
        return std::nullopt;
    if (fields[4] == "1" || fields[4] == "2")
        settings.stopBits = static_cast<std::uint8_t>(fields[4][0] - '0');
    else
        return std::nullopt;
    return settings;
}

OpenFault ReadOpenRequest(const char* text, PortSettings& settings) {
    const auto read = ParsePortOpenString(text);
    if (!read)
        return OpenFault::UnreadableText;
    if (read->baudRate < kLowestBaudRate)
        return OpenFault::BaudBelowLowest;
    if (read->dataBits != kModbusDataBits)
        return OpenFault::DataBitsNotCarried;
    settings = *read;
    return OpenFault::None;
}

std::uint32_t CharacterBits(const PortSettings& settings) {
    return 1u + settings.dataBits + (settings.parity == Parity::None ? 0u : 1u) + settings.stopBits;
}

std::uint32_t WireTimeMs(const PortSettings& settings, std::size_t characters) {
    return static_cast<std::uint32_t>(WireTime(settings, characters, 1000));
}

std::uint32_t WriteTimeoutMs(const PortSettings& settings) {
    return WireTimeMs(settings, kWriteRequestSize) + kWriteMarginMs;
}

std::uint32_t ReplyTimeoutMs(const PortSettings& settings) {
    return WireTimeMs(settings, kWriteRequestSize) + kModuleResponseMs +
           WireTimeMs(settings, kWriteReplySize);
}

std::uint32_t ReplyWaitUs(const PortSettings& settings) {
    return static_cast<std::uint32_t>(std::uint64_t{kModuleResponseMs} * 1000 +
                                      WireTime(settings, kWriteReplySize, 1000000));
}

std::uint32_t FrameGapUs(const PortSettings& settings) {
    if (settings.baudRate == 0)
        return 0; // never parsed; guards the division
    if (settings.baudRate > kFixedGapAboveBaud)
        return kFixedGapUs;
    // 3.5 characters = 7 half characters, in microseconds rounded up.
    const std::uint64_t gapUs =
        (std::uint64_t{7} * CharacterBits(settings) * 1000000u + 2 * settings.baudRate - 1) /
        (2 * settings.baudRate);
    return static_cast<std::uint32_t>(gapUs);
}

LineTimes LineTimesAt(const PortSettings& settings) {
    return {ReplyTimeoutMs(settings), FrameGapUs(settings), ReplyWaitUs(settings)};
}
