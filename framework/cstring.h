// CString: the framework's wide-character string, a thin owner of its characters with the
// operations the dialog code and the data exchange use.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const wchar_t* text) : m_text(text ? text : L"") {}
    explicit CString(std::wstring_view text) : m_text(text) {}

    CString& operator=(const wchar_t* text) {
        m_text = text ? text : L"";
        return *this;
    }

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    operator const wchar_t*() const { return m_text.c_str(); }
    std::wstring_view View() const { return m_text; }

    bool operator==(std::wstring_view other) const { return m_text == other; }
    bool operator==(const wchar_t* other) const { return m_text == (other ? other : L""); }

    // The string of the string table with this id, from the resource module; FALSE (and the
    // string unchanged) when there is none.
    BOOL LoadString(UINT id);

    // Room for `length` characters (and a terminator) to be written in place; ReleaseBuffer
    // then sets the length, to the first terminator when -1.
    wchar_t* GetBufferSetLength(int length);
    void ReleaseBuffer(int length = -1);

private:
    std::wstring m_text;
};
