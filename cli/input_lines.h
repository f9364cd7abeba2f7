// aowrite's standard input cut into lines as the bytes arrive (LF or CR LF, a UTF-8 byte order
// mark skipped at the start), and each line read as a value. Portable: no windows.h.
#pragma once

#include "write_messages.h"

#include <cstddef>
#include <string>
#include <string_view>

// The longest line read, in bytes without its line end.
constexpr std::size_t kLongestInputLine = 256;

// One line of standard input: a value, a blank line (skipped), or a refusal.
struct InputLine {
    enum class Kind { Value, Blank, Refused };
    Kind kind = Kind::Blank;
    std::size_t number = 0; // counted from 1
    float value = 0.0f;
    std::wstring text;   // the line as read, when it is UTF-8 text
    bool quoted = false; // the refusal shows the text
    TextRefusal reason = TextRefusal::NotNumber;
};

// Reads one line's bytes (without the line end) as a value by the dialog's number rule.
InputLine ReadInputLine(std::string_view bytes, std::size_t number);

// Takes standard input's bytes as they come and hands out each whole line. A line that grows
// past the longest is refused as soon as that is known, without waiting for its end.
class InputLines {
public:
    void Append(std::string_view bytes) { m_pending.append(bytes); }
    // The next whole line, or false when none is complete yet. At the end of input (ended
    // true) the bytes after the last line end are the last line.
    bool Next(InputLine& line, bool ended);

private:
    std::string m_pending;
    std::size_t m_lines = 0;
    bool m_started = false;
};

// UTF-8 text as wide characters (UTF-16 where wchar_t has 16 bits); false for anything but
// well-formed UTF-8 (overlong forms, surrogates and values above U+10FFFF refused).
bool DecodeUtf8(std::string_view bytes, std::wstring& text);
// Wide text as UTF-8; a lone surrogate becomes U+FFFD.
std::string EncodeUtf8(std::wstring_view text);
