// aowrite's standard input: UTF-8 decoding and encoding, the cutting of lines and the reading
// of each as a value (blank lines skipped; too long, NUL or not UTF-8 refused).
#include "input_lines.h"

#include "text_rules.h"

#include <cstdint>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlankLine(std::wstring_view text) {
    return text.find_first_not_of(L" \t") == std::wstring_view::npos;
}

void AppendCodePoint(std::wstring& text, std::uint32_t point) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (point >= 0x10000) {
            point -= 0x10000;
            text += static_cast<wchar_t>(0xD800 + (point >> 10));
            text += static_cast<wchar_t>(0xDC00 + (point & 0x3FF));
            return;
        }
    }
    text += static_cast<wchar_t>(point);
}

void AppendUtf8(std::string& out, std::uint32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | point >> 6);
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | point >> 12);
        out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | point >> 18);
        out += static_cast<char>(0x80 | (point >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

bool IsSurrogate(std::uint32_t point) {
    return point >= 0xD800 && point <= 0xDFFF;
}

} // namespace

bool DecodeUtf8(std::string_view bytes, std::wstring& text) {
    text.clear();
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<std::uint8_t>(bytes[i]);
        std::size_t length = 0;
        std::uint32_t point = 0;
        std::uint32_t lowest = 0;
        if (lead < 0x80) {
            length = 1;
            point = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            point = lead & 0x1Fu;
            lowest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            point = lead & 0x0Fu;
            lowest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07u;
            lowest = 0x10000;
        } else {
            return false;
        }
        if (bytes.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            point = point << 6 | (next & 0x3Fu);
        }
        if (point < lowest || point > 0x10FFFF || IsSurrogate(point))
            return false;
        AppendCodePoint(text, point);
        i += length;
    }
    return true;
}

std::string EncodeUtf8(std::wstring_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto point = static_cast<std::uint32_t>(text[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            point &= 0xFFFF;
            if (point >= 0xD800 && point <= 0xDBFF && i + 1 < text.size()) {
                const auto low = static_cast<std::uint32_t>(text[i + 1]) & 0xFFFF;
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
        }
        if (IsSurrogate(point) || point > 0x10FFFF)
            point = 0xFFFD;
        AppendUtf8(out, point);
    }
    return out;
}

InputLine ReadInputLine(std::string_view bytes, std::size_t number) {
    InputLine line;
    line.number = number;
    line.kind = InputLine::Kind::Refused;
    if (bytes.size() > kLongestInputLine) {
        line.reason = TextRefusal::LineTooLong;
        return line;
    }
    if (bytes.find('\0') != std::string_view::npos) {
        line.reason = TextRefusal::LineHasNul;
        return line;
    }
    if (!DecodeUtf8(bytes, line.text)) {
        line.reason = TextRefusal::LineNotUtf8;
        return line;
    }
    if (IsBlankLine(line.text)) {
        line.kind = InputLine::Kind::Blank;
        return line;
    }
    line.quoted = true;
    if (line.text.size() > kNumericFieldChars) {
        line.reason = TextRefusal::TooLong;
        return line;
    }
    const Reading<float> value = ReadFloat(line.text);
    if (!value.accepted()) {
        line.reason = TextRefusal::NotNumber;
        return line;
    }
    line.kind = InputLine::Kind::Value;
    line.value = value.value;
    return line;
}

bool InputLines::Next(InputLine& line, bool ended) {
    if (!m_started) {
        // The byte order mark can only be told once three bytes (or the end) have come.
        if (m_pending.size() < kByteOrderMark.size() && !ended &&
            kByteOrderMark.substr(0, m_pending.size()) == m_pending)
            return false;
        if (std::string_view(m_pending).substr(0, kByteOrderMark.size()) == kByteOrderMark)
            m_pending.erase(0, kByteOrderMark.size());
        m_started = true;
    }
    const std::size_t end = m_pending.find('\n');
    std::size_t length = end;
    if (end == std::string::npos) {
        // A line longer than the longest is refused before its end comes (one byte more for
        // the CR of a CR LF).
        if (m_pending.size() > kLongestInputLine + 1) {
            line = ReadInputLine(m_pending, ++m_lines);
            m_pending.clear();
            return true;
        }
        if (!ended || m_pending.empty())
            return false;
        length = m_pending.size();
    }
    std::string_view bytes(m_pending.data(), length);
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.remove_suffix(1);
    line = ReadInputLine(bytes, ++m_lines);
    m_pending.erase(0, end == std::string::npos ? length : end + 1);
    return true;
}
