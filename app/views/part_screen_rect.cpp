/*
 * Works out which window pixels a box covers, and joins such rectangles. BoxOnScreen carries the
 * eight corners of the box through both matrices to window coordinates, takes their extremes, then
 * widens and cuts the result.
 */
#include "app/views/part_screen_rect.h"

#include <algorithm>
#include <cmath>

void ScreenRect::Add(const ScreenRect& o)
{
    if (o.Empty())
        return;
    // An empty rectangle has no meaningful corners: taking the minimum with its x0 of 0 would
    // stretch the result to the window's edge.
    if (Empty()) {
        *this = o;
        return;
    }
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
    valid = valid && o.valid;
}

ScreenRect BoxOnScreen(const gomb::Pnt3& lo, const gomb::Pnt3& hi, const double* projection,
    const double* modelview, int w, int h, int margin)
{
    ScreenRect r;
    r.valid = true;
    if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z)
        return r;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of corner pick the side on each axis: 5, binary 101, takes hi.x, lo.y and hi.z.
        const double p[4] = {corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z, 1.0};
        double eye[4], clip[4];
        for (int i = 0; i < 4; ++i)
            eye[i] = modelview[i] * p[0] + modelview[4 + i] * p[1] + modelview[8 + i] * p[2] + modelview[12 + i] * p[3];
        for (int i = 0; i < 4; ++i)
            clip[i] = projection[i] * eye[0] + projection[4 + i] * eye[1] + projection[8 + i] * eye[2]
                + projection[12 + i] * eye[3];
        // Written as a negated test so that a NaN w is caught along with zero and negative ones.
        if (!(clip[3] > 0) || !std::isfinite(clip[0]) || !std::isfinite(clip[1])) {
            r.valid = false;
            return r;
        }
        const double x = (clip[0] / clip[3] + 1) * 0.5 * w, y = (clip[1] / clip[3] + 1) * 0.5 * h;
        minX = corner == 0 ? x : std::min(minX, x);
        maxX = corner == 0 ? x : std::max(maxX, x);
        minY = corner == 0 ? y : std::min(minY, y);
        maxY = corner == 0 ? y : std::max(maxY, y);
    }
    // The pixels the box touches, one more at the far side for rounding, and
    // the margin; in doubles, so that far boxes stay in range. A box wholly
    // beside the window touches none of its pixels.
    const double left = std::floor(minX) - margin, right = std::floor(maxX) + 1 + margin;
    // With margin 2, extremes of 10.3 and 20.7 give 8 and 23.
    const double bottom = std::floor(minY) - margin, top = std::floor(maxY) + 1 + margin;
    if (right < 0 || top < 0 || left > w - 1 || bottom > h - 1)
        return r;
    // Cutting comes after the test above, which a box beside the window would otherwise pass as a
    // strip along its edge.
    r.x0 = int(std::max(0.0, left));
    r.y0 = int(std::max(0.0, bottom));
    r.x1 = int(std::min(double(w - 1), right));
    r.y1 = int(std::min(double(h - 1), top));
    return r;
}
