// Reading dialog templates (their "System" face replaced and their units scaled where asked)
// and dialog-init data, checked against their sizes throughout.
#include "dialog_resources.h"

#include "framework_ids.h"
#include "rounded_scale.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace {

template <class T> T ReadAt(const BYTE* data, DWORD offset) {
    T value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

// The offset just past the zero-terminated UTF-16 text at `offset`; 0 when it runs past `size`.
DWORD SkipText(const BYTE* data, DWORD size, DWORD offset) {
    for (; offset <= size && size - offset >= 2; offset += 2) {
        if (ReadAt<WORD>(data, offset) == 0)
            return offset + 2;
    }
    return 0;
}

// The offset just past a name-or-ordinal field (0: none; 0xFFFF and an ordinal; or a text);
// 0 when it runs past `size` or `offset` is 0 (an earlier field did).
DWORD SkipNameOrOrdinal(const BYTE* data, DWORD size, DWORD offset) {
    if (offset == 0 || offset > size || size - offset < 2)
        return 0;
    if (ReadAt<WORD>(data, offset) == 0xFFFF)
        return size - offset >= 4 ? offset + 4 : 0;
    return SkipText(data, size, offset);
}

constexpr DWORD AlignedToDword(DWORD offset) {
    return (offset + 3) & ~DWORD(3);
}

// The fixed fields of a template and of its items, standard or extended.
struct Layout {
    bool extended;
    DWORD styleAt, exStyleAt, countAt, unitsAt; // in the header: x, y, cx, cy at unitsAt
    DWORD headerSize;
    DWORD itemUnitsAt, itemSize; // in an item
};
constexpr Layout kStandard = {false, 0, 4, 8, 10, 18, 8, 18};
constexpr Layout kExtended = {true, 12, 8, 16, 18, 26, 12, 24};

// Where a template's parts lie: its face name (if it names a font) and its items.
struct Parts {
    bool hasFace = false;
    DWORD faceBegin = 0, faceEnd = 0; // the face name, with its terminator
    DWORD itemsBegin = 0;             // the first item (DWORD-aligned)
    std::vector<DWORD> items;         // each item's offset
};

// False when a field runs past `size`.
bool FindParts(const BYTE* data, DWORD size, const Layout& layout, Parts& parts) {
    const bool extended = layout.extended;
    DWORD offset = SkipNameOrOrdinal(data, size, layout.headerSize); // menu
    offset = SkipNameOrOrdinal(data, size, offset);                  // window class
    offset = offset != 0 ? SkipText(data, size, offset) : 0;         // caption
    if (offset == 0)
        return false;
    if ((ReadAt<DWORD>(data, layout.styleAt) & DS_SETFONT) != 0) {
        // The point size; an extended template adds weight, italic and character set.
        const DWORD fontFields = extended ? 6 : 2;
        if (size - offset < fontFields)
            return false;
        parts.hasFace = true;
        parts.faceBegin = offset + fontFields;
        parts.faceEnd = offset = SkipText(data, size, parts.faceBegin);
        if (offset == 0)
            return false;
    }
    parts.itemsBegin = offset = AlignedToDword(offset);
    const WORD count = ReadAt<WORD>(data, layout.countAt);
    for (WORD i = 0; i < count; ++i) {
        offset = AlignedToDword(offset);
        if (offset > size || size - offset < layout.itemSize)
            return false;
        parts.items.push_back(offset);
        offset = SkipNameOrOrdinal(data, size, offset + layout.itemSize); // class
        offset = SkipNameOrOrdinal(data, size, offset);                   // text
        if (offset == 0 || size - offset < 2)
            return false;
        // Creation data: its size in bytes, which in a standard item counts the size word.
        const WORD extra = ReadAt<WORD>(data, offset);
        const DWORD skip = extended ? 2u + extra : (extra != 0 ? extra : 2u);
        if (size - offset < skip)
            return false;
        offset += skip;
    }
    return true;
}

// The text between `begin` and `end` (its terminator), as a string of its own.
std::wstring TextAt(const BYTE* data, DWORD begin, DWORD end) {
    std::wstring text((end - begin) / sizeof(wchar_t) - 1, L'\0');
    std::memcpy(text.data(), data + begin, text.size() * sizeof(wchar_t));
    return text;
}

// Scales the four dialog units x, y, cx, cy at `offset` of `bytes`.
void ScaleUnits(std::vector<BYTE>& bytes, DWORD offset, const SystemFace& face) {
    for (int i = 0; i < 4; ++i) {
        const bool horizontal = i % 2 == 0;
        const int scaled = ScaleToNearest(ReadAt<short>(bytes.data(), offset + 2 * i),
                                          horizontal ? face.scaledBy.cx : face.scaledBy.cy,
                                          horizontal ? face.dividedBy.cx : face.dividedBy.cy);
        const short unit = static_cast<short>(scaled < -32768  ? -32768
                                              : scaled > 32767 ? 32767
                                                               : scaled);
        std::memcpy(bytes.data() + offset + 2 * i, &unit, sizeof unit);
    }
}

// The template with its face replaced by `face.name` and every dialog unit scaled. The items
// move by a multiple of four bytes, so they keep their DWORD alignment.
std::vector<BYTE> WithFace(const BYTE* data, DWORD size, const Layout& layout, const Parts& parts,
                           const SystemFace& face) {
    std::vector<BYTE> copy(data, data + parts.faceBegin);
    const std::size_t faceBytes = (std::wcslen(face.name) + 1) * sizeof(wchar_t);
    copy.resize(parts.faceBegin + faceBytes);
    std::memcpy(copy.data() + parts.faceBegin, face.name, faceBytes);
    copy.resize(AlignedToDword(static_cast<DWORD>(copy.size())), 0);
    const DWORD moved = static_cast<DWORD>(copy.size()) - parts.itemsBegin;
    if (parts.itemsBegin < size)
        copy.insert(copy.end(), data + parts.itemsBegin, data + size);
    ScaleUnits(copy, layout.unitsAt, face);
    for (const DWORD item : parts.items)
        ScaleUnits(copy, item + moved + layout.itemUnitsAt, face);
    return copy;
}

} // namespace

bool LoadDialogTemplate(HMODULE module, UINT id, const SystemFace& face, DialogTemplate& result) {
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
    const Layout& layout = extended ? kExtended : kStandard;
    Parts parts;
    if (!FindParts(data, size, layout, parts))
        return false;

    std::vector<BYTE> bytes(data, data + size);
    result.faceReplaced =
        face.name != nullptr && parts.hasFace &&
        _wcsicmp(TextAt(data, parts.faceBegin, parts.faceEnd).c_str(), L"System") == 0;
    if (result.faceReplaced)
        bytes = WithFace(data, size, layout, parts, face);

    result.words.assign((bytes.size() + sizeof(DWORD) - 1) / sizeof(DWORD), 0);
    auto* copy = reinterpret_cast<BYTE*>(result.words.data());
    std::memcpy(copy, bytes.data(), bytes.size());
    DWORD exStyle = ReadAt<DWORD>(copy, layout.exStyleAt);
    result.captionOkButton = (exStyle & WS_EX_CAPTIONOKBTN) != 0;
    exStyle &= ~static_cast<DWORD>(WS_EX_CAPTIONOKBTN);
    std::memcpy(copy + layout.exStyleAt, &exStyle, sizeof exStyle);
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
