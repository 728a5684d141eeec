/*
 * Judges strokes by the box around their window points and the gap between their ends, and fills
 * sparse ones with interpolated points. Both tests share the box and its side limit, but one
 * accepts ends that are merely near, while the other treats a stroke as closed only when they are
 * equal. No state is kept between calls.
 */
#include "app/tools/shared/stroke_rules.h"

#include <algorithm>
#include <cmath>

namespace strokerules {

namespace {

constexpr int kMinSide = 30;
constexpr int kCloseDistance = 10;

struct WindowBox {
    int w = 0;
    int h = 0;
};

WindowBox BoxOf(const gomb::cvector<CPoint>& s)
{
    if (s.size() == 0)
        return {};
    int x0 = s[0].x, x1 = s[0].x, y0 = s[0].y, y1 = s[0].y;
    for (unsigned i = 1; i < s.size(); ++i) {
        x0 = std::min(x0, s[int(i)].x);
        x1 = std::max(x1, s[int(i)].x);
        y0 = std::min(y0, s[int(i)].y);
        y1 = std::max(y1, s[int(i)].y);
    }
    return {x1 - x0, y1 - y0};
}

} // namespace

bool ReachesStart(const gomb::cvector<CPoint>& stroke)
{
    if (stroke.size() < 4)
        return false;
    const WindowBox box = BoxOf(stroke);
    if (box.w < kMinSide || box.h < kMinSide)
        return false;
    const CPoint& a = stroke[0];
    const CPoint& b = stroke[int(stroke.size()) - 1];
    const long dx = b.x - a.x, dy = b.y - a.y;
    // Comparing squares avoids a root: an offset of 6 and 8 gives 100, which still closes.
    return dx * dx + dy * dy <= long(kCloseDistance) * kCloseDistance;
}

bool IsOutlineValid(const gomb::cvector<CPoint>& stroke)
{
    const unsigned n = stroke.size();
    if (n == 0)
        return false;
    const WindowBox box = BoxOf(stroke);
    // A single point equals itself, so it lands here and fails the count of 4.
    if (stroke[0] == stroke[int(n) - 1])
        return n >= 4 && box.w >= kMinSide && box.h >= kMinSide;
    return n >= 2 && (box.w >= kMinSide || box.h >= kMinSide);
}

gomb::cvector<CPoint> FilledIn(const gomb::cvector<CPoint>& stroke, int step)
{
    if (stroke.size() == 0 || step < 1)
        return stroke;
    gomb::cvector<CPoint> out;
    out.push_back(stroke[0]);
    for (int i = 1; i < int(stroke.size()); ++i) {
        const CPoint& a = stroke[i - 1];
        const CPoint& b = stroke[i];
        const double length = std::hypot(double(b.x - a.x), double(b.y - a.y));
        // At least one piece, so repeated points survive; length 25 at step 10 gives 3 pieces,
        // hence 2 added points.
        const int pieces = std::max(1, int(std::ceil(length / step)));
        for (int k = 1; k < pieces; ++k) {
            const double t = double(k) / pieces;
            out.push_back(CPoint(int(std::lround(a.x + (b.x - a.x) * t)), int(std::lround(a.y + (b.y - a.y) * t))));
        }
        out.push_back(b);
    }
    return out;
}

} // namespace strokerules
