// Tests of the output settings' text rules: writing values as field texts and reading field
// texts by the integer rule and the number rule.
#include "message_ids.h"
#include "text_rules.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace {

// The refusal of an accepted text. Each table row names either this or a message id, so accepted
// and refused texts go through the same two comparisons, of refusal and of value.
constexpr unsigned kAccepted = 0;

// One text with the refusal and the value expected for it. A refused row holds 0 as its value,
// because the loop compares the value after a refusal too.
struct ShortCase {
    const wchar_t* text;
    unsigned refusal;
    std::int16_t value;
};

// A number out of range is refused here, not clamped: 32767 passes and 32768 does not. Zero has a
// rule of its own: "0" and "00" are accepted, but a sign before zero refuses the text, although
// "+5" and "-5" pass.
TEST(ReadShort, IntegerRule) {
    // The large numbers catch a reader that narrows too early. 65535 cut to 16 bits would be -1
    // and look valid, 99999999999 is wider than 32 bits, and the row of 26 nines is wider than 64.
    const ShortCase cases[] = {
        {L"0", kAccepted, 0},
        {L"00", kAccepted, 0},
        {L" 0 ", kAccepted, 0},
        {L"\t7\t", kAccepted, 7},
        {L"-5", kAccepted, -5},
        {L"+5", kAccepted, 5},
        {L" 12 ", kAccepted, 12},
        {L"007", kAccepted, 7},
        {L"32767", kAccepted, 32767},
        {L"-32768", kAccepted, -32768},
        {L"", AFX_IDP_PARSE_INT, 0},
        {L"   ", AFX_IDP_PARSE_INT, 0},
        {L"+0", AFX_IDP_PARSE_INT, 0},
        {L"-0", AFX_IDP_PARSE_INT, 0},
        {L"+", AFX_IDP_PARSE_INT, 0},
        {L"-", AFX_IDP_PARSE_INT, 0},
        {L"- 5", AFX_IDP_PARSE_INT, 0},
        {L"32768", AFX_IDP_PARSE_INT, 0},
        {L"65535", AFX_IDP_PARSE_INT, 0},
        {L"-32769", AFX_IDP_PARSE_INT, 0},
        {L"99999999999", AFX_IDP_PARSE_INT, 0},
        {L"99999999999999999999999999", AFX_IDP_PARSE_INT, 0},
        {L"12 3", AFX_IDP_PARSE_INT, 0},
        {L"12abc", AFX_IDP_PARSE_INT, 0},
        {L"abc", AFX_IDP_PARSE_INT, 0},
        {L"0x10", AFX_IDP_PARSE_INT, 0},
        {L"1.0", AFX_IDP_PARSE_INT, 0},
        {L"115,200", AFX_IDP_PARSE_INT, 0},
        {L"\n5", AFX_IDP_PARSE_INT, 0}, // only spaces and tabs are blanks
        {L"5\r", AFX_IDP_PARSE_INT, 0},
        {L"\x0663", AFX_IDP_PARSE_INT, 0}, // ARABIC-INDIC DIGIT THREE is no digit here
        {L"\xFF15", AFX_IDP_PARSE_INT, 0}, // FULLWIDTH DIGIT FIVE neither
    };
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "text \"" << std::wstring(c.text) << "\"");
        const Reading<std::int16_t> r = ReadShort(c.text);
        EXPECT_EQ(r.refusal, c.refusal);
        EXPECT_EQ(r.value, c.value); // a refusal carries no value
    }
}

// Like ShortCase, for the unsigned 32-bit reader; a refused row again expects 0.
struct DwordCase {
    const wchar_t* text;
    unsigned refusal;
    std::uint32_t value;
};

