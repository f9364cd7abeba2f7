// Reading dialog templates and dialog-init data, checked against their sizes throughout.
#include "dialog_resources.h"

#include "framework_ids.h"

#include <cstring>
#include <string>

namespace {

template <class T> T ReadAt(const BYTE* data, DWORD offset) {
    T value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

} // namespace

bool LoadDialogTemplate(HMODULE module, UINT id, DialogTemplate& result) {
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5)); // RT_DIALOG
    if (found == nullptr)
        return false;
    HGLOBAL loaded = ::LoadResource(module, found);
    const BYTE* data = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    const DWORD size = ::SizeofResource(module, found);
    // A DLGTEMPLATE is 18 bytes, a DLGTEMPLATEEX 26, before their variable-length parts.
    if (data == nullptr || size < 18)
        return false;
    const bool extended = ReadAt<WORD>(data, 0) == 1 && ReadAt<WORD>(data, 2) == 0xFFFF;
    if (extended && size < 26)
        return false;

    result.words.assign((size + sizeof(DWORD) - 1) / sizeof(DWORD), 0);
    auto* copy = reinterpret_cast<BYTE*>(result.words.data());
    std::memcpy(copy, data, size);
    const DWORD exStyleOffset = extended ? 8 : 4;
    DWORD exStyle = ReadAt<DWORD>(copy, exStyleOffset);
    result.captionOkButton = (exStyle & WS_EX_CAPTIONOKBTN) != 0;
    exStyle &= ~static_cast<DWORD>(WS_EX_CAPTIONOKBTN);
    std::memcpy(copy + exStyleOffset, &exStyle, sizeof exStyle);
    return true;
}

bool ExecuteDlgInitData(HWND dialog, const BYTE* data, DWORD size) {
    // Records: control id (16 bits), message code (16 bits), data length (32 bits), data; the
    // list ends with a control id of 0.
    DWORD offset = 0;
    for (;;) {
        if (size - offset < 2)
            return false;
        const WORD control = ReadAt<WORD>(data, offset);
        if (control == 0)
            return true;
        if (size - offset < 8)
            return false;
        const WORD message = ReadAt<WORD>(data, offset + 2);
        const DWORD length = ReadAt<DWORD>(data, offset + 4);
        offset += 8;
        if (length > size - offset)
            return false;
        if (message == DLGINIT_CB_ADDSTRING) {
            // A UTF-16 text with its terminator inside the record.
            std::wstring text(length / sizeof(wchar_t), L'\0');
            std::memcpy(text.data(), data + offset, text.size() * sizeof(wchar_t));
            const std::size_t end = text.find(L'\0');
            if (end == std::wstring::npos)
                return false;
            HWND item = ::GetDlgItem(dialog, control);
            if (item == nullptr)
                return false;
            const LRESULT added =
                ::SendMessageW(item, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            if (added == CB_ERR || added == CB_ERRSPACE)
                return false;
        }
        offset += length;
    }
}
