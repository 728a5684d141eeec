#include "app/tools/sketch/sketch_edit_rules.h"

#include <cstdlib>

namespace sketchedit {

int MirrorInsertAfter(int n, int e)
{
    // Segment e mirrors the segment between points n - e - 1 and n - e. On the
    // right half that segment lies behind the new point and moved up by one.
    return e < n / 2 ? n - e : n - e - 1;
}

bool PointsToDelete(int n, bool closed, bool symmetric, int c, gomb::cvector<int>& order)
{
    order.clear();
    if (c < 0 || c >= n)
        return false;
    const int half = n / 2;
    if (symmetric && (c == 0 || c == half))
        return true; // the plane points stay
    const int removed = symmetric ? 2 : 1;
    const int least = closed ? kMinClosedPoints : kMinOpenPoints;
    if (n - removed < least)
        return false;
    order.push_back(c);
    if (symmetric)
        order.push_back(c < half ? n - 1 - c : n - c);
    return true;
}

int SelectedIndex(int n, bool symmetric, int c)
{
    return symmetric && c > n / 2 ? n - c : c;
}

double ScaleStep(int dx, int dy)
{
    const int d = std::abs(dx) >= std::abs(dy) ? dx : dy;
    const double f = 1.0 + 0.01 * d;
    if (f < kMinScaleStep)
        return kMinScaleStep;
    return f > kMaxScaleStep ? kMaxScaleStep : f;
}

} // namespace sketchedit
