// Tests of the dialog's resources as the framework reads them: templates (the caption OK style
// taken off, "System" replaced and every unit scaled, rounded), and dialog-init data.
#include "dialog_driver.h"
#include "dialog_face.h"
#include "dialog_resources.h"
#include "recording_app.h"
#include "test_dialog.h"
#include "test_dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace {

DWORD ExStyleOf(const DialogTemplate& t, bool extended) {
    return t.words[extended ? 2 : 1];
}

TEST(DialogTemplate, TheCaptionOkStyleIsTakenOffAndRemembered) {
    const HMODULE module = ::GetModuleHandleW(nullptr);
    DialogTemplate standard;
    ASSERT_TRUE(LoadDialogTemplate(module, IDD_CAPTION_OK, SystemFace{}, standard));
    EXPECT_TRUE(standard.captionOkButton);
    EXPECT_EQ(ExStyleOf(standard, false), DWORD(WS_EX_APPWINDOW));
    EXPECT_EQ(standard.words[0], DWORD(0x90C800C0)); // the style stays as it is

    DialogTemplate extended;
    ASSERT_TRUE(LoadDialogTemplate(module, IDD_EXTENDED, SystemFace{}, extended));
    EXPECT_TRUE(extended.captionOkButton);
    EXPECT_EQ(ExStyleOf(extended, true), DWORD(WS_EX_APPWINDOW));

    DialogTemplate plain;
    ASSERT_TRUE(LoadDialogTemplate(module, IDD_PLAIN, SystemFace{}, plain));
    EXPECT_FALSE(plain.captionOkButton);

    DialogTemplate missing;
    EXPECT_FALSE(LoadDialogTemplate(module, IDD_MISSING, SystemFace{}, missing));
}

INT_PTR CALLBACK IdleDialogProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

// A control of a test template: its id and its rectangle in the template's dialog units.
struct TemplateControl {
    int id;
    RECT units; // left, top, right, bottom
};

struct FaceCase {
    UINT id;
    const wchar_t* face; // the face the dialog is drawn with; nullptr: the system font
    bool replaced;       // "System" was replaced, and the units scaled
    LONG weight;         // a standard template gives none
    BYTE italic;
    SIZE size; // the template's, in dialog units
    std::vector<TemplateControl> controls;
};

TEST(DialogTemplate, SystemBecomesTheFaceAskedForAndEveryUnitIsScaled) {
    // Horizontal units times 3/2, vertical ones times 2.
    const SystemFace face = {L"MS Shell Dlg 2", {3, 2}, {2, 1}};
    const FaceCase cases[] = {
        {IDD_CAPTION_OK,
         L"MS Shell Dlg 2",
         true,
         FW_DONTCARE,
         FALSE,
         {200, 80},
         {{IDC_TEST_EDIT, {10, 10, 70, 24}},
          {IDC_TEST_EDIT2, {10, 30, 70, 44}},
          {IDC_TEST_BUTTON, {10, 50, 70, 64}}}},
        {IDD_SYSTEM_EXTENDED,
         L"MS Shell Dlg 2",
         true,
         FW_BOLD,
         TRUE,
         {120, 64},
         {{IDC_TEST_LABEL, {6, 7, 46, 16}}, {IDC_TEST_EDIT, {50, 5, 110, 19}}}},
        {IDD_OTHER_FACE,
         L"Courier New",
         false,
         FW_DONTCARE,
         FALSE,
         {120, 64},
         {{IDC_TEST_EDIT, {50, 5, 110, 19}}}},
        {IDD_NO_FONT, nullptr, false, 0, FALSE, {120, 64}, {{IDC_TEST_EDIT, {50, 5, 110, 19}}}},
    };
    const HMODULE module = ::GetModuleHandleW(nullptr);
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "template " << c.id);
        DialogTemplate loaded;
        ASSERT_TRUE(LoadDialogTemplate(module, c.id, face, loaded));
        EXPECT_EQ(loaded.faceReplaced, c.replaced);
        HWND window = ::CreateDialogIndirectParamW(
            module, reinterpret_cast<LPCDLGTEMPLATEW>(loaded.words.data()), nullptr, IdleDialogProc,
            0);
        ASSERT_NE(window, nullptr);
        auto font = reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));
        if (c.face == nullptr) {
            EXPECT_EQ(font, nullptr);
        } else {
            LOGFONTW description = {};
            ASSERT_NE(::GetObjectW(font, sizeof description, &description), 0);
            EXPECT_STREQ(description.lfFaceName, c.face);
            EXPECT_EQ(description.lfWeight, c.weight);
            EXPECT_EQ(description.lfItalic, c.italic);
        }
        // Each unit as the template says it, scaled where the face was replaced, then mapped
        // to pixels by the dialog's own base units (rounding may differ by a pixel).
        auto scaled = [&](RECT r) {
            if (c.replaced) {
                r = {::MulDiv(r.left, 3, 2), r.top * 2, ::MulDiv(r.right, 3, 2), r.bottom * 2};
            }
            ::MapDialogRect(window, &r);
            return r;
        };
        auto within1 = [](const RECT& a, const RECT& b) {
            return std::abs(a.left - b.left) <= 1 && std::abs(a.top - b.top) <= 1 &&
                   std::abs(a.right - b.right) <= 1 && std::abs(a.bottom - b.bottom) <= 1;
        };
        RECT client;
        ::GetClientRect(window, &client);
        EXPECT_TRUE(within1(client, scaled({0, 0, c.size.cx, c.size.cy})));
        for (const TemplateControl& control : c.controls) {
            HWND item = ::GetDlgItem(window, control.id);
            ASSERT_NE(item, nullptr) << control.id;
            RECT r;
            ::GetWindowRect(item, &r);
            ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
            const RECT expected = scaled(control.units);
            EXPECT_TRUE(within1(r, expected))
                << control.id << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom
                << " for " << expected.left << "," << expected.top << "," << expected.right << ","
                << expected.bottom;
        }
        ::DestroyWindow(window);
    }
    // The caption OK style still comes off a template whose face was replaced.
    DialogTemplate captionOk;
    ASSERT_TRUE(LoadDialogTemplate(module, IDD_CAPTION_OK, face, captionOk));
    EXPECT_TRUE(captionOk.captionOkButton);
    EXPECT_EQ(ExStyleOf(captionOk, false), DWORD(WS_EX_APPWINDOW));
}

