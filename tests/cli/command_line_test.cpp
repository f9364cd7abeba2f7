// Tests of aowrite's command line: the forms of its options, the dialog's rules for each text,
// and the first text it refuses, with the option, the text and the reason.
#include "command_line.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits a command line at spaces (no quoting: the cases need none).
std::vector<std::wstring> Split(std::wstring_view line) {
    std::vector<std::wstring> words;
    std::wstringstream stream{std::wstring(line)};
    for (std::wstring word; stream >> word;)
        words.push_back(word);
    return words;
}

CommandLine Read(const std::vector<std::wstring>& words) {
    const std::vector<std::wstring_view> views(words.begin(), words.end());
    return ReadCommandLine(views);
}

CommandLine Read(std::wstring_view line) {
    return Read(Split(line));
}

// The settings of the minimal command line "/port 12 /address 03 /channel 3 2.5", changed.
AoWriteSettings Minimal(void (*change)(AoWriteSettings&) = [](AoWriteSettings&) {}) {
    AoWriteSettings settings;
    settings.port = 12;
    settings.address = L"03";
    settings.channel = 3;
    settings.values = {2.5f};
    change(settings);
    return settings;
}

struct AcceptedCase {
    const wchar_t* line;
    AoWriteSettings settings;
};

TEST(CommandLine, ReadsEachOptionInEveryForm) {
    const AcceptedCase cases[] = {
        {L"/port 12 /address 03 /channel 3 2.5", Minimal()},
        {L"/port:12 /address:03 /channel:3 2.5", Minimal()},
        {L"-port 12 --address 03 -channel:3 2.5", Minimal()},
        {L"/PORT COM12 /Address 03 /CHANNEL 3 2.5", Minimal()},
        {L"/port com12 /channel 3 /address 03 2.5", Minimal()},
        {L"/port 012 /address 03 /channel +3 2.5", Minimal()},
        {L"/port 12 /address 0x1F /channel 3 2.5",
         Minimal([](AoWriteSettings& s) { s.address = L"0x1F"; })},
        {L"/port 12 /address 3 /channel 3 2.5",
         Minimal([](AoWriteSettings& s) { s.address = L"3"; })},
        {L"/port 12 /address f7 /channel 3 2.5",
         Minimal([](AoWriteSettings& s) { s.address = L"f7"; })},
        {L"/port 12 /address 00000003 /channel 3 2.5",
         Minimal([](AoWriteSettings& s) { s.address = L"00000003"; })},
        {L"/port 3 /baud 9600 /parity e /stop 2 /address 03 /channel 7 /channels 8 /interval 500 "
         L"/quiet 1",
         Minimal([](AoWriteSettings& s) {
             s.port = 3;
             s.baudRate = 9600;
             s.parity = 'E';
             s.stopBits = '2';
             s.channel = 7;
             s.totalChannels = 8;
             s.intervalMs = 500;
             s.quiet = true;
             s.values = {1.0f};
         })},
        {L"/port 12 /address 03 /channel 3 /parity O /interval 3600000 /baud 110 2.5",
         Minimal([](AoWriteSettings& s) {
             s.parity = 'O';
             s.intervalMs = 3600000;
             s.baudRate = 110;
         })},
        // Values as the dialog's value field reads them, negative ones included.
        {L"/port 12 /address 03 /channel 3 0 -1.25 1e3 +.5 -.5 3.", Minimal([](AoWriteSettings& s) {
             s.values = {0.0f, -1.25f, 1000.0f, 0.5f, -0.5f, 3.0f};
         })},
        {L"/port 12 /address 03 /channel 0 /channels 1 1e39", Minimal([](AoWriteSettings& s) {
             s.channel = 0;
             s.totalChannels = 1;
             s.values = {FLT_MAX};
         })},
        {L"/port 12 /address 03 /channel 3 -", Minimal([](AoWriteSettings& s) {
             s.values.clear();
             s.fromStandardInput = true;
         })},
    };
    for (const AcceptedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line);
        const CommandLine line = Read(c.line);
        ASSERT_EQ(line.kind, CommandLineKind::Write)
            << "refused: " << testing::PrintToString(line.refusal.subject) << " "
            << static_cast<int>(line.refusal.reason);
        EXPECT_TRUE(line.settings == c.settings);
    }
}

