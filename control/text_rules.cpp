// Text rules of the output settings: writing values as field texts and reading field texts by
// the integer rule and the number rule. Only ASCII digits, spaces, tabs and '.' are special.
#include "text_rules.h"

#include "exact_decimal.h"
#include "message_ids.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace {

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}
bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// The part of a field's text that is read: up to the first NUL, at most 31 characters.
std::wstring_view ReadablePart(std::wstring_view text) {
    text = text.substr(0, text.find(L'\0'));
    return text.substr(0, kNumericFieldChars);
}

std::size_t SkipBlanks(std::wstring_view text, std::size_t pos) {
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    return pos;
}

std::wstring Widen(const char* first, const char* last) {
    return std::wstring(first, last);
}

template <class T> std::wstring FormatInteger(T value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return Widen(buffer, result.ptr);
}

// Integer rule: the value read (saturated far above any accepted range) and whether the text
// passed the zero rule and the trailing-character test.
struct IntegerScan {
    bool ok = false;
    bool negative = false;
    std::uint64_t magnitude = 0;
};

IntegerScan ScanInteger(std::wstring_view text, bool allowMinus) {
    constexpr std::uint64_t kCap = std::uint64_t{1} << 40; // far above 2^32, no overflow
    text = ReadablePart(text);
    IntegerScan scan;
    const std::size_t first = SkipBlanks(text, 0);
    if (!allowMinus && first < text.size() && text[first] == L'-')
        return scan;
    std::size_t pos = first;
    if (pos < text.size() && (text[pos] == L'+' || (allowMinus && text[pos] == L'-'))) {
        scan.negative = text[pos] == L'-';
        ++pos;
    }
    if (pos < text.size() && IsDigit(text[pos])) {
        while (pos < text.size() && IsDigit(text[pos])) {
            scan.magnitude = std::min(kCap, scan.magnitude * 10 + unsigned(text[pos] - L'0'));
            ++pos;
        }
    } else {
        pos = first; // nothing read
        scan.negative = false;
    }
    if (scan.magnitude == 0 && (first == text.size() || text[first] != L'0'))
        return scan;
    if (SkipBlanks(text, pos) != text.size())
        return scan;
    scan.ok = true;
    return scan;
}

} // namespace

std::wstring FormatShort(std::int16_t value) {
    return FormatInteger(value);
}

std::wstring FormatDword(std::uint32_t value) {
    return FormatInteger(value);
}

std::wstring FormatFloat(float value) {
    const std::string text = FormatFloatG6(value);
    return Widen(text.data(), text.data() + text.size());
}

Reading<std::int16_t> ReadShort(std::wstring_view text) {
    const IntegerScan scan = ScanInteger(text, true);
    const std::int64_t value =
        scan.negative ? -static_cast<std::int64_t>(scan.magnitude) : scan.magnitude;
    if (!scan.ok || value < INT16_MIN || value > INT16_MAX)
        return {0, AFX_IDP_PARSE_INT};
    return {static_cast<std::int16_t>(value), 0};
}

Reading<std::uint32_t> ReadDword(std::wstring_view text) {
    const IntegerScan scan = ScanInteger(text, false);
    if (!scan.ok)
        return {0, AFX_IDP_PARSE_UINT};
    return {static_cast<std::uint32_t>(std::min<std::uint64_t>(scan.magnitude, UINT32_MAX)), 0};
}

Reading<float> ReadFloat(std::wstring_view text) {
    constexpr Reading<float> refused{0.0f, AFX_IDP_PARSE_REAL};
    text = ReadablePart(text);
    const std::size_t first = SkipBlanks(text, 0);

    // The longest prefix of the decimal form: sign, digits with at most one '.', exponent.
    bool negative = false;
    std::string digits; // the mantissa's digits alone
    long fractionDigits = 0;
    std::size_t pos = first;
    if (pos < text.size() && (text[pos] == L'+' || text[pos] == L'-')) {
        negative = text[pos] == L'-';
        ++pos;
    }
    bool point = false;
    for (; pos < text.size(); ++pos) {
        if (IsDigit(text[pos])) {
            digits += static_cast<char>(text[pos]);
            fractionDigits += point ? 1 : 0;
        } else if (text[pos] == L'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    long exponent = 0;
    if (digits.empty()) {
        pos = first; // nothing read: value 0
    } else if (pos < text.size() && (text[pos] == L'e' || text[pos] == L'E')) {
        std::size_t e = pos + 1;
        const bool minus = e < text.size() && text[e] == L'-';
        if (e < text.size() && (text[e] == L'+' || text[e] == L'-'))
            ++e;
        if (e < text.size() && IsDigit(text[e])) {
            for (; e < text.size() && IsDigit(text[e]); ++e)
                exponent = std::min(exponent * 10 + (text[e] - L'0'), 1000000L);
            exponent = minus ? -exponent : exponent;
            pos = e;
        }
    }

    double value = 0.0;
    if (!digits.empty()) {
        value = DecimalToDouble(digits, exponent - fractionDigits);
        value = negative ? -value : value;
    }
    if (value == 0.0 && (first == text.size() || text[first] != L'0'))
        return refused;
    if (SkipBlanks(text, pos) != text.size())
        return refused;
    // Beyond the float range the largest float of the value's sign is stored: no infinity
    // ever reaches a module.
    if (std::fabs(value) >= FLT_MAX)
        return {value < 0 ? -FLT_MAX : FLT_MAX, 0};
    return {static_cast<float>(value), 0};
}
