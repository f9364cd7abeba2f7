// aowrite's texts: the usage, the written line, and the failure lines built around the words
// of control/write_messages (the dialog's own words for a failed write).
#include "cli_texts.h"

#include "text_rules.h"
#include "write_command.h"
#include "write_messages.h"

namespace {

constexpr const wchar_t* kProgram = L"aowrite: ";
constexpr const wchar_t* kUsageHint = L" Try \"aowrite /?\".";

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
        "aowrite /port N|COMn /address HEX /channel N [/channels N] [/baud N]\r\n"
        "        [/parity N|E|O] [/stop 1|2] [/interval MS] [/quiet] VALUE... | -\r\n"
        "\r\n"
        "Writes each value to the channel of the module (address 01 to F7) on one open\r\n"
        "port, in order; - reads them from standard input, one a line. /channels 4,\r\n"
        "/baud 115200, /parity N, /stop 1 unless given; /interval from the start of one\r\n"
        "write to the next (0 to 3600000 ms); /quiet prints nothing for a write. Options\r\n"
        "come first: /name value, /name:value, -name, --name, in any case.\r\n"
        "\r\n"
        "Exit codes: 0 every value written, 1 a write failed, 2 the port did not open,\r\n"
        "3 the command line or an input line could not be read, 4 stopped by Ctrl+C,\r\n"
        "Ctrl+Break or the console closing.\r\n";
    return std::wstring(kUsage, kUsage + std::char_traits<char>::length(kUsage));
}

std::wstring WrittenLine(const AoWriteSettings& settings, float value) {
    return L"COM" + FormatDword(static_cast<std::uint32_t>(settings.port)) + L" module " +
           ModuleHex(ReadModuleAddress(settings.address)) + L" channel " +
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