TEST(CommandLine, HelpInAnyFormBeforeAnyFault) {
    for (const wchar_t* line : {L"/?", L"-?", L"/help", L"-h", L"--help", L"/HELP", L"-H",
                                L"/port 12 /?", L"/port 12 /address 03 /channel 3 2.5 --help"}) {
        SCOPED_TRACE(testing::Message() << line);
        EXPECT_EQ(Read(line).kind, CommandLineKind::Help);
    }
}

struct RefusedCase {
    std::vector<std::wstring> words;
    TextRefusal reason;
    const wchar_t* subject;
    const wchar_t* text; // nullptr where no text is shown
};

std::vector<std::wstring> With(std::wstring_view options, std::wstring_view values = L"2.5") {
    std::vector<std::wstring> words = Split(options);
    for (std::wstring& value : Split(values))
        words.push_back(value);
    return words;
}

TEST(CommandLine, RefusesTheFirstTextItCannotRead) {
    const std::wstring base = L"/port 12 /address 03 /channel 3 ";
    const std::wstring tooLong(32, L'1');
    const RefusedCase cases[] = {
        {{}, TextRefusal::Required, L"/port", nullptr},
        {With(L"/address 03 /channel 3"), TextRefusal::Required, L"/port", nullptr},
        {With(L"/port 12 /channel 3"), TextRefusal::Required, L"/address", nullptr},
        {With(L"/port 12 /address 03"), TextRefusal::Required, L"/channel", nullptr},
        {With(base, L""), TextRefusal::NoValues, L"", nullptr},
        // The port: a number of 1 or more, or COM and one.
        {With(L"/port 0 /address 03 /channel 3"), TextRefusal::NoSuchPort, L"/port", L"0"},
        {With(L"/port COM0 /address 03 /channel 3"), TextRefusal::NoSuchPort, L"/port", L"COM0"},
        {With(L"/port COM /address 03 /channel 3"), TextRefusal::NoSuchPort, L"/port", L"COM"},
        {With(L"/port COMX /address 03 /channel 3"), TextRefusal::NoSuchPort, L"/port", L"COMX"},
        {With(L"/port -3 /address 03 /channel 3"), TextRefusal::NoSuchPort, L"/port", L"-3"},
        {With(L"/port 3000000000 /address 03 /channel 3"), TextRefusal::NoSuchPort, L"/port",
         L"3000000000"},
        // The address: hexadecimal only, and exactly a module 01 to F7.
        {With(L"/port 12 /address 1G /channel 3"), TextRefusal::NotHexadecimal, L"/address", L"1G"},
        {With(L"/port 12 /address zz /channel 3"), TextRefusal::NotHexadecimal, L"/address", L"zz"},
        {With(L"/port 12 /address 0x /channel 3"), TextRefusal::NotHexadecimal, L"/address", L"0x"},
        {With(L"/port 12 /address -3 /channel 3"), TextRefusal::NotHexadecimal, L"/address", L"-3"},
        {With(L"/port 12 /address 123456789 /channel 3"), TextRefusal::NotHexadecimal, L"/address",
         L"123456789"},
        {With(L"/port 12 /address: /channel 3"), TextRefusal::NotHexadecimal, L"/address", L""},
        {With(L"/port 12 /address 0 /channel 3"), TextRefusal::NoSuchModule, L"/address", L"0"},
        {With(L"/port 12 /address F8 /channel 3"), TextRefusal::NoSuchModule, L"/address", L"F8"},
        {With(L"/port 12 /address 12345 /channel 3"), TextRefusal::NoSuchModule, L"/address",
         L"12345"},
        {With(L"/port 12 /address 10003 /channel 3"), TextRefusal::NoSuchModule, L"/address",
         L"10003"},
        // The other settings, by the dialog's rules and the library's bounds.
        {With(base + L"/baud x"), TextRefusal::NotPositiveInteger, L"/baud", L"x"},
        {With(base + L"/baud -9600"), TextRefusal::NotPositiveInteger, L"/baud", L"-9600"},
        {With(base + L"/baud 109"), TextRefusal::BaudBelowLowest, L"/baud", L"109"},
        {With(base + L"/channels 0"), TextRefusal::NoChannels, L"/channels", L"0"},
        {With(base + L"/channels 32768"), TextRefusal::NotInteger, L"/channels", L"32768"},
        {With(L"/port 12 /address 03 /channel x"), TextRefusal::NotInteger, L"/channel", L"x"},
        {With(L"/port 12 /address 03 /channel 4"), TextRefusal::ChannelOutside, L"/channel", L"4"},
        {With(L"/port 12 /address 03 /channel -1"), TextRefusal::ChannelOutside, L"/channel",
         L"-1"},
        {With(L"/port 12 /address 03 /channel 7 /channels 7"), TextRefusal::ChannelOutside,
         L"/channel", L"7"},
        {With(base + L"/parity X"), TextRefusal::NotParity, L"/parity", L"X"},
        {With(base + L"/parity NE"), TextRefusal::NotParity, L"/parity", L"NE"},
        {With(base + L"/stop 3"), TextRefusal::NotStopBits, L"/stop", L"3"},
        {With(base + L"/stop 1.5"), TextRefusal::NotStopBits, L"/stop", L"1.5"},
        {With(base + L"/interval 3600001"), TextRefusal::IntervalTooLong, L"/interval", L"3600001"},
        {With(base + L"/interval -5"), TextRefusal::NotPositiveInteger, L"/interval", L"-5"},
        {With(base + L"/baud " + tooLong), TextRefusal::TooLong, L"/baud", tooLong.c_str()},
        // The options' own form.
        {With(base + L"/bogus 1"), TextRefusal::NoSuchOption, L"", L"/bogus"},
        {With(base + L"/chan 1"), TextRefusal::NoSuchOption, L"", L"/chan"},
        {With(base + L"--"), TextRefusal::NoSuchOption, L"", L"--"},
        {With(base + L"/"), TextRefusal::NoSuchOption, L"", L"/"},
        {With(base + L"/baud", L""), TextRefusal::NoOptionValue, L"/baud", nullptr},
        {With(base + L"/port 13"), TextRefusal::GivenTwice, L"/port", nullptr},
        {With(base + L"/quiet /quiet"), TextRefusal::GivenTwice, L"/quiet", nullptr},
        {With(base + L"/quiet:yes"), TextRefusal::TakesNoValue, L"/quiet", nullptr},
        {With(base, L"2.5 /quiet"), TextRefusal::OptionAfterValue, L"", L"/quiet"},
        // The values: each by the number rule; "-" alone.
        {With(base, L"2.5 x"), TextRefusal::NotNumber, L"value 2", L"x"},
        {With(base, L"1,5"), TextRefusal::NotNumber, L"value 1", L"1,5"},
        {With(base, L"-0"), TextRefusal::NotNumber, L"value 1", L"-0"},
        {With(base, tooLong), TextRefusal::TooLong, L"value 1", tooLong.c_str()},
        {With(base, L"1 -"), TextRefusal::DashNotAlone, L"", L"-"},
        {With(base, L"- 1"), TextRefusal::DashNotAlone, L"", L"-"},
        {With(base, L"- -"), TextRefusal::DashNotAlone, L"", L"-"},
    };
    for (const RefusedCase& c : cases) {
        std::wstring joined;
        for (const std::wstring& word : c.words)
            joined += word + L' ';
        SCOPED_TRACE(testing::Message() << joined);
        const CommandLine line = Read(c.words);
        ASSERT_EQ(line.kind, CommandLineKind::Refused);
        EXPECT_EQ(static_cast<int>(line.refusal.reason), static_cast<int>(c.reason));
        EXPECT_EQ(line.refusal.subject, c.subject);
        EXPECT_EQ(line.refusal.quoted, c.text != nullptr);
        if (c.text != nullptr) {
            EXPECT_EQ(line.refusal.text, c.text);
        }
    }
}

} // namespace
