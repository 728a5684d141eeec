#include "app/tools/shared/stroke_rules.h"

#include <algorithm>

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
    return dx * dx + dy * dy <= long(kCloseDistance) * kCloseDistance;
}

bool IsOutlineValid(const gomb::cvector<CPoint>& stroke)
{
    const unsigned n = stroke.size();
    if (n == 0)
        return false;
    const WindowBox box = BoxOf(stroke);
    if (stroke[0] == stroke[int(n) - 1])
        return n >= 4 && box.w >= kMinSide && box.h >= kMinSide;
    return n >= 2 && (box.w >= kMinSide || box.h >= kMinSide);
}

} // namespace strokerules
