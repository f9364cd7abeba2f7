// Text rules of the output settings: how each value type is written into a field and how a
// field's text is read back (integer rule, number rule). Locale-free; wide texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Numeric fields are read through a 32-character buffer: only this many characters count.
constexpr std::size_t kNumericFieldChars = 31;

// The outcome of reading one field: a value, or the id of the message that refuses the text.
template <class T> struct Reading {
    T value{};
    unsigned refusal = 0; // 0 when accepted, else AFX_IDP_PARSE_INT/REAL/UINT
    bool accepted() const { return refusal == 0; }
};

std::wstring FormatShort(std::int16_t value);  // "%hd"
std::wstring FormatDword(std::uint32_t value); // "%lu"
std::wstring FormatFloat(float value);         // widened to double, "%.*g" with precision 6

Reading<std::int16_t> ReadShort(std::wstring_view text);  // integer rule, -32768..32767
Reading<std::uint32_t> ReadDword(std::wstring_view text); // integer rule, saturates above 2^32-1
Reading<float> ReadFloat(std::wstring_view text);         // number rule
