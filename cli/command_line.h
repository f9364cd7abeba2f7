// aowrite's command line: the settings and values it names, each text read by the rule of the
// dialog's field of the same name, or the first text it refuses. Portable: no windows.h.
#pragma once

#include "text_rules.h"
#include "write_messages.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One run of aowrite: the port's line, the module and channel, and what to write.
struct AoWriteSettings {
    int port = 0;         // COM number, 1 or more
    std::wstring address; // as given: entirely hexadecimal, module 01 to F7
    std::uint32_t baudRate = 115200;
    std::int16_t totalChannels = 4;
    std::int16_t channel = 0; // 0 .. totalChannels - 1
    char parity = 'N';        // 'N', 'E' or 'O'
    char stopBits = '1';      // '1' or '2'
    std::uint32_t intervalMs = 0;
    bool quiet = false;
    bool fromStandardInput = false; // "-": the values come one a line from standard input
    std::vector<float> values;      // in order, when not from standard input

    bool operator==(const AoWriteSettings&) const = default;
};

// A text refused: what names it ("/channel", "value 2"; empty where the words say it all),
// the text itself where there is one, and why.
struct CommandLineRefusal {
    std::wstring subject;
    std::wstring text;
    bool quoted = false; // the text is shown
    TextRefusal reason = TextRefusal::NoSuchOption;
};

enum class CommandLineKind { Write, Help, Refused };

struct CommandLine {
    CommandLineKind kind = CommandLineKind::Refused;
    AoWriteSettings settings;
    CommandLineRefusal refusal;
};

// The longest text of one setting or value: as many characters as the dialog's fields read.
constexpr std::size_t kLongestSettingText = kNumericFieldChars;

// Reads the arguments after the program's name: options first (/name value, /name:value,
// -name, --name, in any case), then the values or a single "-".
CommandLine ReadCommandLine(const std::vector<std::wstring_view>& arguments);

// The address text's module, when it is entirely a hexadecimal number (0x and 1 to 8 digits)
// of a module address 01 to F7 as the dialog reads it; else the refusal's reason.
struct AddressReading {
    std::int16_t module = 0;
    bool accepted = false;
    TextRefusal reason = TextRefusal::NotHexadecimal;
};
AddressReading ReadAddressOption(std::wstring_view text);
