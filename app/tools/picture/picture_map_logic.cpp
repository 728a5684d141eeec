/*
 * Does the arithmetic of placed pictures on plain values, without a view or document. A frame
 * gives a picture's centre and half sizes, and points are turned into picture coordinates through
 * it; a placement then scales and turns points about its centre before shifting them. The rest
 * settles an outline's direction, builds a dropped picture's outline, limits a scaling drag and
 * finds the texels to copy. Functions that can refuse return false and leave their outputs as they
 * were.
 */
#include "app/tools/picture/picture_map_logic.h"

#include <algorithm>
#include <cmath>

#include "foundation/pixel_image.h"

using gomb::Pnt2;
using gomb::Pnt3;

namespace picturemap {

bool PictureFrame(const Pnt3& c, float hw, int w, int h, Frame& frame)
{
    if (w <= 0 || h <= 0 || !(hw > 0))
        return false;
    frame.centre = c;
    frame.halfWidth = hw;
    // Keeps the picture's proportions: a half width of 200 for 800 by 600 pixels gives 150.
    frame.halfHeight = float(hw * float(h) / float(w));
    return true;
}

bool PictureCoords(const Frame& frame, const Pnt3& p, Pnt2& uv)
{
    if (!(frame.halfWidth > 0) || !(frame.halfHeight > 0))
        return false;
    // The frame's smallest x and y in single precision, as the frame is stored.
    const float x0 = float(frame.centre.x - frame.halfWidth);
    const float y0 = float(frame.centre.y - frame.halfHeight);
    uv.x = (p.x - x0) / (2 * frame.halfWidth);
    // v runs down the picture while y runs up, hence the 1 minus: the top edge gives 0 and the
    // bottom edge 1.
    uv.y = 1 - (p.y - y0) / (2 * frame.halfHeight);
    return true;
}

Pnt3 Place(const Placement& placement, const Pnt3& p)
{
    double m[9];
    PlacementMatrix(placement, m);
    const Pnt3 d = p - placement.centre;
    // Turn and scale act about the centre and the offset comes after, so moving the picture does
    // not change how it turns. Depth is only shifted.
    return Pnt3(placement.centre.x + m[0] * d.x + m[1] * d.y + placement.offset.x,
        placement.centre.y + m[3] * d.x + m[4] * d.y + placement.offset.y, p.z + placement.offset.z);
}

void PlacementMatrix(const Placement& placement, double m[9])
{
    const double c = float(std::cos(placement.angle));
    const double s = float(std::sin(placement.angle));
    const double k = placement.scale;
    m[0] = c * k;
    m[1] = -s * k;
    m[2] = 0;
    m[3] = s * k;
    m[4] = c * k;
    m[5] = 0;
    m[6] = 0;
    m[7] = 0;
    m[8] = 1;
}

bool InvertMatrix3x3(double m[9])
{
    // All nine cofactors are worked out before m is written, which lets the inverse replace it in
    // place.
    const double a[9] = {
        m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
        m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
        m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3],
    };
    const double det = m[0] * a[0] + m[1] * a[3] + m[2] * a[6];
    // For a placement the determinant is about the scale squared, so scales below about a
    // millionth are refused, with m unchanged.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12)
        return false;
    for (int i = 0; i < 9; ++i)
        m[i] = a[i] / det;
    return true;
}

long long TurnSum(const gomb::cvector<CPoint>& points)
{
    long long sum = 0;
    const int n = int(points.size());
    for (int i = 0; i + 2 < n; ++i) {
        const CPoint& a = points[i];
        const CPoint& b = points[i + 1];
        const CPoint& c = points[i + 2];
        // Positive for an anticlockwise turn as seen in the window, where y grows downwards:
        // (0,0), (0,10), (10,10) gives 100. The products are made in long long so that large
        // coordinates do not overflow.
        sum += (long long)(c.y - b.y) * (a.x - b.x) - (long long)(c.x - b.x) * (a.y - b.y);
    }
    return sum;
}

bool MakeAnticlockwise(gomb::cvector<CPoint>& points)
{
    if (TurnSum(points) >= 0)
        return false;
    std::reverse(points.begin(), points.end());
    return true;
}

