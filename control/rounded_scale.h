// An integer scaled by a fraction and rounded to the nearest, halves away from zero, as Win32's
// MulDiv does: dialog units and font heights are scaled so, in portable code of our own.
#pragma once

// number * numerator / denominator, the product taken whole (64 bits), rounded to the nearest
// integer; a half goes away from zero (2.5 to 3, -2.5 to -3). -1 when denominator is 0 or the
// result does not fit in an int, as MulDiv answers both.
int ScaleToNearest(int number, int numerator, int denominator);
