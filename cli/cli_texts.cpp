// aowrite's texts: the usage, the written line, and the failure lines built around the words
// of control/write_messages (the dialog's own words for a failed write).
#include "cli_texts.h"

#include "text_rules.h"
#include "write_command.h"

namespace {

constexpr const wchar_t* kProgram = L"aowrite: ";
constexpr const wchar_t* kUsageHint = L" Try \"aowrite /?\".";

std::wstring Hex2(std::int16_t module) {
    constexpr const wchar_t* kDigits = L"0123456789ABCDEF";
    const auto value = static_cast<std::uint16_t>(module);
    std::wstring text;
    if (value > 0xFF)
        text = Hex2(static_cast<std::int16_t>(value >> 8));
    text += kDigits[value >> 4 & 0xF];
    text += kDigits[value & 0xF];
    return text;
}

std::wstring Failure(const std::wstring& subject, const std::wstring& text, bool quoted,
                     TextRefusal reason) {
    std::wstring line = kProgram;
    line += subject;
    if (quoted) {
        if (!subject.empty())
            line += L' ';
        line += L'"' + text + L'"';
    }
    if (!subject.empty() || quoted)
        line += L": ";
    line += RefusalWords(reason) + L'.';
    return line;
}

} // namespace

std::wstring UsageText() {
    // ASCII, widened when shown: half the bytes of a wide literal.
    constexpr const char* kUsage =
        "aowrite writes analog output values to one channel of a remote I/O module\r\n"
        "through remoteio.dll, one value after another on one open port.\r\n"
        "\r\n"
        "aowrite /port N|COMn /address HEX /channel N [/channels N] [/baud N]\r\n"
        "        [/parity N|E|O] [/stop 1|2] [/interval MS] [/quiet] VALUE... | -\r\n"
        "\r\n"
        "  /port N|COMn   the serial port: 12 or COM12 (required)\r\n"
        "  /address HEX   the module's address in hexadecimal, 01 to F7 (required)\r\n"
        "  /channel N     the channel, from 0 to one below /channels (required)\r\n"
        "  /channels N    the module's number of channels (4)\r\n"
        "  /baud N        the line's rate in baud (115200)\r\n"
        "  /parity N|E|O  none, even or odd (N)\r\n"
        "  /stop 1|2      stop bits (1)\r\n"
        "  /interval MS   from the start of one write to the start of the next,\r\n"
        "                 0 to 3600000 ms (0: one after another)\r\n"
        "  /quiet         print nothing for the values written\r\n"
        "  VALUE...       the values, written in order, as the dialog's value field reads\r\n"
        "                 them; - reads them from standard input, one a line, each written\r\n"
        "                 as it arrives (blank lines skipped)\r\n"
        "\r\n"
        "Options come first, as /name value or /name:value, also -name or --name, in any\r\n"
        "case. Each value written prints a line; each failure a line on standard error.\r\n"
        "\r\n"
        "Exit codes:\r\n"
        "  0  every value written\r\n"
        "  1  a write failed (the first failure ends the run)\r\n"
        "  2  the port did not open\r\n"
        "  3  the command line or a line of standard input could not be read (nothing\r\n"
        "     is written for a command line, nothing after the line for standard input)\r\n"
        "  4  stopped by Ctrl+C, Ctrl+Break or the console closing\r\n";
    return std::wstring(kUsage, kUsage + std::char_traits<char>::length(kUsage));
}

std::wstring WrittenLine(const AoWriteSettings& settings, float value) {
    return L"COM" + FormatDword(static_cast<std::uint32_t>(settings.port)) + L" module " +
           Hex2(ReadModuleAddress(settings.address)) + L" channel " +
           FormatShort(settings.channel) + L": " + FormatFloat(value) + L" written";
}

std::wstring CommandLineFailure(const CommandLineRefusal& refusal) {
    return Failure(refusal.subject, refusal.text, refusal.quoted, refusal.reason) + kUsageHint;
}

std::wstring InputLineFailure(const InputLine& line) {
    const std::wstring subject =
        L"line " + FormatDword(static_cast<std::uint32_t>(line.number)) + L" of standard input";
    return Failure(subject, line.text, line.quoted, line.reason);
}

std::wstring OpenFailure(int port, unsigned long lastError) {
    return std::wstring(kProgram) + kOpenComError + L": COM" +
           FormatDword(static_cast<std::uint32_t>(port)) + L" did not open: " +
           OpenErrorWords(lastError) + L" (last error " +
           FormatDword(static_cast<std::uint32_t>(lastError)) + L").";
}

std::wstring WriteFailure(const AoWriteSettings& settings, float value, int result) {
    WriteSettings write;
    write.portIndex = settings.port;
    write.address = settings.address;
    write.baudRate = settings.baudRate;
    write.totalChannels = settings.totalChannels;
    write.channel = settings.channel;
    write.value = value;
    return kProgram + WriteAoErrorText(result, write);
}