// ReadDword parts from ReadShort in two ways. Digits beyond the range are accepted and give the
// largest value, so 4294967296 reads as 4294967295 and does not wrap to 0. A minus sign is refused
// whatever follows it, with the message for unsigned numbers.
TEST(ReadDword, IntegerRule) {
    // 3000000000 lies above the signed 32-bit maximum of 2147483647, so it shows that the value
    // never passes through a signed int on its way.
    const DwordCase cases[] = {
        {L"115200", kAccepted, 115200},
        {L"0", kAccepted, 0},
        {L"00", kAccepted, 0},
        {L" 0 ", kAccepted, 0},
        {L"+5", kAccepted, 5},
        {L"4294967295", kAccepted, 4294967295u},
        {L"4294967296", kAccepted, 4294967295u},
        {L"99999999999999999999999999999", kAccepted, 4294967295u},
        {L"3000000000", kAccepted, 3000000000u},
        {L"-5", AFX_IDP_PARSE_UINT, 0},
        {L" -5", AFX_IDP_PARSE_UINT, 0},
        {L"-0", AFX_IDP_PARSE_UINT, 0},
        {L"+0", AFX_IDP_PARSE_UINT, 0},
        {L"", AFX_IDP_PARSE_UINT, 0},
        {L"\t", AFX_IDP_PARSE_UINT, 0},
        {L"abc", AFX_IDP_PARSE_UINT, 0},
        {L"115,200", AFX_IDP_PARSE_UINT, 0},
        {L"1e5", AFX_IDP_PARSE_UINT, 0},
    };
    for (const DwordCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "text \"" << std::wstring(c.text) << "\"");
        const Reading<std::uint32_t> r = ReadDword(c.text);
        EXPECT_EQ(r.refusal, c.refusal);
        EXPECT_EQ(r.value, c.value); // a refusal carries no value
    }
}

// The limit counts characters, blanks included, and holds for all three readers. The two texts
// differ by one blank, which puts the 'x' just outside or just inside the part that is read.
TEST(ReadIntegers, OnlyTheFirst31CharactersAreRead) {
    // One digit and 30 blanks fill the 31 characters, and trailing blanks are allowed, so the text
    // reads as a plain 7.
    const std::wstring seven = L"7" + std::wstring(30, L' ') + L"x"; // 'x' is the 32nd
    EXPECT_EQ(ReadShort(seven).value, 7);
    EXPECT_TRUE(ReadShort(seven).accepted());
    EXPECT_TRUE(ReadDword(seven).accepted());
    EXPECT_TRUE(ReadFloat(seven).accepted());
    // With 29 blanks the 'x' is read, and each reader refuses the text with its own message id.
    const std::wstring late = L"7" + std::wstring(29, L' ') + L"x"; // 'x' is the 31st
    EXPECT_EQ(ReadShort(late).refusal, AFX_IDP_PARSE_INT);
    EXPECT_EQ(ReadDword(late).refusal, AFX_IDP_PARSE_UINT);
    EXPECT_EQ(ReadFloat(late).refusal, AFX_IDP_PARSE_REAL);
    // 40 digits: the first 31 are all that count, and they are out of range.
    EXPECT_EQ(ReadDword(std::wstring(40, L'9')).value, 4294967295u);
}

// What follows a NUL is ignored, even where it would refuse the text.
TEST(ReadIntegers, TextEndsAtAnEmbeddedNul) {
    // The length of 4 is given because a string built from the pointer alone would stop at the NUL
    // and lose the 'x'. The reader gets '1', '2', NUL, 'x' and must stop after 12.
    EXPECT_EQ(ReadShort(std::wstring(L"12\0x", 4)).value, 12);
    EXPECT_TRUE(ReadShort(std::wstring(L"12\0x", 4)).accepted());
    // The literal is in two pieces because "\012" in one piece would be a single octal escape, a
    // line feed. The three characters are NUL, '1', '2', so the text ends before its first digit
    // and is refused as empty.
    EXPECT_FALSE(ReadShort(std::wstring(L"\0"
                                        L"12",
                                        3))
                     .accepted());
}

