// CString: loading from the string table and writing in place.
#include "cstring.h"

#include "framework_state.h"

#include <cwchar>

BOOL CString::LoadString(UINT id) {
    // LoadStringW truncates silently: grow the buffer until the string fits with room to spare.
    std::wstring buffer(64, L'\0');
    for (;;) {
        const int length = ::LoadStringW(AfxGetResourceHandle(), id, buffer.data(),
                                         static_cast<int>(buffer.size()));
        if (length <= 0)
            return FALSE;
        if (static_cast<std::size_t>(length) + 1 < buffer.size() || buffer.size() >= 65536) {
            buffer.resize(static_cast<std::size_t>(length));
            m_text = std::move(buffer);
            return TRUE;
        }
        buffer.assign(buffer.size() * 2, L'\0');
    }
}

wchar_t* CString::GetBufferSetLength(int length) {
    m_text.assign(static_cast<std::size_t>(length < 0 ? 0 : length), L'\0');
    return m_text.data();
}

void CString::ReleaseBuffer(int length) {
    const std::size_t end =
        length < 0 ? std::wcslen(m_text.c_str()) : static_cast<std::size_t>(length);
    m_text.resize(end < m_text.size() ? end : m_text.size());
}
