// Choosing how a dialog template's "System" is drawn: a font of each face is made for the
// screen; its metrics say whether it scales, and its letters give its dialog base units.
#include "dialog_face.h"

#include "rounded_scale.h"

#include <cwchar>

namespace {

// Dialogs give their face in points; this size tells a raster face from a scalable one.
constexpr int kDialogPoints = 8;

// Runs `use` with the font `face` at `points` selected into the screen's DC; false when the
// font cannot be made.
template <class Use> bool WithScreenFont(const wchar_t* face, int points, Use use) {
    HDC screen = ::GetDC(nullptr);
    if (screen == nullptr)
        return false;
    LOGFONTW description = {};
    description.lfHeight = -ScaleToNearest(points, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(description.lfFaceName, face, LF_FACESIZE - 1);
    bool made = false;
    if (HFONT font = ::CreateFontIndirectW(&description)) {
        HGDIOBJ old = ::SelectObject(screen, font);
        made = use(screen);
        ::SelectObject(screen, old);
        ::DeleteObject(font);
    }
    ::ReleaseDC(nullptr, screen);
    return made;
}

} // namespace

bool IsScalableFace(const wchar_t* face, int points) {
    bool scalable = false;
    WithScreenFont(face, points, [&](HDC dc) {
        TEXTMETRICW metrics = {};
        scalable = ::GetTextMetricsW(dc, &metrics) &&
                   (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0;
        return true;
    });
    return scalable;
}

SystemFace SystemFaceReplacement() {
    SystemFace keep;
    if (IsScalableFace(L"System", kDialogPoints) ||
        !IsScalableFace(kShellDialogFace, kDialogPoints))
        return keep;
    // The shell face's base units as the dialog manager takes them: the average width of the
    // 52 letters, rounded, and the character height.
    SIZE base = {0, 0};
    SIZE dpi = {0, 0};
    const bool measured = WithScreenFont(kShellDialogFace, kDialogPoints, [&](HDC dc) {
        static const wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        SIZE letters = {0, 0};
        TEXTMETRICW metrics = {};
        if (!::GetTextExtentPoint32W(dc, kLetters, 52, &letters) ||
            !::GetTextMetricsW(dc, &metrics))
            return false;
        base = {(letters.cx / 26 + 1) / 2, metrics.tmHeight};
        dpi = {::GetDeviceCaps(dc, LOGPIXELSX), ::GetDeviceCaps(dc, LOGPIXELSY)};
        return true;
    });
    if (!measured || base.cx <= 0 || base.cy <= 0 || dpi.cx <= 0 || dpi.cy <= 0)
        return keep;
    return {kShellDialogFace,
            {kSystemBaseUnits96.cx * dpi.cx, kSystemBaseUnits96.cy * dpi.cy},
            {96 * base.cx, 96 * base.cy}};
}
