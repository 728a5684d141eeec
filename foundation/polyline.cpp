/*
 * Does the planar geometry of segments and polylines: distance and hit tests, crossings,
 * insertion, joining and splitting. TLine wraps two neighbouring vertices in a temporary CLine2Pt
 * and leaves the projection to it; GetMostNearlyLineIndex or IsOnline picks the segment, and the
 * work goes on at that index. DivideOnLine cuts by first adding a vertex with InsertOnLine and
 * then copying the points on either side. Computed feet, crossings and bisectors come back with z
 * = 0, while GetDividePoints keeps z. Some methods clear out first and others append to it, so
 * callers must know which they use.
 */
#include "foundation/polyline.h"

#include <algorithm>
#include <cmath>

namespace gomb {

namespace {

inline double Sq(double v) { return v * v; }
inline double Dist(const Pnt3& a, const Pnt3& b) { return (b - a).Magnitude(); }
// Points closer than this are the same point for editing and joining.
const double kMeet = 0.001;

} // namespace

// ---------------------------------------------------------------- CLine2Pt

double CLine2Pt::GetSquareDistance(double x, double y) const
{
    const double dx = m_b.x - m_a.x, dy = m_b.y - m_a.y;
    const double dd = dx * dx + dy * dy;
    if (dd < 1e-6)
        return Sq(x - m_a.x) + Sq(y - m_a.y);
    // t is the foot of the perpendicular as a fraction of the segment; outside 0 to 1 the nearer
    // end decides. For A (0, 0), B (10, 0) and the point (12, 3), t is 120 / 100 = 1.2, so the
    // distance is taken from B: 4 + 9 = 13.
    const double t = (dx * (x - m_a.x) + dy * (y - m_a.y)) / dd;
    if (t < 0)
        return Sq(x - m_a.x) + Sq(y - m_a.y);
    if (t > 1)
        return Sq(x - m_b.x) + Sq(y - m_b.y);
    return Sq(x - (m_a.x + t * dx)) + Sq(y - (m_a.y + t * dy));
}

bool CLine2Pt::IsOnline(const Pnt3& p) const
{
    const double dx = m_b.x - m_a.x, dy = m_b.y - m_a.y;
    const double dd = dx * dx + dy * dy;
    if (dd == 0)
        return false;
    const double px = p.x - m_a.x, py = p.y - m_a.y;
    // The cross product equals the distance from the line times the segment length, so the
    // accepted offset shrinks as the segment grows: below 0.0001 for length 10.
    const double c = dy * px - dx * py;
    if (std::fabs(c) >= 0.001)
        return false;
    const double along = dx * px + dy * py;
    return along >= 0 && along <= dd;
}

bool CLine2Pt::GetPointByLength(double s, Pnt3& out) const
{
    const double len = Dist(m_a, m_b);
    if (len < 0.001)
        return false;
    // s is not limited to the segment: a negative s, or one beyond len, gives a point on the
    // extended line.
    const Pnt3 q = m_a + (m_b - m_a) * (s / len);
    out = Pnt3(q.x, q.y, 0);
    return true;
}

bool CLine2Pt::GetNealyCrossPoint(const Pnt3& p, Pnt3& out) const
{
    const double dx = m_b.x - m_a.x, dy = m_b.y - m_a.y;
    const double dd = dx * dx + dy * dy;
    if (dd < 0.001) {
        out = Pnt3(m_a.x, m_a.y, 0);
        return true;
    }
    const double t = (dx * (p.x - m_a.x) + dy * (p.y - m_a.y)) / dd;
    if (t < 0 || t > 1) {
        out = Pnt3();
        return false;
    }
    out = Pnt3(m_a.x + t * dx, m_a.y + t * dy, 0);
    return true;
}

bool CLine2Pt::GetCrossPoint(const Pnt3& c, const Pnt3& d, Pnt3& out) const
{
    const double dx = m_b.x - m_a.x, dy = m_b.y - m_a.y;
    const double ex = d.x - c.x, ey = d.y - c.y;
    // Solves start plus fraction times direction for both segments, s on this one and u on C-D.
    // For (0, 0)-(4, 0) and (1, -1)-(1, 3), f is -16, s and u are both 0.25, and the crossing is
    // (1, 0). Overlapping collinear segments also give f = 0 and so no crossing.
    const double f = dy * ex - dx * ey;
    if (std::fabs(f) < 1e-6)
        return false; // parallel
    const double cy = c.y - m_a.y, cx = c.x - m_a.x;
    const double s = (ex * cy - ey * cx) / f;
    const double u = (dx * cy - dy * cx) / f;
    if (s < 0 || s > 1 || u < 0 || u > 1)
        return false;
    out = Pnt3(m_a.x + dx * s, m_a.y + dy * s, 0);
    return true;
}

bool CLine2Pt::Contains(const Pnt3& a, const Pnt3& b)
{
    return Contains(a.x, a.y, b.x, b.y);
}

bool CLine2Pt::Contains(double x1, double y1, double x2, double y2)
{
    auto inside = [&](const Pnt3& p) { return x1 < p.x && p.x < x2 && y1 < p.y && p.y < y2; };
    return inside(m_a) && inside(m_b);
}

bool CLine2Pt::Contains(const Pnt3& p, double e)
{
    return Contains(p.x, p.y, e);
}

bool CLine2Pt::Contains(double x, double y, double e)
{
    return GetSquareDistance(x, y) < e;
}

// ---------------------------------------------------------------- PLine

void PLine::Cleaning()
{
    const int n = GetCount();
    if (n == 0)
        return;
    // Each index is compared with its old neighbour, so m_indices must stay unchanged until the
    // loop ends. 3, 3, 5, 5, 3 becomes 3, 5, 3: only neighbours are merged.
    cvector<int> kept;
    kept.push_back(m_indices[0]);
    for (int i = 1; i < n; ++i)
        if (m_indices[i] != m_indices[i - 1])
            kept.push_back(m_indices[i]);
    m_indices = kept;
}

void PLine::Reverse()
{
    std::reverse(m_indices.begin(), m_indices.end());
}

PLine PLine::GetReverse() const
{
    PLine r(*this);
    r.Reverse();
    return r;
}

// ---------------------------------------------------------------- TLine

TLine::TLine(const Pnt3& a, const Pnt3& b)
{
    m_points.push_back(a);
    m_points.push_back(b);
}

TLine::TLine(double x1, double y1, double z1, double x2, double y2, double z2)
    : TLine(Pnt3(x1, y1, z1), Pnt3(x2, y2, z2))
{
}

void TLine::Clear()
{
    m_points.clear();
    m_knots.clear();
}

void TLine::Move(const Pnt3& v)
{
    for (Pnt3& p : m_points)
        p += v;
}

void TLine::Scale(double s)
{
    for (Pnt3& p : m_points)
        p *= s;
}

double TLine::GetLength() const
{
    double sum = 0.0;
    for (int i = 1; i < GetVertCount(); ++i)
        sum += Dist(m_points[i - 1], m_points[i]);
    return sum;
}

double TLine::GetSquareDistance(double x, double y) const
{
    const int n = GetVertCount();
    if (n == 0)
        return 1e38;
    if (n == 1) {
        const Pnt3& p = m_points[0];
        return Sq(x - p.x) + Sq(y - p.y) + Sq(p.z);
    }
    double best = 1e38;
    for (int i = 0; i + 1 < n; ++i)
        best = std::min(best, CLine2Pt(m_points[i], m_points[i + 1]).GetSquareDistance(x, y));
    return best;
}

int TLine::GetMostNearlyLineIndex(const Pnt3& p) const
{
    const int n = GetVertCount();
    if (n < 2)
        return -1;
    double best = 1e38;
    int index = -1;
    for (int i = 0; i + 1 < n; ++i) {
        const double d = CLine2Pt(m_points[i], m_points[i + 1]).GetSquareDistance(p.x, p.y);
        // The strict test keeps the earlier of two equally near segments, as happens when a shared
        // vertex is the nearest point.
        if (d < best) {
            best = d;
            index = i;
        }
    }
    return index;
}

bool TLine::IsOnline(const Pnt3& p) const
{
    for (int i = 0; i + 1 < GetVertCount(); ++i)
        if (CLine2Pt(m_points[i], m_points[i + 1]).IsOnline(p))
            return true;
    return false;
}

// Only the nearest segment is tried, and outside a corner the foot can miss it. For (0, 0), (10,
// 0), (10, 10) and p (12, -1), segment 0 is chosen, t is 1.2, and the result is false.
bool TLine::GetNearlyCrossPoint(const Pnt3& p, Pnt3& out) const
{
    const int i = GetMostNearlyLineIndex(p);
    if (i < 0)
        return false;
    return CLine2Pt(m_points[i], m_points[i + 1]).GetNealyCrossPoint(p, out);
}

bool TLine::Equals(const TLine& other, double e) const
{
    if (GetVertCount() != other.GetVertCount())
        return false;
    for (int i = 0; i < GetVertCount(); ++i)
        if (!m_points[i].Equals(other.m_points[i], e))
            return false;
    return true;
}

int TLine::InsertOnLine(const Pnt3& p)
{
    const int n = GetVertCount();
    int a = -1;
    for (int i = 0; i + 1 < n; ++i) {
        if (CLine2Pt(m_points[i], m_points[i + 1]).IsOnline(p)) {
            a = i;
            break;
        }
    }
    if (a < 0)
        return -1;
    // A vertex already at p is reused, so a repeated call adds nothing. Otherwise p goes in with
    // its own z, although the segment was chosen in the plane.
    if (m_points[a].Equals(p, kMeet))
        return a;
    if (!m_points[a + 1].Equals(p, kMeet))
        InsertAt(a + 1, p);
    return a + 1;
}

int TLine::Insert(const TLine& otherIn)
{
    const TLine other(otherIn); // other may be this polyline
    const int m = other.GetVertCount();
    if (isEmpty()) {
        for (int j = 0; j < m; ++j)
            Add(other.m_points[j]);
        return 1;
    }
    if (m == 0)
        return 0;
    const Pnt3 first = m_points[0];
    const Pnt3 last = m_points[GetVertCount() - 1];
    const Pnt3& ofirst = other.m_points[0];
    const Pnt3& olast = other.m_points[m - 1];
    if (first.Equals(ofirst, kMeet)) {
        // Starting at 1 leaves out the shared point, and inserting each point in front turns other
        // round: A B joined with A C D becomes D C A B.
        for (int j = 1; j < m; ++j)
            InsertAt(0, other.m_points[j]);
        return 2;
    }
    if (first.Equals(olast, kMeet)) {
        for (int j = m - 2; j >= 0; --j)
            InsertAt(0, other.m_points[j]);
        return 2;
    }
    if (last.Equals(ofirst, kMeet)) {
        for (int j = 1; j < m; ++j)
            Add(other.m_points[j]);
        return 1;
    }
    if (last.Equals(olast, kMeet)) {
        for (int j = m - 2; j >= 0; --j)
            Add(other.m_points[j]);
        return 1;
    }
    return 0;
}

bool TLine::GetCrossPoint(const TLine& other, cvector<Pnt3>& out) const
{
    for (int i = 0; i + 1 < GetVertCount(); ++i) {
        const CLine2Pt seg(m_points[i], m_points[i + 1]);
        for (int j = 0; j + 1 < other.GetVertCount(); ++j) {
            Pnt3 q;
            if (seg.GetCrossPoint(other.m_points[j], other.m_points[j + 1], q))
                out.push_back(q);
        }
    }
    return !out.empty();
}

void TLine::GetBisector(const Pnt3& p, double len, TLine& out) const
{
    const int i = GetMostNearlyLineIndex(p);
    if (i < 0)
        return;
    const double dx = m_points[i + 1].x - m_points[i].x;
    const double dy = m_points[i + 1].y - m_points[i].y;
    const double half = len / 2;
    Pnt3 a, b;
    if (std::fabs(dx) < 0.01) {
        a = Pnt3(p.x - half, p.y, 0);
        b = Pnt3(p.x + half, p.y, 0);
    } else if (std::fabs(dy) < 0.01) {
        a = Pnt3(p.x, p.y - half, 0);
        b = Pnt3(p.x, p.y + half, 0);
    } else {
        // The perpendicular has slope m, and h is its length per unit of x. With dx = 3, dy = 4
        // and len = 10, m is -0.75 and h is 1.25, so each end lies 4 from p in x and 3 in y, which
        // is half of len.
        const double m = -dx / dy;
        const double h = std::sqrt(m * m + 1);
        const double xa = p.x - half / h, xb = p.x + half / h;
        a = Pnt3(xa, m * (xa - p.x) + p.y, 0);
        b = Pnt3(xb, m * (xb - p.x) + p.y, 0);
    }
    out.Clear();
    out.Add(a);
    out.Add(b);
}

void TLine::Reverse()
{
    std::reverse(m_points.begin(), m_points.end());
    m_knots.clear();
}

TLine TLine::GetReverse() const
{
    TLine r(*this);
    r.Reverse();
    return r;
}

bool TLine::GetPointsByRatio(const cvector<double>& ratios, cvector<Pnt3>& out) const
{
    out.clear();
    const int cnt = int(ratios.size());
    if (cnt < 2)
        return false;
    double total = 0.0;
    for (int k = 0; k < cnt; ++k)
        total += ratios[k];
    if (!(total != 0) || !std::isfinite(total))
        return false;
    const double L = GetLength();
    // Only the division points between pieces are wanted, so the end of the last
    // piece (the polyline's end) is never a target.
    cvector<double> targets;
    double run = 0.0;
    for (int k = 0; k + 1 < cnt; ++k) {
        // Ratios are shares of their sum: 1, 1, 2 on a length of 8 give targets 2 and 4.
        run += L * ratios[k] / total;
        targets.push_back(run);
    }
    const int n = GetVertCount();
    int seg = 0, k = 0;
    double before = 0.0;
    while (k < int(targets.size()) && seg + 1 < n) {
        const double end = before + Dist(m_points[seg], m_points[seg + 1]);
        // A target exactly at an inner vertex moves on to the next segment and is found there at
        // distance 0. seg never goes back, so the targets must rise.
        if (targets[k] >= end) {
            before = end;
            ++seg;
            continue;
        }
        Pnt3 q;
        if (CLine2Pt(m_points[seg], m_points[seg + 1]).GetPointByLength(targets[k] - before, q))
            out.push_back(q);
        ++k;
    }
    return !out.empty();
}

int TLine::GetDividePoints(int k, cvector<Pnt3>& out) const
{
    if (k <= 0)
        return 0;
    const double step = GetLength() / k;
    // Written as a negation so that a NaN step is refused too. Passing it means the length is
    // above zero, so at least two vertices exist and m_points[0] can be read.
    if (!(step >= 0.001))
        return 0;
    const int n = GetVertCount();
    out.clear();
    out.push_back(m_points[0]);
    int produced = 0;
    double target = step, before = 0.0;
    for (int seg = 0; seg + 1 < n && produced < k - 1; ++seg) {
        const Pnt3& a = m_points[seg];
        const Pnt3& b = m_points[seg + 1];
        const double len = Dist(a, b);
        const double end = before + len;
        // One segment can hold several targets. For x positions 0, 3, 10 and k = 5 the step is 2:
        // the first segment gives 2, the second 4, 6 and 8. The len test keeps a repeated vertex
        // from dividing by zero.
        while (produced < k - 1 && end >= target && len > 0) {
            out.push_back(a + (b - a) * ((target - before) / len));
            target += step;
            ++produced;
        }
        before = end;
    }
    // Rounding can leave the last inner target just beyond the end.
    while (produced < k - 1) {
        out.push_back(m_points[n - 1]);
        ++produced;
    }
    out.push_back(m_points[n - 1]);
    return k + 1;
}

bool TLine::DivideOnLine(const Pnt3& p, cvector<TLine>& out)
{
    out.clear();
    if (GetVertCount() <= 1)
        return false;
    const int i = InsertOnLine(p);
    if (i < 0)
        return false;
    const int n = GetVertCount();
    // At an end there is nothing to cut, so one full copy comes back, with knots and mode. Cut
    // pieces get points only, and both contain vertex i.
    if (i == 0 || i == n - 1) {
        out.push_back(*this);
        return true;
    }
    TLine first, second;
    for (int j = 0; j <= i; ++j)
        first.Add(m_points[j]);
    for (int j = i; j < n; ++j)
        second.Add(m_points[j]);
    out.push_back(first);
    out.push_back(second);
    return true;
}

int TLine::GetNurbsDivLines(cvector<TLine>& out) const
{
    out.clear();
    const int n = GetVertCount();
    if (n < 2)
        return 0;
    const double straight = -double(0.95f);
    TLine piece;
    piece.Add(m_points[0]);
    for (int i = 1; i + 1 < n; ++i) {
        const Pnt3 u = (m_points[i - 1] - m_points[i]).Normalize();
        const Pnt3 v = (m_points[i + 1] - m_points[i]).Normalize();
        piece.Add(m_points[i]);
        // u and v point from the vertex to its neighbours, so a straight run gives -1 and a right
        // angle 0. A bend of more than about 18 degrees ends the piece, and the corner goes into
        // both pieces.
        if (u.dotmultiple(v) < straight)
            continue;
        out.push_back(piece);
        piece = TLine();
        piece.Add(m_points[i]);
    }
    piece.Add(m_points[n - 1]);
    out.push_back(piece);
    return int(out.size());
}

bool TLine::BringDownLine(const cvector<Pnt3>& pts, cvector<TLine>& out) const
{
    if (pts.size() != 2 || GetVertCount() < 2)
        return false;
    TLine w(*this);
    for (const Pnt3& q : pts) {
        // Searching the copy that already holds the first point keeps two points on one segment in
        // order: on (0, 0)-(10, 0), (8, 1) goes in at 1, then (3, 1) goes in before it. They are
        // inserted as given, not moved to their foot.
        const int i = w.GetMostNearlyLineIndex(q);
        w.InsertAt(i < 0 ? w.GetVertCount() : i + 1, q);
    }
    const Pnt3& p0 = pts[0];
    const Pnt3& p1 = pts[1];
    if ((p1 - p0).SquareMagnitude() < 0.5) {
        out.push_back(TLine(p0, p1));
        return true;
    }
    cvector<int> sel;
    for (int i = 0; i < w.GetVertCount(); ++i)
        if (w.m_points[i].Equals(p0, kMeet) || w.m_points[i].Equals(p1, kMeet))
            sel.push_back(i);
    TLine joined;
    // sel is in polyline order, so the result runs that way whatever the order of pts.
    for (int r = 0; r + 1 < int(sel.size()); ++r)
        for (int i = sel[r]; i <= sel[r + 1]; ++i)
            joined.Add(w.m_points[i]);
    out.push_back(joined);
    return true;
}

bool TLine::Contains(const Pnt3& a, const Pnt3& b)
{
    return Contains(a.x, a.y, b.x, b.y);
}

bool TLine::Contains(double x1, double y1, double x2, double y2)
{
    for (const Pnt3& p : m_points)
        if (!(x1 < p.x && p.x < x2 && y1 < p.y && p.y < y2))
            return false;
    return true;
}

bool TLine::Contains(const Pnt3& p, double e)
{
    return Contains(p.x, p.y, e);
}

bool TLine::Contains(double x, double y, double e)
{
    if (GetVertCount() < 2)
        return false;
    return GetSquareDistance(x, y) < e;
}

} // namespace gomb
