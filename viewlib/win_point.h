#pragma once
// A point in window pixels: origin at the top-left corner of the client area,
// y growing downwards. Views, tools and the picking code pass these around.

struct CPoint {
    int x = 0;
    int y = 0;

    CPoint() = default;
    CPoint(int px, int py) : x(px), y(py) {}

    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CPoint& o) const { return !(*this == o); }
};
