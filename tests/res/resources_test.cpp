// Reads the resources back out of the built RemoteAO.exe and checks them field by field: the
// dialog template, its initial list items, the icon group, the version information and the
// application manifest.
#include "resource.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <cwctype>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr WORD kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);          // 0x0409
constexpr WORD kChineseTw = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL); // 0x0404
// The project's version (CMakeLists.txt), as the build gives it: four numbers.
constexpr WORD kVersion[] = {REMOTEAO_VERSION};
static_assert(std::size(kVersion) == 4);

HMODULE Module() {
    static HMODULE module = LoadLibraryExW(REMOTEAO_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return module;
}

// The bytes of one resource, or none when it does not exist in that language.
std::vector<std::uint8_t> Resource(LPCWSTR type, LPCWSTR name, WORD language) {
    HRSRC info = FindResourceExW(Module(), type, name, language);
    if (info == nullptr)
        return {};
    const auto* bytes =
        static_cast<const std::uint8_t*>(LockResource(LoadResource(Module(), info)));
    return {bytes, bytes + SizeofResource(Module(), info)};
}

// Counts the resource names it is called for into the int at count.
BOOL CALLBACK CountGroup(HMODULE, LPCWSTR, LPWSTR, LONG_PTR count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// Reads little-endian words and zero-terminated UTF-16 strings in order.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}
    std::uint16_t Word() {
        EXPECT_LE(m_pos + 2, m_bytes.size());
        std::uint16_t w = 0;
        if (m_pos + 2 <= m_bytes.size())
            std::memcpy(&w, &m_bytes[m_pos], 2);
        m_pos += 2;
        return w;
    }
    std::uint32_t Dword() {
        const std::uint32_t low = Word();
        return low | (static_cast<std::uint32_t>(Word()) << 16);
    }
    std::int16_t Short() { return static_cast<std::int16_t>(Word()); }
    std::wstring String() {
        std::wstring s;
        for (std::uint16_t w = Word(); w != 0 && m_pos <= m_bytes.size(); w = Word())
            s += static_cast<wchar_t>(w);
        return s;
    }
    void AlignDword() { m_pos = (m_pos + 3) & ~std::size_t{3}; }
    std::size_t Position() const { return m_pos; }

private:
    const std::vector<std::uint8_t>& m_bytes;
    std::size_t m_pos = 0;
};

struct Item {
    std::uint16_t classAtom; // 0x80 button, 0x81 edit, 0x82 static, 0x85 combo box
    std::uint16_t id;
    const wchar_t* text;
    std::int16_t x, y, cx, cy;
    std::uint32_t style;
};

TEST(Resources, ProgramLoads) {
    ASSERT_NE(Module(), nullptr) << "cannot load RemoteAO.exe";
}

TEST(Resources, DialogTemplateAsDesigned) {
    const std::vector<std::uint8_t> bytes =
        Resource(RT_DIALOG, MAKEINTRESOURCEW(IDD_REMOTE_AO_DIALOG), kEnglishUs);
    ASSERT_FALSE(bytes.empty());
    Reader r(bytes);
    EXPECT_EQ(r.Dword(), 0x90C800C0u); // a standard template starts with its style
    EXPECT_EQ(r.Dword(), 0x80040000u);
    const std::uint16_t count = r.Word();
    EXPECT_EQ(count, 14);
    EXPECT_EQ(r.Short(), 0);
    EXPECT_EQ(r.Short(), 0);
    EXPECT_EQ(r.Short(), 274);
    EXPECT_EQ(r.Short(), 145);
    EXPECT_EQ(r.Word(), 0) << "no menu";
    EXPECT_EQ(r.Word(), 0) << "the standard dialog class";
    EXPECT_EQ(r.String(), L"Remtoe AO Demo");
    EXPECT_EQ(r.Word(), 8) << "point size";
    EXPECT_EQ(r.String(), L"System");

    const Item items[] = {
        {0x82, 0xFFFF, L"Com Port", 20, 20, 33, 9, 0x50020000},
        {0x82, 0xFFFF, L"Address(Hex)", 20, 39, 45, 10, 0x50020000},
        {0x82, 0xFFFF, L"Baud Rate", 20, 62, 37, 10, 0x50020000},
        {0x82, 0xFFFF, L"Total Channels", 20, 81, 49, 10, 0x50020000},
        {0x82, 0xFFFF, L"Write which channel", 20, 100, 68, 10, 0x50020000},
        {0x85, IDC_COMBO_PORT, L"", 98, 18, 47, 63, 0x50210102},
        {0x81, IDC_EDIT_ADDRESS, L"", 98, 36, 46, 14, 0x50810080},
        {0x81, IDC_EDIT_BAUD_RATE, L"", 98, 58, 45, 15, 0x50810080},
        {0x81, IDC_EDIT_TOTAL_CHANNELS, L"", 98, 78, 46, 14, 0x50810080},
        {0x81, IDC_EDIT_CHANNEL, L"", 98, 98, 47, 15, 0x50810080},
        {0x81, IDC_EDIT_AO_VALUE, L"", 172, 24, 69, 19, 0x50810080},
        {0x80, IDC_BUTTON_WRITE_AO, L"Write AO(float)", 172, 52, 70, 16, 0x50010000},
        {0x80, 0xFFFF, L"Setting", 15, 9, 138, 117, 0x50000007},
        {0x80, 0xFFFF, L"Write AO", 162, 10, 92, 68, 0x50000007},
    };
    ASSERT_EQ(count, std::size(items));
    for (const Item& item : items) {
        SCOPED_TRACE(testing::Message() << "control " << item.id << " \"" << item.text << "\"");
        r.AlignDword();
        EXPECT_EQ(r.Dword(), item.style);
        EXPECT_EQ(r.Dword(), 0u) << "extended style";
        EXPECT_EQ(r.Short(), item.x);
        EXPECT_EQ(r.Short(), item.y);
        EXPECT_EQ(r.Short(), item.cx);
        EXPECT_EQ(r.Short(), item.cy);
        EXPECT_EQ(r.Word(), item.id);
        EXPECT_EQ(r.Word(), 0xFFFF) << "class by atom";
        EXPECT_EQ(r.Word(), item.classAtom);
        EXPECT_EQ(r.String(), item.text);
        EXPECT_EQ(r.Word(), 0) << "no creation data";
    }
    EXPECT_EQ(r.Position(), bytes.size());
}

TEST(Resources, DialogInitDataFillsThePortList) {
    HRSRC info =
        FindResourceW(Module(), MAKEINTRESOURCEW(IDD_REMOTE_AO_DIALOG), MAKEINTRESOURCEW(240));
    ASSERT_NE(info, nullptr);
    const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(Module(), info)));
    const std::vector<std::uint8_t> bytes(data, data + SizeofResource(Module(), info));
    std::vector<std::uint8_t> expected;
    for (std::uint8_t digit = '0'; digit <= '4'; ++digit) {
        const std::uint8_t record[] = {0xE8, 0x03, 0x03, 0x04, 4, 0, 0, 0, digit, 0, 0, 0};
        expected.insert(expected.end(), std::begin(record), std::end(record));
    }
    expected.insert(expected.end(), {0, 0});
    EXPECT_EQ(bytes.size(), 62u);
    EXPECT_EQ(bytes, expected);
}

