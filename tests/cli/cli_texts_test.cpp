// Tests of what aowrite prints: the written line, the failure lines in the words of the one
// table, and a reason of its own for each last error that remoteio.h lists for a refused open.
#include "cli_texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace {

struct HeaderOpenError {
    std::string_view name;
    unsigned long number;
};

// Every last error of a refused uart_Open that control/remoteio.h lists, read at build time.
constexpr HeaderOpenError kHeaderOpenErrors[] = {
#include "remoteio_open_errors.inc"
};

AoWriteSettings Settings(int port, const wchar_t* address, std::int16_t channel) {
    AoWriteSettings settings;
    settings.port = port;
    settings.address = address;
    settings.channel = channel;
    settings.totalChannels = 8;
    return settings;
}

struct WrittenCase {
    AoWriteSettings settings;
    float value;
    const wchar_t* line;
};

TEST(AoWriteTexts, WrittenLineShowsTheModuleAndValueAsTheDialogDoes) {
    const WrittenCase cases[] = {
        {Settings(12, L"03", 3), 2.5f, L"COM12 module 03 channel 3: 2.5 written"},
        {Settings(3, L"0x1f", 0), -0.1f, L"COM3 module 1F channel 0: -0.1 written"},
        {Settings(1, L"f7", 7), 1234567.0f, L"COM1 module F7 channel 7: 1.23457e+06 written"},
        {Settings(256, L"1", 5), 0.0f, L"COM256 module 01 channel 5: 0 written"},
    };
    for (const WrittenCase& c : cases)
        EXPECT_EQ(WrittenLine(c.settings, c.value), c.line);
}

TEST(AoWriteTexts, FailureLinesNameWhatWasRefusedAndWhy) {
    EXPECT_EQ(CommandLineFailure({L"/channel", L"x", true, TextRefusal::NotInteger}),
              L"aowrite: /channel \"x\": not an integer. Try \"aowrite /?\".");
    EXPECT_EQ(CommandLineFailure({L"/port", L"", false, TextRefusal::Required}),
              L"aowrite: /port: required, and not given. Try \"aowrite /?\".");
    EXPECT_EQ(CommandLineFailure({L"", L"/bogus", true, TextRefusal::NoSuchOption}),
              L"aowrite: \"/bogus\": no such option. Try \"aowrite /?\".");
    EXPECT_EQ(CommandLineFailure({L"", L"", false, TextRefusal::NoValues}),
              L"aowrite: " + RefusalWords(TextRefusal::NoValues) + L". Try \"aowrite /?\".");

    InputLine line = ReadInputLine("abc", 5);
    EXPECT_EQ(InputLineFailure(line), L"aowrite: line 5 of standard input \"abc\": not a number.");
    line = ReadInputLine("\xFF", 2);
    EXPECT_EQ(InputLineFailure(line), L"aowrite: line 2 of standard input: not UTF-8 text.");

    EXPECT_EQ(OpenFailure(12, 5), L"aowrite: Open Com Error: COM12 did not open: " +
                                      OpenErrorWords(5) + L" (last error 5).");
    AoWriteSettings settings = Settings(12, L"03", 3);
    settings.totalChannels = 4;
    const WriteSettings dialog{12, L"03", 115200, 4, 3, 2.5f};
    EXPECT_EQ(WriteFailure(settings, 2.5f, RIO_ERR_NO_REPLY),
              L"aowrite: " + WriteAoErrorText(RIO_ERR_NO_REPLY, dialog));
}

TEST(AoWriteTexts, EveryRefusalHasWordsOfItsOwn) {
    std::set<std::wstring> seen;
    for (int i = 0; i <= static_cast<int>(TextRefusal::LineNotUtf8); ++i) {
        const std::wstring words = RefusalWords(static_cast<TextRefusal>(i));
        EXPECT_FALSE(words.empty()) << i;
        EXPECT_TRUE(seen.insert(words).second) << "the same words as another refusal: " << i;
    }
}

TEST(OpenErrorWords, EveryLastErrorOfTheHeaderHasWordsOfItsOwn) {
    ASSERT_GT(std::size(kHeaderOpenErrors), 2u);
    const std::wstring other = OpenErrorWords(0);
    std::set<std::wstring> seen{other};
    for (const HeaderOpenError& e : kHeaderOpenErrors) {
        SCOPED_TRACE(testing::Message() << e.name << " (" << e.number << ")");
        EXPECT_TRUE(seen.insert(OpenErrorWords(e.number)).second)
            << "the same words as another last error, or the words for any other";
    }
    // Any other code the system passes through gets the same general words.
    for (unsigned long number : {3ul, 32ul, 1167ul, 0xFFFFFFFFul})
        EXPECT_EQ(OpenErrorWords(number), other) << number;
}

} // namespace
