/*
 * Resamples polylines at even arc-length steps and answers questions about an outline: whether it
 * crosses itself, which way it runs and where its middle lies. Apart from MakePolyline, the
 * resamplers end in one template, Discrete, which serves flat and spatial points alike.
 * PrepareOutlineMeshes relies on an order of calls: DiscreteLoopByUnit leaves out the closing
 * point, DropRepeatedPoints thins the rest, and the first point is appended again before
 * IsLineSelfIntersect, which tests only the sides it is given. Nothing is remembered between
 * calls.
 */
#include "kernel/shape/outline_prep.h"

#include <cmath>
#include <vector>

#include "kernel/geometry/side_tests.h"
#include "kernel/shape/plane_turns.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;

namespace {

// Resampling asks for no more pieces than this: beyond it a step is taken as
// unusable rather than filling memory.
constexpr double kMaxPieces = 1.0e6;

double Dist(const Pnt2& a, const Pnt2& b) { return std::hypot(a.x - b.x, a.y - b.y); }
double Dist(const Pnt3& a, const Pnt3& b) { return (a - b).Magnitude(); }
Pnt2 Lerp(const Pnt2& a, const Pnt2& b, double t) { return Pnt2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t); }
Pnt3 Lerp(const Pnt3& a, const Pnt3& b, double t) { return a + (b - a) * t; }

// The point at arc length d before the end of the line (the first point when the
// line is shorter).
template <class P>
P PointBeforeEnd(const cvector<P>& line, float d)
{
    const int n = int(line.size());
    float acc = 0.0f;
    for (int i = n - 1; i > 0; --i) {
        const float len = float(Dist(line[i - 1], line[i]));
        // With segments of 4 and 6 and d = 8, the last segment leaves acc = 6, and the first then
        // gives t = (8 - 6) / 4, halfway back from its end. The test on len keeps a zero-length
        // segment out of the division.
        if (acc + len >= d && len > 0.0f)
            return Lerp(line[i], line[i - 1], double((d - acc) / len));
        acc += len;
    }
    return line[0];
}

// Walks the line once, carrying in m the arc length since the last output point, and emits a point
// whenever m reaches the spacing e; the tail is evened out afterwards. The result starts at the
// line's first point and ends at its last. The list out must not be the line itself, because it is
// cleared before the line is read.
template <class P>
void Discrete(const cvector<P>& line, float length, float step, cvector<P>& out, int pieces)
{
    out.clear();
    const int n = int(line.size());
    if (n == 0)
        return;
    int b = pieces;
    if (pieces == -1) {
        // The step is only a wish: length 100 at step 30 gives q = 3.83, so b = 3 pieces and a
        // spacing e of 33.3. The range is tested before the conversion because int(q) is undefined
        // for a huge or NaN value.
        const float q = length / step + 0.5f;
        b = (q >= 0.0f && q <= float(kMaxPieces)) ? int(q) : -1;
    }
    const float e = b > 1 ? length / float(b) : length;
    out.push_back(line[0]);
    if (b < 0 || b > int(kMaxPieces) || !(e > 0.0f) || !std::isfinite(e)) {
        // No usable step: the line is represented by its two ends.
        if (n > 1)
            out.push_back(line[n - 1]);
        return;
    }

    cvector<float> seg(unsigned(n - 1), 0.0f);
    for (int i = 0; i + 1 < n; ++i)
        seg[i] = float(Dist(line[i], line[i + 1]));

    float m = 0.0f; // arc length gathered since the last output point
    int i = 0;
    while (i < n - 1) {
        // Remembers the first segment walked since the last output, so that the search back for an
        // earlier point stops there.
        const int start = i;
        bool found = false;
        for (; i < n - 1; ++i) {
            m += seg[i];
            if (m >= e) {
                found = true;
                break;
            }
        }
        if (!found)
            break;
        int at = i;
        float L = seg[i];
        // The segment begins at m - L, so the point lies e - (m - L) into it; rest is what remains
        // of the segment beyond the point.
        float t = L > 0.0f ? (L + e - m) / L : 0.0f;
        float rest = m - e;
        P point = Lerp(line[i], line[i + 1], double(t));
        // The straight distance falls short of the arc length at a corner: with e = 10 and a right
        // angle 5 past the last point, it is 7.07, a ratio of 0.71. The point then moves to arc
        // length 8, which keeps the samples closer around corners and can yield more than b
        // pieces. A fixed piece count switches this off.
        if (pieces == -1 && Dist(out[int(out.size()) - 1], point) / e < 0.8) {
            // The line turned sharply: place the point at 0.8 steps of arc length.
            float mm = m;
            for (int k = i; k >= start; --k) {
                mm -= seg[k];
                // Here mm is the arc length at the start of segment k. If the length carried into
                // segment start already exceeds 0.8 e, no segment qualifies and the point at the
                // full step stands.
                if (mm <= 0.8f * e) {
                    const float along = 0.8f * e - mm;
                    at = k;
                    L = seg[k];
                    t = L > 0.0f ? along / L : 0.0f;
                    rest = L - along;
                    point = Lerp(line[k], line[k + 1], double(t));
                    break;
                }
            }
        }
        out.push_back(point);
        // A segment longer than the spacing takes several points; t advances by e / L on the same
        // segment until less than one step is left.
        while (rest >= e && L > 0.0f) {
            t += e / L;
            out.push_back(Lerp(line[at], line[at + 1], double(t)));
            rest -= e;
        }
        m = rest;
        i = at + 1;
    }

    // The leftover decides the end. Below 0.1 e the last point slides onto the line's end, and
    // above 0.6 e the end is simply added. In between, the last point moves to half a step before
    // the end: with e = 10 and 3 left over, a final 10 and 3 become 8 and 5. The line's first
    // point is never moved.
    const float o = m;
    const int last = int(out.size()) - 1;
    if (b <= 1 && out.size() == 1) {
        out.push_back(line[n - 1]);
    } else if (o / e < 0.1f) {
        if (last == 0)
            out.push_back(line[n - 1]);
        else
            out[last] = line[n - 1];
    } else if (o / e > 0.6f) {
        out.push_back(line[n - 1]);
    } else {
        if (last > 0)
            out[last] = PointBeforeEnd(line, e / 2.0f);
        out.push_back(line[n - 1]);
    }
}

} // namespace