bool OverlapsFrame(const Pnt3& minimum, const Pnt3& maximum, const Frame& frame)
{
    const Pnt3& c = frame.centre;
    // The comparisons are strict, so a box that only touches the frame's edge does not overlap it.
    // Depth is ignored.
    return c.x - frame.halfWidth < maximum.x && c.y - frame.halfHeight < maximum.y
        && c.x + frame.halfWidth > minimum.x && c.y + frame.halfHeight > minimum.y;
}

bool DroppedPictureOutline(int w, int h, const Pnt3& p, Frame& frame, gomb::cvector<Pnt3>& outline,
    gomb::cvector<Pnt2>& uv)
{
    // Whole-number halving refuses a picture one pixel wide. A 5 by 4 picture gets half sizes 2
    // and 1.6, still in proportion.
    const int hw = w / 2;
    if (hw <= 0 || h <= 0)
        return false;
    Frame f;
    f.centre = Pnt3(p.x, p.y, p.z + 1000);
    f.halfWidth = hw;
    f.halfHeight = double(hw) * h / w;
    const double x0 = p.x - f.halfWidth, x1 = p.x + f.halfWidth;
    const double y0 = p.y - f.halfHeight, y1 = p.y + f.halfHeight;
    const Pnt3 corners[5] = {Pnt3(x1, y1, 1000), Pnt3(x0, y1, 1000), Pnt3(x0, y0, 1000), Pnt3(x1, y0, 1000),
        Pnt3(x1, y1, 1000)};
    gomb::cvector<Pnt3> points;
    gomb::cvector<Pnt2> coords;
    for (const Pnt3& q : corners) {
        Pnt2 t;
        PictureCoords(f, q, t);
        points.push_back(q);
        coords.push_back(t);
    }
    frame = f;
    outline = points;
    uv = coords;
    return true;
}

double DragScaleFactor(int dx, int dy)
{
    // The longer of the two movements counts, with its sign: (5, -20) gives -20 and a factor of
    // 0.8.
    const int d = std::abs(dx) >= std::abs(dy) ? dx : dy;
    // One quick step of 100 pixels or more would make the scale zero or turn the
    // picture over, and a zero scale never grows again: such a step shrinks the
    // picture tenfold at most.
    return std::max(1 + 0.01 * d, kSmallestDragScaleFactor);
}

Pnt2 BlockTexelCoords(const Pnt2 K[3], int k, int b, int c, int r)
{
    auto mid = [](const Pnt2& a, const Pnt2& q) { return Pnt2((a.x + q.x) / 2, (a.y + q.y) / 2); };
    // Brings any k into 0 to 2, negative ones too: -1 becomes 2.
    k = ((k % 3) + 3) % 3;
    const Pnt2 P0 = K[k];
    const Pnt2 P1 = mid(K[k], K[(k + 1) % 3]);
    const Pnt2 P2((K[0].x + K[1].x + K[2].x) / 3, (K[0].y + K[1].y + K[2].y) / 3);
    const Pnt2 P3 = mid(K[(k + 2) % 3], K[k]);
    // A block of one texel would divide by zero without the lower limit of 1.
    const double t = float(1.0 / std::max(b - 1, 1));
    Pnt2 out;
    // The block spans corner P0, edge middle P1, the triangle's centre P2 and edge middle P3,
    // split along P0-P2. With b = 5, r = 4 and c = 0 gives P1, r = c = 4 gives P2, and r = 0 with
    // c = 4 gives P3.
    if (r >= c) {
        out.x = P0.x + r * t * (P1.x - P0.x) + c * t * (P2.x - P1.x);
        out.y = P0.y + r * t * (P1.y - P0.y) + c * t * (P2.y - P1.y);
    } else {
        out.x = P0.x + c * t * (P3.x - P0.x) + r * t * (P2.x - P3.x);
        out.y = P0.y + c * t * (P3.y - P0.y) + r * t * (P2.y - P3.y);
    }
    return out;
}

bool PicturePixel(const gomb::PixelImage& picture, const Pnt2& uv, uint32_t& pixel)
{
    if (picture.Empty() || !(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1))
        return false;
    const unsigned w = picture.Width(), h = picture.Height();
    // A coordinate of exactly 1 would fall one past the end, so it is held to the last column: at
    // width 4, 0.5 gives 2 and 1 gives 3.
    const unsigned col = std::min(unsigned(uv.x * w), w - 1);
    const unsigned row = std::min(unsigned(uv.y * h), h - 1);
    pixel = uint32_t((unsigned long)picture.GetBuffer()[std::size_t(row) * w + col]);
    return true;
}

} // namespace picturemap