struct FloatCase {
    const wchar_t* text;
    unsigned refusal;
    double value; // the float stored is the one nearest this
};

// Zero is judged on the double, before the narrowing to float. A text whose double is zero passes
// only if it begins with the digit 0 after its blanks: "0.0" and "0e5" pass, while ".0", "-0" and
// "1e-400" are refused. "1e-50" is a nonzero double, so it passes and becomes zero only as a
// float.
TEST(ReadFloat, NumberRule) {
    const FloatCase cases[] = {
        {L"0", kAccepted, 0},
        {L"00", kAccepted, 0},
        {L" 0 ", kAccepted, 0},
        {L"0.0", kAccepted, 0},
        {L"0.", kAccepted, 0},
        {L"0e5", kAccepted, 0},
        {L"1e3", kAccepted, 1000},
        {L"1E3", kAccepted, 1000},
        {L"1e+3", kAccepted, 1000},
        {L"25e-1", kAccepted, 2.5},
        {L".5", kAccepted, 0.5},
        {L"-.5", kAccepted, -0.5},
        {L"-2.5", kAccepted, -2.5},
        {L"+2.5", kAccepted, 2.5},
        {L"5.", kAccepted, 5},
        {L"\t3.25 \t", kAccepted, 3.25},
        {L"3.14159265", kAccepted, 3.14159265},
        {L"0.1", kAccepted, 0.1},
        {L"1e-50", kAccepted, 0}, // below the float range: nearest float is 0
        {L"-", AFX_IDP_PARSE_REAL, 0},
        {L"- 5", AFX_IDP_PARSE_REAL, 0}, // no blank between the sign and the digits
        {L"+ 2.5", AFX_IDP_PARSE_REAL, 0},
        {L"-0", AFX_IDP_PARSE_REAL, 0},
        {L"+0", AFX_IDP_PARSE_REAL, 0},
        {L".0", AFX_IDP_PARSE_REAL, 0},
        {L"-0.0", AFX_IDP_PARSE_REAL, 0},
        {L"", AFX_IDP_PARSE_REAL, 0},
        {L"  ", AFX_IDP_PARSE_REAL, 0},
        {L"1e", AFX_IDP_PARSE_REAL, 0},
        {L"1e+", AFX_IDP_PARSE_REAL, 0},
        {L"e3", AFX_IDP_PARSE_REAL, 0},
        {L".", AFX_IDP_PARSE_REAL, 0},
        {L"1,5", AFX_IDP_PARSE_REAL, 0},
        {L"1.2.3", AFX_IDP_PARSE_REAL, 0},
        {L"1e3.5", AFX_IDP_PARSE_REAL, 0},
        {L"abc", AFX_IDP_PARSE_REAL, 0},
        {L"1e-400", AFX_IDP_PARSE_REAL, 0}, // rounds to a double zero: the zero rule refuses
        // Decimal form only: no hexadecimal, infinity or not-a-number forms.
        {L"0x10", AFX_IDP_PARSE_REAL, 0},
        {L"0x1p3", AFX_IDP_PARSE_REAL, 0},
        {L"inf", AFX_IDP_PARSE_REAL, 0},
        {L"-infinity", AFX_IDP_PARSE_REAL, 0},
        {L"nan", AFX_IDP_PARSE_REAL, 0},
        {L"1d3", AFX_IDP_PARSE_REAL, 0},
        {L"\x0661", AFX_IDP_PARSE_REAL, 0},
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "text \"" << std::wstring(c.text) << "\"");
        const Reading<float> r = ReadFloat(c.text);
        EXPECT_EQ(r.refusal, c.refusal);
        // The cast makes the comparison exact: 0.1 as a double is not equal to the float nearest
        // to 0.1, so without it that row would fail.
        EXPECT_EQ(r.value, static_cast<float>(c.value));
    }
}