// The caller supplies length, which should be the line's arc length because the spacing is derived
// from it. With pieces at -1 the count comes from length / step; any other value fixes the count
// and step is ignored.
void DiscreteLineByLen(const cvector<Pnt2>& line, const float& length, const float& step, cvector<Pnt2>& out,
                       int pieces)
{
    Discrete(line, length, step, out, pieces);
}

void DiscreteLineByLen(const cvector<Pnt3>& line, const float& length, const float& step, cvector<Pnt3>& out,
                       int pieces)
{
    Discrete(line, length, step, out, pieces);
}

bool Get2DDiscreteLine(const cvector<Pnt2>& loop, float step, cvector<Pnt2>& out)
{
    if (loop.empty())
        return false;
    double total = 0.0;
    for (int i = 0; i + 1 < int(loop.size()); ++i)
        total += Dist(loop[i], loop[i + 1]);
    out.clear();
    // Written as negated comparisons so that a NaN length or ratio is refused too; a step of 0
    // gives an infinite ratio and also fails. By then out is already empty.
    if (!(total >= 0.0001) || !(double(total) / double(step) <= kMaxPieces))
        return false;
    const float length = float(total);
    DiscreteLineByLen(loop, length, step, out, -1);
    // The last output is the line's end, which in a closed loop repeats the first point. A loop
    // passed without its closing point would lose a real point here.
    out.pop_back();
    return true;
}

// Cuts the line into n pieces of equal arc length, giving n + 1 points with both ends kept. Unlike
// Discrete it neither shortens steps at corners nor adjusts the tail. For n of 0 or less the
// single point is the line's end.
void MakePolyline(const cvector<Pnt2>& line, cvector<Pnt2>& out, int n)
{
    if (line.empty()) {
        out = line;
        return;
    }
    if (n < 0)
        n = 0;
    out.clear();
    out.resize(unsigned(n + 1), Pnt2());
    const int last = int(line.size()) - 1;
    float total = 0.0f;
    for (int i = 0; i < last; ++i)
        total += float(Dist(line[i], line[i + 1]));
    out[0] = line[0];
    if (n > 0) {
        const float s = total / float(n);
        float acc = 0.0f;
        int k = 1;
        for (int i = 0; i < last && k < n; ++i) {
            const float len = float(Dist(line[i], line[i + 1]));
            acc += len;
            if (len < 1e-6f)
                continue;
            while (acc >= s && k < n) {
                acc -= s;
                // After the subtraction acc is the distance from the wanted point to the segment's
                // end, hence the interpolation backwards. For segments 4 and 6 with n = 2, s is 5
                // and acc falls from 10 to 5, so the point lies 1 into the second segment.
                out[k] = Lerp(line[i + 1], line[i], double(acc / len));
                ++k;
            }
        }
    }
    out[n] = line[last];
}

