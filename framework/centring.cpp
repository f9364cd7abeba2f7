// The arithmetic of centring a window.
#include "centring.h"

namespace {

LONG CenteredStart(LONG first, LONG last, LONG extent, LONG screenFirst, LONG screenLast) {
    LONG start = (first + last) / 2 - extent / 2;
    // The near edge is tested first, so a window longer than the screen starts at screenFirst and
    // overruns the far edge: extent 1000 centred on 0 to 800 gives -100, then 0.
    if (start < screenFirst)
        start = screenFirst;
    else if (start + extent > screenLast)
        start = screenLast - extent;
    return start;
}

} // namespace

POINT CenteredOrigin(const RECT& around, const RECT& screen, SIZE size) {
    return {CenteredStart(around.left, around.right, size.cx, screen.left, screen.right),
            CenteredStart(around.top, around.bottom, size.cy, screen.top, screen.bottom)};
}
