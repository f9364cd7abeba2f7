// Tests of the rounded scaling of dialog units and font heights: odd units and the factors the
// dialog's face and the display give, where rounding and truncation part, and MulDiv's limits.
#include "rounded_scale.h"

#include <gtest/gtest.h>

#include <climits>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

struct ScaleCase {
    int number, numerator, denominator;
    int scaled;
};

TEST(ScaleToNearest, RoundsToTheNearestWithHalvesAwayFromZero) {
    const ScaleCase cases[] = {
        // 8-point System's layout in a face of base units 6 x 13 at 96 DPI: x 768/576, y 1536/1248.
        {5, 768, 576, 7},     // 6.67 up
        {7, 768, 576, 9},     // 9.33 down
        {-5, 768, 576, -7},   // -6.67 away from zero
        {-7, 768, 576, -9},   // -9.33 towards zero
        {7, 1536, 1248, 9},   // 8.62 up
        {13, 1536, 1248, 16}, // exact
        {3, 1536, 1248, 4},   // 3.69 up
        {1, 1536, 1248, 1},   // 1.23 down
        // At 120 DPI in a face of 7 x 16: x 960/672, y 1920/1536 (1.25, so halves come).
        {11, 960, 672, 16},   // 15.71 up
        {3, 960, 672, 4},     // 4.29 down
        {2, 1920, 1536, 3},   // 2.5 up
        {6, 1920, 1536, 8},   // 7.5 up
        {-2, 1920, 1536, -3}, // -2.5 away from zero
        {-6, 1920, 1536, -8}, // -7.5 away from zero
        {5, 1920, 1536, 6},   // 6.25 down
        // The largest and smallest units, beyond a short once scaled (the caller clamps).
        {32767, 768, 576, 43689},     // 43689.33
        {-32768, 1536, 1248, -40330}, // -40329.85
        // Font heights in pixels: points * DPI / 72.
        {8, 96, 72, 11},   // 10.67
        {8, 120, 72, 13},  // 13.33
        {8, 144, 72, 16},  // exact
        {8, 192, 72, 21},  // 21.33
        {10, 120, 72, 17}, // 16.67
        {0, 96, 72, 0},
        // Signs anywhere; a product beyond 32 bits whose quotient fits.
        {5, 1, -2, -3}, // -2.5
        {-5, 1, -2, 3}, // 2.5
        {-3, -5, 2, 8}, // 7.5
        {3, -5, 2, -8}, // -7.5
        {2000000000, 3, 4, 1500000000},
        {-2000000001, 3, 4, -1500000001}, // -1500000000.75
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        // No divisor, or a result beyond an int: -1.
        {5, 768, 0, -1},
        {INT_MAX, 2, 1, -1},
        {INT_MIN, 2, 1, -1},
        {INT_MAX, INT_MAX, 1, -1},
        {1073741824, 2, 1, -1}, // 2^31
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.number << " * " << c.numerator << " / " << c.denominator);
        EXPECT_EQ(ScaleToNearest(c.number, c.numerator, c.denominator), c.scaled);
#ifdef _WIN32
        // The system's own answer is the same.
        EXPECT_EQ(::MulDiv(c.number, c.numerator, c.denominator), c.scaled);
#endif
    }
}

} // namespace