namespace {

// Whether segments i and j (i < j) of the polyline are compared, and whether
// they cross or touch: the box test in floats, then the exact straddle test.
struct SegmentPairs {
    const cvector<Pnt2>& line;
    int lastSeg;
    bool closed;

    bool Compared(int i, int j) const
    {
        // Neighbouring segments share an end and would count as touching, so j starts at i + 2. In
        // a closed line the first and last segments are neighbours as well: for a square of five
        // points, 0-2 and 1-3 are compared but 0-3 is not.
        const int endSeg = (i == 0 && closed) ? lastSeg - 1 : lastSeg;
        return i < lastSeg && j >= i + 2 && j <= endSeg;
    }
    bool Cross(int i, int j) const
    {
        const Pnt2& a = line[i];
        const Pnt2& b = line[i + 1];
        const float minX = float(std::fmin(a.x, b.x)), maxX = float(std::fmax(a.x, b.x));
        const float minY = float(std::fmin(a.y, b.y)), maxY = float(std::fmax(a.y, b.y));
        const Pnt2& c = line[j];
        const Pnt2& d = line[j + 1];
        if ((maxX < c.x && maxX < d.x) || (minX > c.x && minX > d.x) || (maxY < c.y && maxY < d.y) ||
            (minY > c.y && minY > d.y))
            return false;
        return IsTwoLineIntersectIn2d(Pnt3(a.x, a.y, 0), Pnt3(b.x, b.y, 0), Pnt3(c.x, c.y, 0), Pnt3(d.x, d.y, 0));
    }
};

bool AnyPairCrosses(const SegmentPairs& pairs)
{
    for (int i = 0; i < pairs.lastSeg; ++i)
        for (int j = i + 2; j <= pairs.lastSeg; ++j)
            if (pairs.Compared(i, j) && pairs.Cross(i, j))
                return true;
    return false;
}

} // namespace