TEST(Resources, IconGroupHoldsTwoSixteenColourImages) {
    const std::vector<std::uint8_t> group =
        Resource(RT_GROUP_ICON, MAKEINTRESOURCEW(IDR_MAINFRAME), kChineseTw);
    ASSERT_EQ(group.size(), 6u + 2 * 14);
    Reader r(group);
    EXPECT_EQ(r.Word(), 0);
    EXPECT_EQ(r.Word(), 1) << "icon, not cursor";
    EXPECT_EQ(r.Word(), 2);
    for (int size : {32, 16}) {
        SCOPED_TRACE(testing::Message() << size << "x" << size);
        const std::uint16_t widthHeight = r.Word();
        EXPECT_EQ(widthHeight, size | (size << 8));
        EXPECT_EQ(r.Word(), 16) << "16 colours";
        EXPECT_EQ(r.Word(), 1) << "planes";
        EXPECT_EQ(r.Word(), 4) << "bits per pixel";
        const std::uint32_t length = r.Dword();
        const std::uint16_t id = r.Word();
        const std::vector<std::uint8_t> image = Resource(RT_ICON, MAKEINTRESOURCEW(id), kChineseTw);
        ASSERT_EQ(image.size(), length);
        BITMAPINFOHEADER header;
        std::memcpy(&header, image.data(), sizeof header);
        EXPECT_EQ(header.biWidth, size);
        EXPECT_EQ(header.biHeight, 2 * size) << "colour bits and mask";
        EXPECT_EQ(header.biBitCount, 4);
    }
    // The only icon group of the module.
    int groups = 0;
    EnumResourceNamesW(Module(), RT_GROUP_ICON, CountGroup, reinterpret_cast<LONG_PTR>(&groups));
    EXPECT_EQ(groups, 1);
    EXPECT_NE(LoadImageW(Module(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, 16, 16, 0),
              nullptr);
}

// One node of the version information's tree: its length, its value's length (in characters
// for text), its type (1 text) and its key, then its value and its children, each on a 32-bit
// boundary.
struct VersionNode {
    std::wstring key;
    std::uint16_t valueLength = 0;
    std::uint16_t type = 0;
    std::size_t value = 0;    // offset of the value
    std::size_t children = 0; // offset of the first child
    std::size_t end = 0;      // offset just past the node
};

std::size_t Aligned(std::size_t at) {
    return (at + 3) & ~std::size_t{3};
}

VersionNode ReadVersionNode(const std::vector<std::uint8_t>& block, std::size_t at) {
    Reader r(block);
    while (r.Position() < at)
        r.Word();
    VersionNode node;
    const std::uint16_t length = r.Word();
    node.valueLength = r.Word();
    node.type = r.Word();
    node.key = r.String();
    node.value = Aligned(r.Position());
    node.children =
        Aligned(node.value + (node.type == 1 ? 2u * node.valueLength : node.valueLength));
    node.end = at + length;
    EXPECT_LE(node.end, block.size()) << "node \"" << node.key << "\"";
    if (node.end > block.size())
        node.end = block.size();
    return node;
}

// The child of `parent` with this key; its key is empty when there is none.
VersionNode VersionChild(const std::vector<std::uint8_t>& block, const VersionNode& parent,
                         const std::wstring& key) {
    for (std::size_t at = parent.children; at + 6 <= parent.end;) {
        const VersionNode child = ReadVersionNode(block, at);
        if (child.key == key)
            return child;
        if (child.end <= at)
            break;
        at = Aligned(child.end);
    }
    return {};
}

// The value of a version string entry in the 040904B0 table, found by its key; an empty value
// (no characters, or only its terminator) reads as "".
std::wstring VersionString(const std::vector<std::uint8_t>& block, const std::wstring& key) {
    const VersionNode root = ReadVersionNode(block, 0);
    const VersionNode table =
        VersionChild(block, VersionChild(block, root, L"StringFileInfo"), L"040904B0");
    const VersionNode entry = VersionChild(block, table, key);
    if (entry.key.empty())
        return L"<missing>";
    if (entry.type != 1 || entry.value + 2u * entry.valueLength > entry.end)
        return L"<malformed>";
    std::wstring text;
    for (std::size_t i = 0; i < entry.valueLength; ++i) {
        std::uint16_t w;
        std::memcpy(&w, &block[entry.value + 2 * i], 2);
        if (w == 0)
            break;
        text += static_cast<wchar_t>(w);
    }
    return text;
}

TEST(Resources, VersionInformation) {
    const std::vector<std::uint8_t> block = Resource(RT_VERSION, MAKEINTRESOURCEW(1), kEnglishUs);
    ASSERT_GT(block.size(), 92u);
    const std::uint32_t signature = 0xFEEF04BD;
    std::size_t at = 0;
    while (at + 4 <= block.size() && std::memcmp(&block[at], &signature, 4) != 0)
        at += 4;
    ASSERT_LE(at + sizeof(VS_FIXEDFILEINFO), block.size());
    VS_FIXEDFILEINFO info;
    std::memcpy(&info, &block[at], sizeof info);
    const DWORD high = MAKELONG(kVersion[1], kVersion[0]); // major in the high word
    const DWORD low = MAKELONG(kVersion[3], kVersion[2]);
    EXPECT_EQ(info.dwFileVersionMS, high);
    EXPECT_EQ(info.dwFileVersionLS, low);
    EXPECT_EQ(info.dwProductVersionMS, high);
    EXPECT_EQ(info.dwProductVersionLS, low);
    EXPECT_EQ(info.dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(info.dwFileFlags, 0u);
    EXPECT_EQ(info.dwFileOS, 4u);
    EXPECT_EQ(info.dwFileType, 1u);
    EXPECT_EQ(info.dwFileSubtype, 0u);
    EXPECT_EQ(info.dwFileDateMS, 0u);
    EXPECT_EQ(info.dwFileDateLS, 0u);

    // The strings give the four numbers parted by a comma and a blank, as the script writes them.
    const std::wstring text = std::to_wstring(kVersion[0]) + L", " + std::to_wstring(kVersion[1]) +
                              L", " + std::to_wstring(kVersion[2]) + L", " +
                              std::to_wstring(kVersion[3]);
    EXPECT_EQ(VersionString(block, L"FileVersion"), text);
    EXPECT_EQ(VersionString(block, L"ProductVersion"), text);
    EXPECT_EQ(VersionString(block, L"OriginalFilename"), L"RemoteAO.exe");
    EXPECT_EQ(VersionString(block, L"LegalTrademarks"), L"");
    for (const wchar_t* key :
         {L"CompanyName", L"FileDescription", L"InternalName", L"LegalCopyright", L"ProductName"})
        EXPECT_NE(VersionString(block, key), L"<missing>") << key;
    // Translation: language 0x0409, code page 1200.
    const std::uint16_t translation[] = {0x0409, 1200};
    bool found = false;
    for (std::size_t i = 0; i + 4 <= block.size(); i += 4)
        found = found || std::memcmp(&block[i], translation, 4) == 0;
    EXPECT_TRUE(found);
}

// The application manifest with each run of white space made one blank.
std::string Manifest() {
    const std::vector<std::uint8_t> bytes =
        Resource(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID, kEnglishUs);
    std::istringstream words(std::string(bytes.begin(), bytes.end()));
    std::string text;
    for (std::string word; words >> word;)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

TEST(Resources, ManifestRunsAsInvokerOnTodaysWindowsAtTheScreensDpiWithCommonControlsSix) {
    const std::string manifest = Manifest();
    ASSERT_FALSE(manifest.empty());
    const char* const entries[] = {
        R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)",
        R"(<supportedOS Id="{e2011457-1546-43c5-a5fe-008deee3d3f0}"/>)", // Vista
        R"(<supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"/>)", // 7
        R"(<supportedOS Id="{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"/>)", // 8
        R"(<supportedOS Id="{1f676c76-80e1-4239-95bb-83d0f6d0da78}"/>)", // 8.1
        R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)", // 10 and 11
        R"(<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>)",
        R"(<assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" )"
        R"(version="6.0.0.0" processorArchitecture="*" publicKeyToken="6595b64144ccf1df" )"
        R"(language="*"/>)",
    };
    for (const char* entry : entries)
        EXPECT_NE(manifest.find(entry), std::string::npos) << entry;
    // System-aware only: per-monitor awareness would need the caption OK to follow each
    // monitor's DPI.
    EXPECT_EQ(manifest.find("dpiAwareness"), std::string::npos);
    EXPECT_EQ(manifest.find("PerMonitor"), std::string::npos);
}

