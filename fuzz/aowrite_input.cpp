// Fuzzes aowrite's readers: an argument vector (the input split at NULs, as no Windows argument
// holds one) and the same bytes as standard input in pieces. Checks that an accepted command
// line keeps every bound and reads back to the same settings in other forms, and that lines
// read the same however the bytes arrive.
#include "cli_texts.h"
#include "command_line.h"
#include "fuzz_input.h"
#include "input_lines.h"

#include <string>
#include <vector>

namespace {

std::vector<std::wstring> SplitAtNul(std::wstring_view text) {
    std::vector<std::wstring> words;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(L'\0', start);
        words.emplace_back(text.substr(start, end - start));
        if (end == std::wstring_view::npos)
            return words;
        start = end + 1;
    }
}

CommandLine Read(const std::vector<std::wstring>& words) {
    std::vector<std::unique_ptr<ExactText>> exact;
    std::vector<std::wstring_view> views;
    for (const std::wstring& word : words) {
        exact.push_back(std::make_unique<ExactText>(word));
        views.push_back(exact.back()->view());
    }
    return ReadCommandLine(views);
}

std::wstring Joined(const std::vector<std::wstring>& words) {
    std::wstring joined;
    for (const std::wstring& word : words)
        joined += word + L"\u2423";
    return joined;
}

// The settings' options again, in another order and other forms, with the value texts as they
// were given (the values' own texts are the number rule's to read).
std::vector<std::wstring> Rewritten(const AoWriteSettings& s,
                                    const std::vector<std::wstring>& words) {
    std::vector<std::wstring> again = {
        L"--CHANNELS",
        FormatShort(s.totalChannels),
        L"-channel:" + FormatShort(s.channel),
        L"/Address:" + s.address,
        L"/port",
        L"com" + FormatDword(static_cast<std::uint32_t>(s.port)),
        L"/baud",
        FormatDword(s.baudRate),
        L"/PARITY:" + std::wstring(1, static_cast<wchar_t>(s.parity - 'A' + L'a')),
        L"-stop",
        std::wstring(1, s.stopBits),
        L"/interval",
        FormatDword(s.intervalMs)};
    if (s.quiet)
        again.push_back(L"-Quiet");
    const std::size_t values = s.fromStandardInput ? 1 : s.values.size();
    again.insert(again.end(), words.end() - static_cast<std::ptrdiff_t>(values), words.end());
    return again;
}

void CheckCommandLine(const std::vector<std::wstring>& words) {
    const std::wstring joined = Joined(words);
    const CommandLine line = Read(words);
    if (line.kind == CommandLineKind::Refused) {
        const std::wstring failure = CommandLineFailure(line.refusal);
        Require(!RefusalWords(line.refusal.reason).empty(), "a refusal has words", joined);
        Require(failure.starts_with(L"aowrite: ") && failure.ends_with(L"Try \"aowrite /?\"."),
                "a refusal's line names the program and the usage", joined);
        return;
    }
    if (line.kind == CommandLineKind::Help)
        return;
    const AoWriteSettings& s = line.settings;
    const AddressReading address = ReadAddressOption(s.address);
    Require(address.accepted && address.module >= 1 && address.module <= 247,
            "the address names a module 01 to F7", joined);
    Require(s.port >= 1 && s.baudRate >= 110 && s.totalChannels >= 1 && s.channel >= 0 &&
                s.channel < s.totalChannels && s.intervalMs <= 3600000,
            "the numbers keep their bounds", joined);
    Require((s.parity == 'N' || s.parity == 'E' || s.parity == 'O') &&
                (s.stopBits == '1' || s.stopBits == '2'),
            "parity and stop bits are the library's", joined);
    Require(s.fromStandardInput != !s.values.empty(), "values, or standard input alone", joined);
    const CommandLine again = Read(Rewritten(s, words));
    Require(again.kind == CommandLineKind::Write && again.settings == s,
            "the settings read back the same in other forms", joined);
    for (const float value : s.values)
        Require(!WrittenLine(s, value).empty(), "a written line for each value", joined);
}

struct Outcome {
    InputLine::Kind kind;
    std::size_t number;
    float value;
    TextRefusal reason;
    bool operator==(const Outcome&) const = default;
};

std::vector<Outcome> ReadLines(std::string_view bytes, std::size_t piece) {
    InputLines lines;
    std::vector<Outcome> outcomes;
    InputLine line;
    for (std::size_t at = 0;; at += piece) {
        const bool ended = at >= bytes.size();
        if (!ended)
            lines.Append(bytes.substr(at, piece));
        while (lines.Next(line, ended)) {
            outcomes.push_back({line.kind, line.number, line.value, line.reason});
            if (line.kind == InputLine::Kind::Value) {
                const Reading<float> reading = ReadFloat(line.text);
                Require(reading.accepted() && reading.value == line.value,
                        "a line's value is the number rule's", line.text);
            }
            if (line.kind == InputLine::Kind::Refused) {
                Require(InputLineFailure(line).starts_with(L"aowrite: line "),
                        "a refused line's failure names its line", line.text);
                return outcomes;
            }
        }
        if (ended)
            return outcomes;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckCommandLine(SplitAtNul(DecodeText(data, size)));
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t piece = size == 0 ? 1 : data[0] % 7 + 1;
    Require(ReadLines(bytes, piece) == ReadLines(bytes, size + 1),
            "lines read the same however the bytes arrive", DecodeText(data, size));
    return 0;
}
