#pragma once
// A point in integer pixel or texel coordinates: x to the right, y downwards.
// Views and tools pass window positions in it; the paint atlas passes texel
// positions in it.

struct CPoint {
    int x = 0;
    int y = 0;

    CPoint() = default;
    CPoint(int px, int py) : x(px), y(py) {}

    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CPoint& o) const { return !(*this == o); }
};
