// The arithmetic of centring a window: centred on a rectangle, then kept on the screen.
#pragma once

#include <windows.h>

// Top-left corner for a window of `size` centred on `around` (each half truncated towards
// zero), moved back onto `screen` where it sticks out: first at the left or top, else at the
// right or bottom.
POINT CenteredOrigin(const RECT& around, const RECT& screen, SIZE size);
