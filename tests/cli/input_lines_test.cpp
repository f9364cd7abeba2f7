// Tests of aowrite's standard input: lines cut as the bytes come (LF or CR LF, a byte order
// mark skipped), blank lines skipped, each value read by the number rule, bad lines refused.
#include "input_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What one line came to: its number and value, or its number and the reason it was refused.
struct Outcome {
    std::size_t number;
    bool refused;
    float value;
    TextRefusal reason;

    bool operator==(const Outcome&) const = default;
};

Outcome Value(std::size_t number, float value) {
    return {number, false, value, TextRefusal::NotNumber};
}
Outcome Refusal(std::size_t number, TextRefusal reason) {
    return {number, true, 0.0f, reason};
}

// The lines read from bytes handed over in pieces of `piece` bytes, up to the first refusal.
std::vector<Outcome> ReadAll(const std::string& bytes, std::size_t piece) {
    InputLines lines;
    std::vector<Outcome> outcomes;
    InputLine line;
    for (std::size_t at = 0;; at += piece) {
        const bool ended = at >= bytes.size();
        if (!ended)
            lines.Append(std::string_view(bytes).substr(at, piece));
        while (lines.Next(line, ended)) {
            if (line.kind == InputLine::Kind::Blank)
                continue;
            outcomes.push_back(line.kind == InputLine::Kind::Value
                                   ? Value(line.number, line.value)
                                   : Refusal(line.number, line.reason));
            if (line.kind == InputLine::Kind::Refused)
                return outcomes;
        }
        if (ended)
            return outcomes;
    }
}

struct StreamCase {
    const char* name;
    std::string bytes;
    std::vector<Outcome> outcomes;
};

TEST(InputLines, ReadsEachLineAsItComes) {
    const std::string longest(kLongestInputLine, ' ');
    const StreamCase cases[] = {
        {"LF", "1\n2.5\n-3\n", {Value(1, 1), Value(2, 2.5f), Value(3, -3)}},
        {"CR LF", "1\r\n2.5\r\n", {Value(1, 1), Value(2, 2.5f)}},
        {"no line end at the end", "1\n2", {Value(1, 1), Value(2, 2)}},
        {"blank lines skipped, counted", "\n  \n\t\r\n7\n\n", {Value(4, 7)}},
        {"blanks around a value", " \t5 \r\n", {Value(1, 5)}},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "4\n",
         {Value(1, 4)}},
        {"a second mark is no mark",
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "4\n",
         {Refusal(1, TextRefusal::NotNumber)}},
        {"nothing", "", {}},
        {"a mark alone", "\xEF\xBB\xBF", {}},
        {"the longest blank line", longest + "\r\n1\n", {Value(2, 1)}},
        {"stops at the first refusal",
         "1\nabc\n2\n",
         {Value(1, 1), Refusal(2, TextRefusal::NotNumber)}},
        {"a number and more", "1 2\n", {Refusal(1, TextRefusal::NotNumber)}},
        {"a lone CR ends no line", "1\r2\n", {Refusal(1, TextRefusal::NotNumber)}},
        {"longer than a field", std::string(32, '1') + "\n", {Refusal(1, TextRefusal::TooLong)}},
        {"longer than a line",
         "1\n" + longest + " \n2\n",
         {Value(1, 1), Refusal(2, TextRefusal::LineTooLong)}},
        {"longer than a line, without its end",
         longest + "   ",
         {Refusal(1, TextRefusal::LineTooLong)}},
        {"NUL", std::string("1\0\n", 3), {Refusal(1, TextRefusal::LineHasNul)}},
        {"Latin-1, not UTF-8", "\xE9\n", {Refusal(1, TextRefusal::LineNotUtf8)}},
        {"overlong NUL", "\xC0\x80\n", {Refusal(1, TextRefusal::LineNotUtf8)}},
        {"overlong U+07FF in three bytes",
         "\xE0\x9F\xBF\n",
         {Refusal(1, TextRefusal::LineNotUtf8)}},
        {"overlong U+FFFF in four bytes",
         "\xF0\x8F\xBF\xBF\n",
         {Refusal(1, TextRefusal::LineNotUtf8)}},
        {"surrogate", "\xED\xA0\x80\n", {Refusal(1, TextRefusal::LineNotUtf8)}},
        {"above U+10FFFF", "\xF4\x90\x80\x80\n", {Refusal(1, TextRefusal::LineNotUtf8)}},
        {"cut off", "1\xE2\x82\n", {Refusal(1, TextRefusal::LineNotUtf8)}},
        {"UTF-8, not a number",
         "\xE2\x82\xAC"
         "1\n",
         {Refusal(1, TextRefusal::NotNumber)}},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole, a byte at a time, and in pieces that cut lines and marks apart.
        for (std::size_t piece : {std::size_t{4096}, std::size_t{1}, std::size_t{2}}) {
            SCOPED_TRACE(testing::Message() << "pieces of " << piece);
            EXPECT_EQ(ReadAll(c.bytes, piece), c.outcomes);
        }
    }
}

TEST(InputLines, RefusesALongLineBeforeItsEndComes) {
    InputLines lines;
    InputLine line;
    lines.Append(std::string(kLongestInputLine + 1, '1'));
    EXPECT_FALSE(lines.Next(line, false)) << "a CR LF may still end it within the longest";
    lines.Append("1");
    ASSERT_TRUE(lines.Next(line, false));
    EXPECT_EQ(line.kind, InputLine::Kind::Refused);
    EXPECT_EQ(static_cast<int>(line.reason), static_cast<int>(TextRefusal::LineTooLong));
}

TEST(InputLines, ShowsTheTextOfAReadableLineOnly) {
    const InputLine number = ReadInputLine("x\xC3\xA9", 3);
    EXPECT_TRUE(number.quoted);
    EXPECT_EQ(number.text, L"x\u00E9");
    EXPECT_EQ(number.number, 3u);
    for (const std::string& bytes :
         {std::string("\xFF"), std::string("a\0b", 3), std::string(kLongestInputLine + 1, 'x')}) {
        const InputLine line = ReadInputLine(bytes, 1);
        EXPECT_EQ(line.kind, InputLine::Kind::Refused);
        EXPECT_FALSE(line.quoted);
    }
}

struct Utf8Case {
    const char* bytes;
    const wchar_t* text;
};

TEST(Utf8, DecodesAndEncodesEveryLength) {
    const Utf8Case cases[] = {
        {"", L""},
        {"2.5", L"2.5"},
        {"\xC3\xA9", L"\u00E9"},
        {"\xE2\x82\xAC", L"\u20AC"},
        {"\xEF\xBF\xBF", L"\uFFFF"},
        {"\xF0\x9F\x98\x80", L"\U0001F600"},
        {"\xF4\x8F\xBF\xBF", L"\U0010FFFF"},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::wstring text;
        ASSERT_TRUE(DecodeUtf8(c.bytes, text));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(EncodeUtf8(text), c.bytes);
    }
    // A lone surrogate (a wide text can hold one) is written as U+FFFD.
    EXPECT_EQ(EncodeUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
}

} // namespace
