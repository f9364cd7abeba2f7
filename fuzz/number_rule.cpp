// Fuzzes the number rule (ReadFloat) against strtod, and checks that an accepted value is a
// finite float that FormatFloat writes as printf "%.6g" does, reading back within 6 digits'
// rounding.
#include "fuzz_input.h"
#include "message_ids.h"
#include "text_rules.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// strtod in the C locale reads the decimal form exactly as the rule does, and more: after the
// optional sign only a digit or '.' may start the number (no "inf", "nan"), and "0x" would
// switch it to hexadecimal where the rule reads 0 and is left with the 'x'.
Reading<float> ReferenceFloat(std::wstring_view text) {
    constexpr Reading<float> refused{0.0f, AFX_IDP_PARSE_REAL};
    const std::string narrow = ReadableNarrow(text, kNumericFieldChars);
    const std::size_t first = narrow.find_first_not_of(" \t");
    if (first == std::string::npos)
        return refused;
    const char* start = narrow.c_str() + first;
    const char* digits = start + (*start == '+' || *start == '-' ? 1 : 0);
    if (!((*digits >= '0' && *digits <= '9') || *digits == '.'))
        return refused;
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        return refused;
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    if (end == start || std::strspn(end, " \t") != std::strlen(end))
        return refused;
    if (value == 0.0 && *start != '0')
        return refused;
    if (std::fabs(value) > FLT_MAX)
        return {value < 0 ? -FLT_MAX : FLT_MAX, 0};
    return {static_cast<float>(value), 0};
}

// Equal as stored: the same bits, so that the sign of a zero counts.
bool Same(const Reading<float>& a, const Reading<float>& b) {
    return std::memcmp(&a.value, &b.value, sizeof a.value) == 0 && a.refusal == b.refusal;
}

// FormatFloat rounds to 6 significant digits (at most half a unit of the 6th digit, 5e-6 of
// the value), and reading the text back rounds once more to a float (half an ulp, or half
// the spacing of denormals).
void CheckWrittenBack(float value, std::wstring_view text) {
    const std::wstring written = FormatFloat(value);
    Require(written.size() <= 13, "a written float fits 13 characters", text);
    char printed[32];
    std::snprintf(printed, sizeof printed, "%.6g", static_cast<double>(value));
    Require(written == std::wstring(printed, printed + std::strlen(printed)),
            "a float is written as glibc's \"%.6g\" writes it", text);
    if (value == 0.0f) {
        Require(written == (std::signbit(value) ? L"-0" : L"0"), "zero is written as 0", text);
        return; // "-0" is refused by the zero rule: only +0 reads back
    }
    const Reading<float> again = ReadFloat(ExactText(written).view());
    Require(again.accepted(), "a written float is accepted", text);
    const double v = value;
    const double error = std::fabs(static_cast<double>(again.value) - v);
    const double bound = (5e-6 + 0x1p-24) * std::fabs(v) + 0x1p-150;
    Require(error <= bound, "a written float reads back within 6 digits' rounding", text);
    Require(std::signbit(again.value) == std::signbit(value), "the sign survives", text);
    // Written once more, a normal float's text no longer changes.
    if (std::fabs(again.value) >= FLT_MIN && std::fabs(again.value) < FLT_MAX)
        Require(FormatFloat(again.value) == written, "the written text is stable", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring text = DecodeText(data, size);
    const Reading<float> reading = ReadFloat(ExactText(text).view());
    Require(Same(reading, ReferenceFloat(text)), "the reading matches strtod", text);
    if (reading.accepted()) {
        Require(std::isfinite(reading.value), "no NaN or infinity is stored", text);
        CheckWrittenBack(reading.value, text);
    } else {
        Require(reading.refusal == AFX_IDP_PARSE_REAL, "a refusal is 'Please enter a number.'",
                text);
        Require(Same(reading, {0.0f, AFX_IDP_PARSE_REAL}), "a refused text yields no value", text);
    }
    // Only the characters up to the first NUL and at most 31 of them are read.
    const std::wstring_view readable = std::wstring_view(text).substr(0, text.find(L'\0'));
    if (readable.size() < text.size())
        Require(Same(ReadFloat(ExactText(readable).view()), reading), "the text ends at a NUL",
                text);
    if (readable.size() >= kNumericFieldChars) {
        const std::wstring_view kept = readable.substr(0, kNumericFieldChars);
        Require(Same(ReadFloat(ExactText(kept).view()), reading), "only 31 characters are read",
                text);
        for (const wchar_t* tail : {L"x", L"9", L" ", L"e5", L".5"}) {
            const std::wstring longer = std::wstring(kept) + tail;
            Require(Same(ReadFloat(ExactText(longer).view()), reading),
                    "characters after the 31st change nothing", text);
        }
    }
    return 0;
}