bool IsLineSelfIntersect(const cvector<Pnt2>& polyline)
{
    const int n = int(polyline.size());
    if (n == 0)
        return false;
    const SegmentPairs pairs{polyline, n - 2, Dist(polyline[0], polyline[n - 1]) < 1e-6};
    // For short lines comparing every pair is cheap enough to do without the grid.
    if (n < 64)
        return AnyPairCrosses(pairs);

    // Only segments whose boxes meet can cross: each segment goes into the cells
    // of a uniform grid that its box, widened past the rounding of the box test,
    // reaches, and only segments sharing a cell are compared. The answer is the
    // one the comparison of every pair gives.
    double lx = polyline[0].x, hx = lx, ly = polyline[0].y, hy = ly, length = 0.0;
    for (int k = 0; k < n; ++k) {
        const Pnt2& p = polyline[k];
        // A point that is not finite has no grid cell, so the plain comparison takes over.
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return AnyPairCrosses(pairs);
        lx = std::fmin(lx, p.x);
        hx = std::fmax(hx, p.x);
        ly = std::fmin(ly, p.y);
        hy = std::fmax(hy, p.y);
        if (k > 0)
            length += Dist(polyline[k - 1], p);
    }
    // The margin grows with the coordinates because the box test in Cross rounds to float, whose
    // error grows likewise. Without it the grid could separate two segments which that test lets
    // through.
    const double margin = 1e-5 * (std::fmax(std::fabs(lx), std::fabs(hx)) + std::fmax(std::fabs(ly), std::fabs(hy))) + 1e-9;
    lx -= margin;
    ly -= margin;
    hx += margin;
    hy += margin;
    const int segments = n - 1;
    // About one cell per segment, but none smaller than the mean segment, so that a typical
    // segment reaches few cells. With 100 segments of total length 400 in a 100 by 100 box, the
    // cell is about 10 and not 4.
    const double cell = std::fmax(std::sqrt((hx - lx) * (hy - ly) / segments), length / segments);
    if (!(cell > 0))
        return AnyPairCrosses(pairs);
    const int cols = int(std::fmin(2048.0, std::ceil((hx - lx) / cell))) + 1;
    const int rows = int(std::fmin(2048.0, std::ceil((hy - ly) / cell))) + 1;
    // Clamping sends whatever lies past the 2048 limit into the last column or row. Segments with
    // overlapping boxes therefore still share a cell, only a fuller one.
    auto col = [&](double x) { return int(std::fmin(cols - 1.0, std::fmax(0.0, std::floor((x - lx) / cell)))); };
    auto row = [&](double y) { return int(std::fmin(rows - 1.0, std::fmax(0.0, std::floor((y - ly) / cell)))); };

    // Each segment's cells, found once; then every cell's segments in one
    // array, ascending, counted first.
    struct Reach {
        int c0, c1, r0, r1;
    };
    std::vector<Reach> reach(static_cast<size_t>(segments));
    // One entry more than there are cells: counts go in one place higher, so after the running sum
    // start[i] is where cell i begins in listed and start[i + 1] where it ends.
    std::vector<int> start(static_cast<size_t>(cols) * rows + 1, 0);
    for (int k = 0; k < segments; ++k) {
        const Pnt2& a = polyline[k];
        const Pnt2& b = polyline[k + 1];
        Reach& in = reach[size_t(k)];
        in = Reach{col(std::fmin(a.x, b.x) - margin), col(std::fmax(a.x, b.x) + margin),
                   row(std::fmin(a.y, b.y) - margin), row(std::fmax(a.y, b.y) + margin)};
        for (int r = in.r0; r <= in.r1; ++r)
            for (int c = in.c0; c <= in.c1; ++c)
                ++start[size_t(r) * cols + c + 1];
    }
    for (size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    std::vector<int> listed(static_cast<size_t>(start.back()));
    std::vector<int> next(start.begin(), start.end() - 1);
    // Filling in order of k keeps each cell's list ascending, which Compared needs, as it expects
    // the lower segment first.
    for (int k = 0; k < segments; ++k) {
        const Reach& in = reach[size_t(k)];
        for (int r = in.r0; r <= in.r1; ++r)
            for (int c = in.c0; c <= in.c1; ++c)
                listed[size_t(next[size_t(r) * cols + c]++)] = k;
    }
    for (size_t cell = 0; cell + 1 < start.size(); ++cell)
        for (int u = start[cell]; u < start[cell + 1]; ++u)
            for (int w = u + 1; w < start[cell + 1]; ++w)
                if (pairs.Compared(listed[size_t(u)], listed[size_t(w)]) &&
                    pairs.Cross(listed[size_t(u)], listed[size_t(w)]))
                    return true;
    return false;
}

// Judges the direction from the turn at an extreme point, where a loop that does not cross itself
// bends outwards. The sense is that of a frame with y pointing down: (0,0), (0,1), (1,1), (1,0)
// gives true. A closing point within 0.0001 of the first is removed from the caller's list, and
// two points or fewer give true.
bool IsLoopPtsAnticlockwise(cvector<Pnt2>& loop)
{
    if (loop.size() <= 2)
        return true;
    if (Dist(loop[0], loop[int(loop.size()) - 1]) < 0.0001)
        loop.pop_back();
    const int n = int(loop.size());
    if (n <= 2)
        return true;
    int maxX = 0, minX = 0, maxY = 0, minY = 0;
    for (int i = 1; i < n; ++i) {
        if (loop[i].x > loop[maxX].x)
            maxX = i;
        if (loop[i].x < loop[minX].x)
            minX = i;
        if (loop[i].y > loop[maxY].y)
            maxY = i;
        if (loop[i].y < loop[minY].y)
            minY = i;
    }
    int v = maxX;
    if (minX < v)
        v = minX;
    if (maxY < v)
        v = maxY;
    if (minY < v)
        v = minY;
    auto cross = [&](int p, int c, int q) {
        const Pnt2& P = loop[p];
        const Pnt2& V = loop[c];
        const Pnt2& Q = loop[q];
        return (P.y - V.y) * (Q.x - V.x) - (P.x - V.x) * (Q.y - V.y);
    };
    const double c = cross((v + n - 1) % n, v, (v + 1) % n);
    if (std::fabs(c) >= 1e-8)
        return c < 0;
    // The chosen point can lie within a straight side, as (0,1) does in (0,1), (0,2), (2,2),
    // (2,0), (0,0), where c is 0. The turns at the inner points are then added up, here to -10,
    // and the sign of the sum decides.
    double sum = 0.0;
    for (int i = 1; i <= n - 2; ++i)
        sum += cross(i - 1, i, i + 1);
    return sum < 0;
}

namespace shape {

bool DiscreteLoopByUnit(const cvector<Pnt2>& loop, cvector<Pnt2>& out, float unitLen, int factor)
{
    if (loop.empty())
        return false;
    float total = 0.0f;
    for (int i = 0; i + 1 < int(loop.size()); ++i)
        total += float(Dist(loop[i], loop[i + 1]));
    out.clear();
    if (!(total >= 0.0001f))
        return false;
    float step = unitLen * float(factor);
    // A loop that would get fewer than ten pieces is cut into ten: a length of 200 at step 30
    // gives q = 7.2, so the step becomes 20. Small outlines thus keep enough points to hold their
    // shape.
    const float q = total / step + 0.5f;
    if (q >= 0.0f && q < 10.0f)
        step = total / 10.0f;
    if (!(double(total) / double(step) <= kMaxPieces) || !(step > 0.0f))
        return false;
    DiscreteLineByLen(loop, total, step, out, -1);
    out.pop_back();
    return true;
}

// Treats the line as open, so both ends stay in the result, and uses a fixed step of 20 that does
// not scale with any unit length.
bool DiscreteLine3D(const cvector<Pnt3>& line, cvector<Pnt3>& out)
{
    if (line.empty())
        return false;
    float total = 0.0f;
    for (int i = 0; i + 1 < int(line.size()); ++i)
        total += float(Dist(line[i], line[i + 1]));
    out.clear();
    if (!(total >= 0.0001f) || !(double(total) / 20.0 <= kMaxPieces))
        return false;
    const float step = 20.0f;
    DiscreteLineByLen(line, total, step, out, -1);
    return true;
}

// Gives the middle of the bounding box in the horizontal frame, not the centroid: x from 0 to 10
// and y from 0 to 4 give (5, 2, 0), however the points are spread. With keepFlat the result stays
// in that frame.
Pnt3 OutlineCenter(const cvector<Pnt3>& savedPoints, Pnt3 savedNormal, bool keepFlat)
{
    cvector<Pnt3> flat = savedPoints;
    RotatePlaneToHorizontal(flat, savedNormal);
    float minX = 1000000.0f, minY = 1000000.0f, maxX = -1000000.0f, maxY = -1000000.0f;
    for (unsigned i = 0; i < flat.size(); ++i) {
        const float x = float(flat[i].x), y = float(flat[i].y);
        if (x < minX)
            minX = x;
        if (x > maxX)
            maxX = x;
        if (y < minY)
            minY = y;
        if (y > maxY)
            maxY = y;
    }
    if (flat.empty())
        return Pnt3();
    cvector<Pnt3> centre;
    centre.push_back(Pnt3((minX + maxX) * 0.5f, (minY + maxY) * 0.5f, 0.0));
    if (!keepFlat)
        RotatePlane(centre, savedNormal);
    return centre[0];
}

// Measures each point against the last one kept, not its predecessor in the list, so a run of tiny
// steps is thinned rather than lost: at tolerance 1, points at 0, 0.6 and 1.2 leave 0 and 1.2.
bool DropRepeatedPoints(cvector<Pnt2>& list, double tol)
{
    const int n = int(list.size());
    if (n == 0)
        return false;
    cvector<Pnt2> kept;
    kept.push_back(list[0]);
    for (int i = 1; i < n; ++i)
        if (Dist(list[i], kept[int(kept.size()) - 1]) >= tol)
            kept.push_back(list[i]);
    // Points at the end that fall on the first go too, including a closing point, so the caller
    // must close the loop again if it needs that. One point always remains.
    while (kept.size() > 1 && Dist(kept[int(kept.size()) - 1], kept[0]) < tol)
        kept.pop_back();
    const bool dropped = int(kept.size()) != n;
    if (dropped)
        list = kept;
    return dropped;
}

} // namespace shape