// The program's manifest is, byte for byte, the file whose XML manifest_check.py reads.
TEST(Resources, ManifestIsTheFileThatIsCheckedAsXml) {
    HANDLE file = CreateFileW(REMOTEAO_MANIFEST, GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    std::vector<std::uint8_t> bytes(64 * 1024);
    DWORD read = 0;
    const BOOL readAll =
        ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    ASSERT_TRUE(readAll);
    ASSERT_LT(read, bytes.size());
    bytes.resize(read);
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(Resource(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID, kEnglishUs), bytes);
}

TEST(Resources, ManifestsActivationContextBringsCommonControlsSix) {
    ACTCTXW context = {};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = REMOTEAO_EXE;
    context.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
    HANDLE made = CreateActCtxW(&context);
    ASSERT_NE(made, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    ULONG_PTR cookie = 0;
    ASSERT_TRUE(ActivateActCtx(made, &cookie));
    HMODULE controls = LoadLibraryW(L"comctl32.dll");
    DeactivateActCtx(0, cookie);
    ReleaseActCtx(made);
    ASSERT_NE(controls, nullptr);
    // The version 6 assembly's own copy, not the system folder's.
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(controls, path, MAX_PATH);
    FreeLibrary(controls);
    std::wstring lower = path;
    for (wchar_t& c : lower)
        c = towlower(c);
    EXPECT_NE(lower.find(L"\\winsxs\\"), std::wstring::npos) << path;
    EXPECT_NE(lower.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6."),
              std::wstring::npos)
        << path;
}

TEST(Resources, NoApplicationTitleString) {
    wchar_t buffer[64];
    EXPECT_EQ(LoadStringW(Module(), 0xE000, buffer, 64), 0);
}

} // namespace
