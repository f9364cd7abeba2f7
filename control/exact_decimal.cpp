// Exact decimal conversions over a small big integer: all digits of a float's value, then
// rounded to 6; and a decimal number divided out to 57 bits plus a sticky bit, then rounded to
// a double. A float's value needs at most 370 bits, a decimal of 40 digits about 1250.
#include "exact_decimal.h"

#include "big_integer.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace {

constexpr int kSignificantDigits = 6;

// Every decimal digit of n, most significant first ("0" for 0).
std::string DecimalDigits(BigInteger n) {
    std::string reversed;
    do {
        std::uint32_t chunk = n.DivideSmall(1000000000u);
        for (int i = 0; i < 9; ++i) {
            reversed += static_cast<char>('0' + chunk % 10);
            chunk /= 10;
        }
    } while (!n.IsZero());
    while (reversed.size() > 1 && reversed.back() == '0')
        reversed.pop_back();
    return std::string(reversed.rbegin(), reversed.rend());
}

// Rounds digits (no leading zero) to kSignificantDigits, half to even; a carry out of the top
// digit raises exponent, the decimal exponent of the first digit.
std::string RoundToSignificant(std::string digits, int& exponent) {
    if (digits.size() <= kSignificantDigits)
        return digits + std::string(kSignificantDigits - digits.size(), '0');
    const std::string rest = digits.substr(kSignificantDigits);
    digits.resize(kSignificantDigits);
    const bool beyondHalf = rest.find_first_not_of('0', 1) != std::string::npos;
    const bool up = rest[0] > '5' || (rest[0] == '5' && (beyondHalf || (digits.back() - '0') % 2));
    if (up) {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0) {
            digits[0] = '1'; // all nines became "100000"
            ++exponent;
        } else {
            ++digits[i - 1];
        }
    }
    return digits;
}

void DropTrailingZeros(std::string& text) {
    if (text.find('.') == std::string::npos)
        return;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
}

} // namespace

std::string FormatFloatG6(float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const char* const sign = (bits >> 31) ? "-" : "";
    const std::uint32_t biased = bits >> 23 & 0xFF;
    const std::uint32_t fraction = bits & 0x7FFFFF;
    if (biased == 0xFF)
        return std::string(sign).append(fraction != 0 ? "nan" : "inf");
    if (biased == 0 && fraction == 0)
        return std::string(sign).append("0");

    // value = mantissa x 2^binaryExponent, exactly.
    const std::uint32_t mantissa = biased == 0 ? fraction : fraction | 0x800000;
    const int binaryExponent = (biased == 0 ? 1 : static_cast<int>(biased)) - 150;
    BigInteger n(mantissa);
    int decimalExponent = 0; // value = n x 10^decimalExponent
    if (binaryExponent >= 0) {
        n.ShiftLeft(static_cast<std::size_t>(binaryExponent));
    } else {
        n.MultiplyByPowerOf(5, static_cast<unsigned>(-binaryExponent));
        decimalExponent = binaryExponent;
    }
    const std::string all = DecimalDigits(n);
    int exponent = static_cast<int>(all.size()) - 1 + decimalExponent;
    const std::string digits = RoundToSignificant(all, exponent);

    std::string text = sign;
    if (exponent >= -4 && exponent < kSignificantDigits) {
        if (exponent < 0) {
            text.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
        } else {
            const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
            text.append(digits, 0, whole).append(1, '.').append(digits, whole);
        }
        DropTrailingZeros(text);
        return text;
    }
    text.append(digits, 0, 1).append(1, '.').append(digits, 1);
    DropTrailingZeros(text);
    const int magnitude = exponent < 0 ? -exponent : exponent;
    text.append(exponent < 0 ? "e-" : "e+");
    if (magnitude < 10)
        text.append(1, '0');
    text.append(std::to_string(magnitude));
    return text;
}

double DecimalToDouble(std::string_view digits, long exponent) {
    const std::size_t lead = digits.find_first_not_of('0');
    if (lead == std::string_view::npos)
        return 0.0;
    digits.remove_prefix(lead);
    while (digits.back() == '0') {
        digits.remove_suffix(1);
        ++exponent;
    }
    // The value lies in [10^(top - 1), 10^top).
    const long top = static_cast<long>(digits.size()) + exponent;
    if (top > 309)
        return std::numeric_limits<double>::infinity();
    if (top <= -324)
        return 0.0;

    // value = numerator / denominator, both integers.
    BigInteger numerator;
    for (const char c : digits)
        numerator.MultiplyAdd(10, static_cast<std::uint32_t>(c - '0'));
    BigInteger denominator(1);
    if (exponent >= 0)
        numerator.MultiplyByPowerOf(10, static_cast<unsigned>(exponent));
    else
        denominator.MultiplyByPowerOf(10, static_cast<unsigned>(-exponent));

    // Scale by 2^scale so that the quotient has 56 or 57 bits: q = floor(value x 2^scale).
    const long scale = 56 - (static_cast<long>(numerator.BitLength()) -
                             static_cast<long>(denominator.BitLength()));
    if (scale > 0)
        numerator.ShiftLeft(static_cast<std::size_t>(scale));
    else
        denominator.ShiftLeft(static_cast<std::size_t>(-scale));
    denominator.ShiftLeft(56);
    std::uint64_t quotient = 0;
    for (int bit = 56; bit >= 0; --bit) {
        if (Compare(numerator, denominator) >= 0) {
            numerator.Subtract(denominator);
            quotient |= std::uint64_t{1} << bit;
        }
        denominator.ShiftRightOne();
    }
    bool sticky = !numerator.IsZero();

    // value = (quotient + a fraction, non-zero when sticky) x 2^-scale; its leading bit has
    // the binary exponent leading.
    const int length = std::bit_width(quotient);
    const long leading = length - 1 - scale;
    if (leading > 1023)
        return std::numeric_limits<double>::infinity();
    // Bits kept: 53 for a normal double, fewer for a denormal.
    const long kept = leading >= -1022 ? 53 : 53 - (-1022 - leading);
    const long dropped = length - kept;
    if (dropped > 60)
        return 0.0; // below half the smallest denormal
    std::uint64_t significand = quotient >> dropped;
    const bool half = (quotient >> (dropped - 1)) & 1;
    sticky = sticky || (quotient & ((std::uint64_t{1} << (dropped - 1)) - 1)) != 0;
    if (half && (sticky || (significand & 1)))
        ++significand;

    // Assemble the double's bits; a carry into bit 53 moves into the exponent by itself.
    std::uint64_t result;
    if (leading >= -1022) {
        std::uint64_t biased = static_cast<std::uint64_t>(leading + 1023);
        if (significand >> 53) {
            significand >>= 1;
            ++biased;
        }
        if (biased >= 0x7FF)
            return std::numeric_limits<double>::infinity();
        result = biased << 52 | (significand & ((std::uint64_t{1} << 52) - 1));
    } else {
        result = significand; // a denormal, or the smallest normal after a carry
    }
    return std::bit_cast<double>(result);
}