// The table above cannot see this, since -0.0f and 0.0f compare equal; signbit tells them apart.
TEST(ReadFloat, ZeroKeepsItsSign) {
    EXPECT_FALSE(std::signbit(ReadFloat(L"0").value));
    // The double -1e-50 is not zero, so the zero rule lets it pass, and the narrowing to float
    // leaves -0.0f.
    EXPECT_TRUE(std::signbit(ReadFloat(L"-1e-50").value));
}

// Too large a number is clamped, as in ReadDword, and never stored as infinity.
TEST(ReadFloat, BeyondTheFloatRangeStoresTheLargestFloatOfItsSign) {
    // The texts overflow at different stages: 1e39, 3.5e38 and 1e308 are finite doubles beyond the
    // float range, 1e400 is beyond the double range as well, and the exponent of the last does not
    // fit in 32 bits.
    const wchar_t* positive[] = {L"1e39", L"3.5e38", L"1e308", L"1e400", L"9e99999999999"};
    for (const wchar_t* text : positive) {
        SCOPED_TRACE(testing::Message() << "text \"" << std::wstring(text) << "\"");
        EXPECT_TRUE(ReadFloat(text).accepted());
        EXPECT_EQ(ReadFloat(text).value, FLT_MAX);
        EXPECT_EQ(ReadFloat(L"-" + std::wstring(text)).value, -FLT_MAX);
    }
    EXPECT_EQ(ReadFloat(L"3.4028234e38").value, FLT_MAX); // FLT_MAX itself, rounded
}

struct FormatCase {
    float value;
    const wchar_t* text;
};

// Trailing zeros are dropped, and the exponent form starts below 0.0001 and from 1e+06 on. The
// choice follows the rounding: 999999.5 rounds to 1000000, which has seven digits, and is written
// as 1e+06.
TEST(FormatFloat, SixSignificantDigits) {
    const FormatCase cases[] = {
        {0.0f, L"0"},
        {2.5f, L"2.5"},
        {3.14159265f, L"3.14159"},
        {0.1f, L"0.1"},
        {100000.0f, L"100000"},
        {0.0001f, L"0.0001"},
        {1234567.0f, L"1.23457e+06"},
        {999999.5f, L"1e+06"},
        {0.00001f, L"1e-05"},
        {-2.5f, L"-2.5"},
        {-0.0f, L"-0"},
        {FLT_MAX, L"3.40282e+38"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatFloat(c.value), c.text) << "value " << c.value;
}

// No thousands separators are written, since both integer readers refuse "115,200". The top of the
// unsigned range must not come out as -1.
TEST(FormatIntegers, PlainDecimal) {
    EXPECT_EQ(FormatShort(4), L"4");
    EXPECT_EQ(FormatShort(-5), L"-5");
    EXPECT_EQ(FormatShort(0), L"0");
    EXPECT_EQ(FormatShort(-32768), L"-32768");
    EXPECT_EQ(FormatDword(115200), L"115200");
    EXPECT_EQ(FormatDword(4294967295u), L"4294967295");
    EXPECT_EQ(FormatDword(0), L"0");
}

// This ties the writers to the readers: a field filled by Format must be accepted unchanged by the
// matching Read.
TEST(TextRules, WrittenTextsReadBackToTheSameValue) {
    for (int v : {-32768, -1, 0, 1, 4, 32767})
        EXPECT_EQ(ReadShort(FormatShort(static_cast<std::int16_t>(v))).value, v);
    for (std::uint32_t v : {0u, 1u, 115200u, 4294967295u})
        EXPECT_EQ(ReadDword(FormatDword(v)).value, v);
    // These floats survive six significant digits. 1234567.0f would not: it is written as
    // 1.23457e+06 and reads back as 1234570. Negative zero is left out because its text "-0" is
    // refused.
    for (float v : {0.0f, 2.5f, -7.25f, 1e-7f, 123456.0f})
        EXPECT_EQ(ReadFloat(FormatFloat(v)).value, v);
}

} // namespace
