// Tests of the exact decimal conversions: known hard cases of rounding (ties, the edges of the
// double and float ranges, denormals) everywhere, and natively a sweep against glibc's
// snprintf "%.6g" and strtod, which are exact.
#include "exact_decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

TEST(FormatFloatG6, RoundsHalfToEvenAndPicksTheForm) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {1234565.0f, "1.23456e+06"}, // an exact tie goes to the even digit
        {1234575.0f, "1.23458e+06"},
        {1234565.5f, "1.23457e+06"}, // just above the tie
        {999999.0f, "999999"},
        {999999.5f, "1e+06"}, // the carry raises the exponent and the form
        {0.0001f, "0.0001"},  // 0.000100000005 still has exponent -4
        {0.000099999f, "9.9999e-05"},
        {0.5f, "0.5"},
        {1.0f, "1"},
        {16777216.0f, "1.67772e+07"},
        {FLT_MIN, "1.17549e-38"},
        {std::bit_cast<float>(0x00000001u), "1.4013e-45"}, // the smallest denormal
        {std::bit_cast<float>(0x007FFFFFu), "1.17549e-38"},
        {-FLT_MAX, "-3.40282e+38"},
        {-0.0f, "-0"},
        {INFINITY, "inf"},
        {-INFINITY, "-inf"},
        {std::bit_cast<float>(0x7FC00000u), "nan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloatG6(c.value), c.text) << std::bit_cast<std::uint32_t>(c.value);
}

std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

TEST(DecimalToDouble, RoundsToNearestEven) {
    const struct {
        const char* digits;
        long exponent;
        std::uint64_t bits;
    } cases[] = {
        {"0", 0, 0},
        {"000", 5, 0},
        {"1", 0, 0x3FF0000000000000},
        {"25", -1, 0x4004000000000000},
        {"1", -1, 0x3FB999999999999A},
        {"9007199254740993", 0, 0x4340000000000000}, // 2^53 + 1: a tie, down to even
        {"9007199254740995", 0, 0x4340000000000002}, // 2^53 + 3: a tie, up to even
        {"900719925474099300000000000001", -14, 0x4340000000000001}, // just above the tie
        {"17976931348623157", 292, 0x7FEFFFFFFFFFFFFF},              // DBL_MAX
        {"17976931348623158", 292, 0x7FEFFFFFFFFFFFFF},
        {"17976931348623159", 292, 0x7FF0000000000000}, // rounds past DBL_MAX
        {"1", 309, 0x7FF0000000000000},
        {"22250738585072014", -324, 0x0010000000000000}, // DBL_MIN
        {"22250738585072011", -324, 0x000FFFFFFFFFFFFF}, // the largest denormal
        {"49406564584124654", -340, 0x0000000000000001}, // the smallest denormal
        {"24703282292062328", -340, 0x0000000000000001}, // just above half of it
        {"24703282292062327", -340, 0},                  // just below: 0
        {"1", -400, 0},
        {"3402823466385288598117041834845169", 5, 0x47EFFFFFE0000000}, // FLT_MAX's bound
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bits(DecimalToDouble(c.digits, c.exponent)), c.bits)
            << c.digits << "e" << c.exponent;
}

#ifdef __GLIBC__
TEST(FormatFloatG6, MatchesPrintfOverTheFloats) {
    char expected[32];
    // Every 40009th bit pattern, both signs, every exponent.
    for (std::uint64_t bits = 0; bits < 0x100000000u; bits += 40009) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        if (std::isnan(value))
            continue;
        std::snprintf(expected, sizeof expected, "%.6g", static_cast<double>(value));
        ASSERT_EQ(FormatFloatG6(value), expected) << "bits " << bits;
    }
}

TEST(DecimalToDouble, MatchesStrtod) {
    std::uint64_t state = 0x243F6A8885A308D3u; // a fixed sequence, so a failure repeats
    auto next = [&state] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<std::uint32_t>(state >> 33);
    };
    for (int i = 0; i < 50000; ++i) {
        std::string digits(1 + next() % 30, '0');
        for (char& d : digits)
            d = static_cast<char>('0' + next() % 10);
        // Mostly near the double's range edges and the float's, sometimes anywhere.
        const long spans[] = {-360, -330, -60, -50, 0, 30, 270, 300};
        const long exponent = spans[next() % 8] + static_cast<long>(next() % 40);
        const std::string text = digits + "e" + std::to_string(exponent);
        const double expected = std::strtod(text.c_str(), nullptr);
        ASSERT_EQ(Bits(DecimalToDouble(digits, exponent)), Bits(expected)) << text;
    }
}
#endif

} // namespace
