// aowrite's command line read into its settings: option names and forms, the rule each text
// is read by (control/'s readers of the dialog's fields), and the checks before any port opens.
#include "command_line.h"

#include "write_command.h"

#include <cstdint>

namespace {

enum class Option { Port, Address, Channel, Channels, Baud, Parity, Stop, Interval, Quiet, Help };

struct OptionName {
    const wchar_t* name;
    Option option;
    bool takesValue;
};

constexpr OptionName kOptions[] = {
    {L"port", Option::Port, true},       {L"address", Option::Address, true},
    {L"channel", Option::Channel, true}, {L"channels", Option::Channels, true},
    {L"baud", Option::Baud, true},       {L"parity", Option::Parity, true},
    {L"stop", Option::Stop, true},       {L"interval", Option::Interval, true},
    {L"quiet", Option::Quiet, false},    {L"?", Option::Help, false},
    {L"h", Option::Help, false},         {L"help", Option::Help, false},
};

// The longest interval between the starts of two writes: an hour.
constexpr std::uint32_t kLongestIntervalMs = 3600000;
// The lowest rate uart_Open takes.
constexpr std::uint32_t kLowestBaudRate = 110;
// Module addresses on a Modbus line.
constexpr std::int16_t kFirstModule = 1;
constexpr std::int16_t kLastModule = 247;
// At most 8 hexadecimal digits after an optional 0x: the dialog reads 10 characters.
constexpr std::size_t kMostHexDigits = 8;

wchar_t Lower(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool SameName(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

bool IsHexDigit(wchar_t c) {
    return (c >= L'0' && c <= L'9') || (Lower(c) >= L'a' && Lower(c) <= L'f');
}

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// An option starts with '/' or '-'; a '-' before a digit or '.' starts a negative value, and
// "-" alone stands for standard input.
bool IsOption(std::wstring_view argument) {
    if (argument.empty())
        return false;
    if (argument[0] == L'/')
        return true;
    return argument[0] == L'-' && argument.size() > 1 && !IsDigit(argument[1]) &&
           argument[1] != L'.';
}

// The option's name as written: after "--", '-' or '/', up to a ':'.
std::wstring_view OptionWord(std::wstring_view argument) {
    const std::size_t prefix = argument.substr(0, 2) == L"--" ? 2 : 1;
    const std::size_t colon = argument.find(L':', prefix);
    return argument.substr(0, colon);
}

// Reads the settings' texts one at a time, remembering which options were given.
class Reader {
public:
    explicit Reader(AoWriteSettings& settings) : m_settings(settings) {}

    bool Given(Option option) const { return m_given[static_cast<std::size_t>(option)]; }
    void MarkGiven(Option option) { m_given[static_cast<std::size_t>(option)] = true; }

    // Reads an option's text into the settings; false with the refusal's reason if refused.
    bool Read(Option option, std::wstring_view text, TextRefusal& reason) {
        if (text.size() > kLongestSettingText) {
            reason = TextRefusal::TooLong;
            return false;
        }
        switch (option) {
        case Option::Port:
            return ReadPort(text, reason);
        case Option::Address: {
            const AddressReading address = ReadAddressOption(text);
            reason = address.reason;
            m_settings.address = text;
            return address.accepted;
        }
        case Option::Channel:
            return ReadShortInto(text, m_settings.channel, reason); // range checked at the end
        case Option::Channels:
            if (!ReadShortInto(text, m_settings.totalChannels, reason))
                return false;
            reason = TextRefusal::NoChannels;
            return m_settings.totalChannels >= 1;
        case Option::Baud:
            if (!ReadDwordInto(text, m_settings.baudRate, reason))
                return false;
            reason = TextRefusal::BaudBelowLowest;
            return m_settings.baudRate >= kLowestBaudRate;
        case Option::Parity:
            reason = TextRefusal::NotParity;
            if (text.size() != 1 ||
                std::wstring_view(L"neo").find(Lower(text[0])) == std::wstring_view::npos)
                return false;
            m_settings.parity = static_cast<char>(Lower(text[0]) - L'a' + 'A');
            return true;
        case Option::Stop: {
            std::uint32_t stop = 0;
            if (!ReadDwordInto(text, stop, reason) || stop < 1 || stop > 2) {
                reason = TextRefusal::NotStopBits;
                return false;
            }
            m_settings.stopBits = static_cast<char>('0' + stop);
            return true;
        }
        case Option::Interval:
            if (!ReadDwordInto(text, m_settings.intervalMs, reason))
                return false;
            reason = TextRefusal::IntervalTooLong;
            return m_settings.intervalMs <= kLongestIntervalMs;
        case Option::Quiet:
        case Option::Help:
            break;
        }
        return true;
    }

private:
    bool ReadPort(std::wstring_view text, TextRefusal& reason) {
        reason = TextRefusal::NoSuchPort;
        if (SameName(text.substr(0, 3), L"com"))
            text.remove_prefix(3);
        const Reading<std::uint32_t> number = ReadDword(text);
        if (!number.accepted() || number.value < 1 || number.value > INT32_MAX)
            return false;
        m_settings.port = static_cast<int>(number.value);
        return true;
    }

    static bool ReadShortInto(std::wstring_view text, std::int16_t& value, TextRefusal& reason) {
        const Reading<std::int16_t> reading = ReadShort(text);
        reason = TextRefusal::NotInteger;
        value = reading.value;
        return reading.accepted();
    }

    static bool ReadDwordInto(std::wstring_view text, std::uint32_t& value, TextRefusal& reason) {
        const Reading<std::uint32_t> reading = ReadDword(text);
        reason = TextRefusal::NotPositiveInteger;
        value = reading.value;
        return reading.accepted();
    }

    AoWriteSettings& m_settings;
    bool m_given[static_cast<std::size_t>(Option::Help) + 1] = {};
};

CommandLine Refused(std::wstring_view subject, TextRefusal reason) {
    CommandLine line;
    line.refusal.subject = subject;
    line.refusal.reason = reason;
    return line;
}

CommandLine Refused(std::wstring_view subject, std::wstring_view text, TextRefusal reason) {
    CommandLine line = Refused(subject, reason);
    line.refusal.text = text;
    line.refusal.quoted = true;
    return line;
}

const OptionName* FindOption(std::wstring_view name) {
    for (const OptionName& entry : kOptions) {
        if (SameName(name, entry.name))
            return &entry;
    }
    return nullptr;
}

} // namespace

AddressReading ReadAddressOption(std::wstring_view text) {
    AddressReading reading;
    std::wstring_view digits = text;
    if (digits.size() > 2 && digits[0] == L'0' && Lower(digits[1]) == L'x')
        digits.remove_prefix(2);
    if (digits.empty() || digits.size() > kMostHexDigits)
        return reading;
    std::uint32_t value = 0;
    for (wchar_t c : digits) {
        if (!IsHexDigit(c))
            return reading;
        value =
            value << 4 | static_cast<std::uint32_t>(IsDigit(c) ? c - L'0' : Lower(c) - L'a' + 10);
    }
    // The dialog's own reading decides the module; the whole number must be that module, so
    // that a text whose high digits the dialog drops never names another module.
    reading.reason = TextRefusal::NoSuchModule;
    reading.module = ReadModuleAddress(text);
    reading.accepted = reading.module >= kFirstModule && reading.module <= kLastModule &&
                       value == static_cast<std::uint32_t>(reading.module);
    return reading;
}

CommandLine ReadCommandLine(const std::vector<std::wstring_view>& arguments) {
    CommandLine line;
    AoWriteSettings& settings = line.settings;
    Reader reader(settings);
    bool inValues = false;
    std::wstring_view channelText;
    std::size_t valueNumber = 0;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring_view argument = arguments[i];
        if (!IsOption(argument)) {
            inValues = true;
            ++valueNumber;
            if (argument == L"-") {
                if (valueNumber != 1 || i + 1 != arguments.size())
                    return Refused(L"", L"-", TextRefusal::DashNotAlone);
                settings.fromStandardInput = true;
                continue;
            }
            const std::wstring subject =
                L"value " + FormatDword(static_cast<std::uint32_t>(valueNumber));
            if (argument.size() > kLongestSettingText)
                return Refused(subject, argument, TextRefusal::TooLong);
            const Reading<float> value = ReadFloat(argument);
            if (!value.accepted())
                return Refused(subject, argument, TextRefusal::NotNumber);
            settings.values.push_back(value.value);
            continue;
        }
        const std::wstring_view word = OptionWord(argument);
        const std::wstring_view name = word.substr(word.substr(0, 2) == L"--" ? 2 : 1);
        const OptionName* option = FindOption(name);
        if (option == nullptr)
            return Refused(L"", word, TextRefusal::NoSuchOption);
        if (option->option == Option::Help) {
            line.kind = CommandLineKind::Help;
            return line;
        }
        if (inValues)
            return Refused(L"", word, TextRefusal::OptionAfterValue);
        if (reader.Given(option->option))
            return Refused(word, TextRefusal::GivenTwice);
        reader.MarkGiven(option->option);
        const bool inline_ = word.size() < argument.size();
        if (!option->takesValue) {
            if (inline_)
                return Refused(word, TextRefusal::TakesNoValue);
            settings.quiet = true;
            continue;
        }
        std::wstring_view text;
        if (inline_) {
            text = argument.substr(word.size() + 1);
        } else if (i + 1 < arguments.size()) {
            text = arguments[++i];
        } else {
            return Refused(word, TextRefusal::NoOptionValue);
        }
        TextRefusal reason{};
        if (!reader.Read(option->option, text, reason))
            return Refused(word, text, reason);
        if (option->option == Option::Channel)
            channelText = text;
    }
    for (auto [required, name] :
         {std::pair{Option::Port, L"/port"}, std::pair{Option::Address, L"/address"},
          std::pair{Option::Channel, L"/channel"}}) {
        if (!reader.Given(required))
            return Refused(name, TextRefusal::Required);
    }
    if (settings.channel < 0 || settings.channel >= settings.totalChannels)
        return Refused(L"/channel", channelText, TextRefusal::ChannelOutside);
    if (!settings.fromStandardInput && settings.values.empty())
        return Refused(L"", TextRefusal::NoValues);
    line.kind = CommandLineKind::Write;
    return line;
}
