// Fuzzes the integer rule (ReadShort, ReadDword) against a reading written apart from it, and
// checks that accepted values written back read the same and that only 31 characters count.
#include "fuzz_input.h"
#include "message_ids.h"
#include "text_rules.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

// The text trimmed of spaces and tabs must be an optional sign and digits; a sign before a
// zero value is refused, and so is '-' where no sign is wanted. The magnitude saturates.
struct SignedDigits {
    bool negative = false;
    std::uint64_t magnitude = 0;
};

std::optional<SignedDigits> ReferenceScan(std::wstring_view text, bool allowMinus) {
    const std::string narrow = ReadableNarrow(text, kNumericFieldChars);
    const std::size_t first = narrow.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::nullopt;
    std::string_view core(narrow);
    core = core.substr(first, narrow.find_last_not_of(" \t") + 1 - first);
    SignedDigits scan;
    const bool sign = core[0] == '+' || core[0] == '-';
    if (sign) {
        scan.negative = core[0] == '-';
        core.remove_prefix(1);
    }
    if ((scan.negative && !allowMinus) || core.empty() ||
        core.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const auto result = std::from_chars(core.data(), core.data() + core.size(), scan.magnitude);
    if (result.ec == std::errc::result_out_of_range)
        scan.magnitude = std::numeric_limits<std::uint64_t>::max();
    if (sign && scan.magnitude == 0)
        return std::nullopt;
    return scan;
}

Reading<std::int16_t> ReferenceShort(std::wstring_view text) {
    const auto scan = ReferenceScan(text, true);
    if (!scan || scan->magnitude > (scan->negative ? 32768u : 32767u))
        return {0, AFX_IDP_PARSE_INT};
    const auto magnitude = static_cast<std::int32_t>(scan->magnitude);
    return {static_cast<std::int16_t>(scan->negative ? -magnitude : magnitude), 0};
}

Reading<std::uint32_t> ReferenceDword(std::wstring_view text) {
    const auto scan = ReferenceScan(text, false);
    if (!scan)
        return {0, AFX_IDP_PARSE_UINT};
    return {static_cast<std::uint32_t>(std::min<std::uint64_t>(scan->magnitude, 0xFFFFFFFFu)), 0};
}

template <class T> bool Same(const Reading<T>& a, const Reading<T>& b) {
    return a.value == b.value && a.refusal == b.refusal;
}

// Every property of one reader on one text.
template <class T, class Read, class Reference, class Format>
void CheckReader(std::wstring_view text, Read read, Reference reference, Format format) {
    const Reading<T> reading = read(ExactText(text).view());
    Require(Same(reading, reference(text)), "the reading matches the rule", text);
    if (reading.accepted()) {
        const std::wstring written = format(reading.value);
        const Reading<T> again = read(ExactText(written).view());
        Require(again.accepted() && again.value == reading.value,
                "an accepted value written back reads the same", text);
    } else {
        Require(reading.value == 0, "a refused text yields no value", text);
    }
    // Only the characters up to the first NUL and at most 31 of them are read.
    const std::wstring_view readable = text.substr(0, text.find(L'\0'));
    if (readable.size() < text.size())
        Require(Same(read(ExactText(readable).view()), reading), "the text ends at a NUL", text);
    if (readable.size() >= kNumericFieldChars) {
        const std::wstring_view kept = readable.substr(0, kNumericFieldChars);
        Require(Same(read(ExactText(kept).view()), reading), "only 31 characters are read", text);
        for (const wchar_t* tail : {L"x", L"9", L" ", L"e5"}) {
            const std::wstring longer = std::wstring(kept) + tail;
            Require(Same(read(ExactText(longer).view()), reading),
                    "characters after the 31st change nothing", text);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring text = DecodeText(data, size);
    CheckReader<std::int16_t>(text, ReadShort, ReferenceShort, FormatShort);
    CheckReader<std::uint32_t>(text, ReadDword, ReferenceDword, FormatDword);
    return 0;
}
