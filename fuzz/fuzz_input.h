// Field texts from a fuzzer's bytes, in buffers of exactly their length (so AddressSanitizer
// sees any read past the end), and the check that stops a run when a property breaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

// A byte below 0x80 is that character, so digits, signs, blanks, '.' and 'e' are one byte each;
// a byte 0x80..0xFE takes the next two bytes as one UTF-16 unit (little-endian); 0xFF takes the
// next four as a raw wchar_t, reaching values beyond UTF-16 (negative ones too). A cut-off
// escape at the end is dropped.
inline std::wstring DecodeText(const std::uint8_t* data, std::size_t size) {
    std::wstring text;
    for (std::size_t i = 0; i < size;) {
        const std::uint8_t b = data[i++];
        if (b < 0x80) {
            text += static_cast<wchar_t>(b);
        } else if (b < 0xFF && size - i >= 2) {
            text += static_cast<wchar_t>(data[i] | data[i + 1] << 8);
            i += 2;
        } else if (b == 0xFF && size - i >= 4) {
            const std::uint32_t raw =
                data[i] | data[i + 1] << 8 | data[i + 2] << 16 | std::uint32_t{data[i + 3]} << 24;
            text += static_cast<wchar_t>(raw);
            i += 4;
        } else {
            break;
        }
    }
    return text;
}

// The characters of a numeric field that the text rules read (up to the first NUL, at most
// `limit`), narrowed for the reference readings; anything outside ASCII becomes DEL, which no
// rule takes as a blank, sign, digit or any part of a number.
inline std::string ReadableNarrow(std::wstring_view text, std::size_t limit) {
    std::string narrow;
    for (std::size_t i = 0; i < text.size() && i < limit && text[i] != L'\0'; ++i) {
        const auto u = static_cast<std::uint32_t>(text[i]);
        narrow += u < 0x80 ? static_cast<char>(u) : '\x7F';
    }
    return narrow;
}

// A copy of a text on the heap with no terminator and no spare room behind it.
class ExactText {
public:
    explicit ExactText(std::wstring_view text)
        : size_(text.size()), chars_(std::make_unique<wchar_t[]>(text.size())) {
        text.copy(chars_.get(), size_);
    }
    std::wstring_view view() const { return {chars_.get(), size_}; }

private:
    std::size_t size_;
    std::unique_ptr<wchar_t[]> chars_;
};

// The text as printable ASCII with \x escapes, for failure reports.
inline std::string Printable(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text) {
        const auto u = static_cast<std::uint32_t>(c);
        if (u >= 0x20 && u < 0x7F && u != '\\') {
            out += static_cast<char>(u);
        } else {
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\x{%X}", static_cast<unsigned>(u));
            out += escape;
        }
    }
    return out;
}

// Stops the run when a property does not hold; libFuzzer saves the input as a crash.
inline void Require(bool holds, const char* property, std::wstring_view text) {
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n  text: \"%s\"\n", property,
                 Printable(text).c_str());
    std::abort();
}
