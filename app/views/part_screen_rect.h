#pragma once
// Where a part lies on screen, so that a kept picture of the scene can be drawn
// again only there. Holds no GL object.
#include "foundation/points.h"

// A rectangle of window pixels in GL's window coordinates (origin at the
// bottom left), x0..x1 and y0..y1 inclusive; empty when x0 > x1 or y0 > y1.
// Not valid: where the part lies is not known.
struct ScreenRect {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool valid = false;

    bool Empty() const { return x0 > x1 || y0 > y1; }
    bool Meets(const ScreenRect& o) const
    {
        return !Empty() && !o.Empty() && x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
    }
    // The smallest rectangle holding both.
    void Add(const ScreenRect& o);
};

// The rectangle of a w x h window that holds the box lo..hi seen through the
// column-major projection and model-view matrices, grown by `margin` pixels
// (lines drawn over the faces, rounding) and cut to the window. Not valid when
// a corner lies at or behind the eye; empty (and valid) when lo > hi or when
// the grown box lies wholly beside the window.
ScreenRect BoxOnScreen(const gomb::Pnt3& lo, const gomb::Pnt3& hi, const double* projection,
    const double* modelview, int w, int h, int margin);