// Each unit scaled to the nearest whole unit, not cut down: at 3/2 across and 5/4 down every
// unit of IDD_ODD_UNITS lands on a half or above. The dialog manager maps each unit (x, y,
// cx, cy) to pixels by itself, so the dialog and its controls are exactly those units' pixels.
TEST(DialogTemplate, OddUnitsAreScaledToTheNearestUnit) {
    const SystemFace face = {L"MS Shell Dlg 2", {3, 5}, {2, 4}};
    const SIZE dialogUnits = {152, 54}; // 101 x 43: 151.5 x 53.75
    const struct Scaled {
        int id;
        RECT units; // x, y, cx, cy
    } controls[] = {
        {IDC_TEST_EDIT, {8, 9, 50, 18}},   // 5, 7, 33, 14: 7.5, 8.75, 49.5, 17.5
        {IDC_TEST_EDIT2, {11, 4, 17, 13}}, // 7, 3, 11, 10: 10.5, 3.75, 16.5, 12.5
    };
    const HMODULE module = ::GetModuleHandleW(nullptr);
    DialogTemplate loaded;
    ASSERT_TRUE(LoadDialogTemplate(module, IDD_ODD_UNITS, face, loaded));
    ASSERT_TRUE(loaded.faceReplaced);
    HWND window = ::CreateDialogIndirectParamW(
        module, reinterpret_cast<LPCDLGTEMPLATEW>(loaded.words.data()), nullptr, IdleDialogProc, 0);
    ASSERT_NE(window, nullptr);
    auto pixels = [&](RECT units) {
        ::MapDialogRect(window, &units);
        return units;
    };
    RECT client;
    ::GetClientRect(window, &client);
    const RECT size = pixels({0, 0, dialogUnits.cx, dialogUnits.cy});
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    for (const Scaled& control : controls) {
        SCOPED_TRACE(testing::Message() << "control " << control.id);
        RECT r;
        ::GetWindowRect(::GetDlgItem(window, control.id), &r);
        ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        const RECT expected = pixels(control.units);
        EXPECT_EQ(r.left, expected.left);
        EXPECT_EQ(r.top, expected.top);
        EXPECT_EQ(r.right - r.left, expected.right);
        EXPECT_EQ(r.bottom - r.top, expected.bottom);
    }
    ::DestroyWindow(window);
}

// Where "System" is replaced (under Wine it is a raster face), the dialog keeps the layout of
// 8-point System at 96 DPI, base units 8 x 16 (two pixels a unit each way), times DPI / 96:
// the face's own base units are measured as the dialog manager takes them, from a font of the
// height it makes for 8 points.
TEST(DialogTemplate, AReplacedSystemKeepsTheLayoutOfEightPointSystem) {
    const SystemFace face = SystemFaceReplacement();
    ASSERT_NE(face.name, nullptr);
    HDC screen = ::GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    const SIZE dpi = {::GetDeviceCaps(screen, LOGPIXELSX), ::GetDeviceCaps(screen, LOGPIXELSY)};
    ::ReleaseDC(nullptr, screen);
    const HMODULE module = ::GetModuleHandleW(nullptr);
    DialogTemplate loaded;
    ASSERT_TRUE(LoadDialogTemplate(module, IDD_ODD_UNITS, face, loaded));
    HWND window = ::CreateDialogIndirectParamW(
        module, reinterpret_cast<LPCDLGTEMPLATEW>(loaded.words.data()), nullptr, IdleDialogProc, 0);
    ASSERT_NE(window, nullptr);
    // Each edge within two pixels: a unit rounded once by the scaling and once to pixels.
    auto nearly = [](LONG pixels, int systemUnits, LONG perInch) {
        return std::abs(pixels - ::MulDiv(2 * systemUnits, perInch, 96)) <= 2;
    };
    RECT client;
    ::GetClientRect(window, &client);
    EXPECT_TRUE(nearly(client.right, 101, dpi.cx)) << client.right << " at " << dpi.cx << " DPI";
    EXPECT_TRUE(nearly(client.bottom, 43, dpi.cy)) << client.bottom << " at " << dpi.cy << " DPI";
    RECT edit;
    ::GetWindowRect(::GetDlgItem(window, IDC_TEST_EDIT), &edit);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&edit), 2);
    EXPECT_TRUE(nearly(edit.left, 5, dpi.cx) && nearly(edit.top, 7, dpi.cy) &&
                nearly(edit.right, 5 + 33, dpi.cx) && nearly(edit.bottom, 7 + 14, dpi.cy))
        << edit.left << "," << edit.top << "," << edit.right << "," << edit.bottom;
    ::DestroyWindow(window);
}

