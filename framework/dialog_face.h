// The face a dialog template's "System" is drawn with: the desktop's own scalable dialog face
// where "System" is a raster face, which keeps its 96-DPI size at every DPI.
#pragma once

#include <windows.h>

// The logical face that desktop Windows (Tahoma since Windows 2000) and Wine (its own Tahoma)
// map to their dialog face.
inline constexpr wchar_t kShellDialogFace[] = L"MS Shell Dlg 2";

// The dialog base units of 8-point "System" at 96 DPI, the layout desktop templates in that
// face were made for.
inline constexpr SIZE kSystemBaseUnits96 = {8, 16};

// How a template's "System" is drawn: in `name`, with each dialog unit of the template, per
// axis, made ScaleToNearest(unit, scaledBy, dividedBy), rounded as the dialog manager rounds.
struct SystemFace {
    const wchar_t* name = nullptr; // nullptr: "System" and its units as they are
    SIZE scaledBy = {1, 1};
    SIZE dividedBy = {1, 1};
};

// True when the screen draws `face` at `points` with a scalable (TrueType or vector) font.
bool IsScalableFace(const wchar_t* face, int points);

// Where "System" is a raster face (one size at every DPI) and the shell face is scalable: the
// shell face, with the units scaled so that the dialog keeps the layout of 8-point System at
// 96 DPI times DPI/96 (the shell face's own units are narrower than its text, and round to
// other steps than the DPI's). Elsewhere "System" as it is, as on Windows CE, where "System"
// in a dialog is already the system's scalable face.
SystemFace SystemFaceReplacement();