TEST(DialogTemplate, ATemplateCutShortIsRefused) {
    const HMODULE module = ::GetModuleHandleW(nullptr);
    for (const UINT id : {IDD_CUT_CAPTION, IDD_CUT_FACE, IDD_CUT_ITEMS}) {
        for (const SystemFace& face :
             {SystemFace{}, SystemFace{L"MS Shell Dlg 2", {1, 1}, {1, 1}}}) {
            DialogTemplate loaded;
            EXPECT_FALSE(LoadDialogTemplate(module, id, face, loaded)) << id;
        }
    }
}

// Dialog-init records for the test dialog's combo box.
std::vector<BYTE> Records(std::initializer_list<std::vector<WORD>> records, bool end = true) {
    std::vector<BYTE> bytes;
    auto put16 = [&](WORD w) {
        bytes.push_back(LOBYTE(w));
        bytes.push_back(HIBYTE(w));
    };
    for (const std::vector<WORD>& r : records) {
        // control id, message, then the data words: the length is given in bytes.
        put16(r[0]);
        put16(r[1]);
        const DWORD length = static_cast<DWORD>((r.size() - 2) * 2);
        put16(LOWORD(length));
        put16(HIWORD(length));
        for (std::size_t i = 2; i < r.size(); ++i)
            put16(r[i]);
    }
    if (end)
        put16(0);
    return bytes;
}

TEST(DialogInitData, AddsEachItemAndRefusesMalformedData) {
    TheTestApp().Reset();
    TestDialog dialog(IDD_PLAIN);
    std::vector<std::wstring> items;
    const INT_PTR result = RunDialog(
        dialog, {[&] {
            HWND combo = dialog.GetDlgItem(IDC_TEST_COMBO);
            // The template's own data, sorted by the list: "a", "b".
            ASSERT_EQ(::SendMessageW(combo, CB_GETCOUNT, 0, 0), 2);
            wchar_t text[8] = {};
            ::SendMessageW(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
            EXPECT_STREQ(text, L"a");

            const std::vector<BYTE> good = Records({{IDC_TEST_COMBO, 0x403, L'c', 0}});
            EXPECT_TRUE(ExecuteDlgInitData(dialog.m_hWnd, good.data(), DWORD(good.size())));
            EXPECT_EQ(::SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);

            struct Bad {
                const char* what;
                std::vector<BYTE> data;
                DWORD size;
            };
            std::vector<Bad> bad;
            bad.push_back({"no end mark", Records({{IDC_TEST_COMBO, 0x403, L'd', 0}}, false), 0});
            bad.push_back({"text without terminator", Records({{IDC_TEST_COMBO, 0x403, L'e'}}), 0});
            bad.push_back({"missing control", Records({{999, 0x403, L'f', 0}}), 0});
            bad.push_back({"empty", {}, 0});
            bad.push_back({"half a control id", {0x2E}, 0});
            std::vector<BYTE> pastEnd = Records({{IDC_TEST_COMBO, 0x403, L'g', 0}});
            pastEnd[4] = 0x40; // the record claims 64 bytes
            bad.push_back({"data past the end", pastEnd, 0});
            for (Bad& b : bad) {
                const DWORD size = b.size ? b.size : DWORD(b.data.size());
                EXPECT_FALSE(ExecuteDlgInitData(dialog.m_hWnd, b.data.data(), size)) << b.what;
            }
            // An unknown message code is skipped; nothing else changes.
            const LRESULT count = ::SendMessageW(combo, CB_GETCOUNT, 0, 0);
            const std::vector<BYTE> other = Records({{IDC_TEST_COMBO, 0x1234, L'h', 0}});
            EXPECT_TRUE(ExecuteDlgInitData(dialog.m_hWnd, other.data(), DWORD(other.size())));
            EXPECT_EQ(::SendMessageW(combo, CB_GETCOUNT, 0, 0), count);
            PressKey(VK_ESCAPE);
        }});
    EXPECT_EQ(result, IDCANCEL);
}

} // namespace
