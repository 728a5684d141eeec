/*
 * Walks point lists segment by segment to resample, search, cut, trim and blend them, keeping no
 * state between calls. The arc-length functions take their step from SegmentLengths; the searches
 * along a coordinate settle values beyond the range first and pass a segment accepted by Crosses
 * to CrossingOnSegment. The cutting functions pick one segment and leave the building of both
 * halves to Split. Outputs are reset or cleared before the points are read, so a line passed by
 * reference must not also be the output.
 */
#include "kernel/geometry/loop_resampling.h"

#include <algorithm>
#include <cmath>

#include "kernel/geometry/plane_vec.h"

using gomb::cvector;
using gomb::Pnt3;

namespace {

Pnt3 Lerp(const Pnt3& a, const Pnt3& b, double t) { return a * (1 - t) + b * t; }

// Sets out to k elements, all at the origin.
void ResetTo(cvector<Pnt3>& out, int k)
{
    out.resize(unsigned(k));
    for (int i = 0; i < k; ++i)
        out[i] = Pnt3();
}

// Segment lengths of line and their sum.
double SegmentLengths(const cvector<Pnt3>& line, cvector<double>& len)
{
    double total = 0;
    const int n = int(line.size());
    // Tested while still signed: for an empty line n - 1 is -1, which would become a huge unsigned
    // size.
    len.resize(unsigned(n > 1 ? n - 1 : 0));
    for (int i = 0; i + 1 < n; ++i) {
        len[i] = (line[i + 1] - line[i]).Magnitude();
        total += len[i];
    }
    return total;
}

// The point where the coordinate c crosses v on segment i, snapped to the ends.
Pnt3 CrossingOnSegment(const cvector<Pnt3>& line, int i, int c, double v)
{
    const double ci = line[i][c], cn = line[i + 1][c];
    // Callers run Crosses first, so cn differs from ci and t lies from 0 to 1. Near an end the
    // vertex itself is returned: from 0 to 10, v = 9.995 gives t = 0.9995 and the point at 10.
    const double t = std::fabs((v - ci) / (cn - ci));
    if (t < 0.001)
        return line[i];
    if (std::fabs(t - 1) < 0.001)
        return line[i + 1];
    return line[i] * (1 - t) + line[i + 1] * t;
}

// The segment i has ci < v <= cn or cn < v <= ci.
bool Crosses(const cvector<Pnt3>& line, int i, int c, double v)
{
    const double ci = line[i][c], cn = line[i + 1][c];
    // A vertex at v that the line passes straight through counts for just one of its two segments,
    // and a level segment never counts.
    return (ci < v && v <= cn) || (cn < v && v <= ci);
}

// The end point chosen by height when a search finds nothing: above both ends the
// higher one (the last on a tie), below both the lower one (the first on a tie).
bool EndByHeight(const cvector<Pnt3>& line, double y, Pnt3& out)
{
    const Pnt3 &f = line[0], &l = line[int(line.size()) - 1];
    if (y > f.y && y > l.y) {
        out = l.y >= f.y ? l : f;
        return true;
    }
    if (y < f.y && y < l.y) {
        out = f.y <= l.y ? f : l;
        return true;
    }
    return false;
}

// Appends, so callers clear both halves first. P ends one half and starts the other; if it
// coincides with a vertex, that point appears twice in a row.
void Split(const cvector<Pnt3>& line, int i, const Pnt3& P, cvector<Pnt3>& first, cvector<Pnt3>& second)
{
    for (int k = 0; k <= i; ++k)
        first.push_back(line[k]);
    first.push_back(P);
    second.push_back(P);
    for (int k = i + 1; k < int(line.size()); ++k)
        second.push_back(line[k]);
}

// The smaller x of the segment counts and the larger does not, so a vertex passed straight through
// is reached once. A single segment from x = 0 to x = 10 is cut at 0 but not at 10.
bool ReachesX(const cvector<Pnt3>& line, int i, double x)
{
    const double xi = line[i].x, xn = line[i + 1].x;
    return (xi <= x && x < xn) || (xn <= x && x < xi);
}

Pnt3 PointAtX(const cvector<Pnt3>& line, int i, double x)
{
    const double xi = line[i].x, xn = line[i + 1].x;
    if (std::fabs(xi - xn) < 0.0001)
        return line[i];
    return Lerp(line[i], line[i + 1], (x - xi) / (xn - xi));
}

// Cuts line at the first (or the last) segment that reaches x; both halves
// empty and false when the line is shorter than a segment, x lies beyond its
// ends' span or no segment reaches it.
bool CutAtX(const cvector<Pnt3>& line, cvector<Pnt3>& first, cvector<Pnt3>& second, double x, bool last)
{
    first.clear();
    second.clear();
    const int n = int(line.size());
    if (n < 2)
        return false;
    const double x0 = line[0].x, xL = line[n - 1].x;
    if (x < std::min(x0, xL) || x > std::max(x0, xL))
        return false;
    int cut = -1;
    for (int i = 0; i + 1 < n && (last || cut < 0); ++i)
        if (ReachesX(line, i, x))
            cut = i;
    if (cut < 0)
        return false;
    Split(line, cut, PointAtX(line, cut, x), first, second);
    return true;
}

} // namespace

// A holds the distance from the latest sample to the end of the current segment, and samples are
// placed by measuring A back from that end. Lengths 3 and 5 with n = 4 give steps of 2: A = 3
// leaves 1, arc length 2; then A = 6 leaves 4 and 2, arc lengths 4 and 6.
void MakePolyline(const cvector<Pnt3>& line, cvector<Pnt3>& out, int n)
{
    if (line.empty())
        return;
    n = std::max(n, 0);
    ResetTo(out, n + 1);
    cvector<double> len;
    const double T = SegmentLengths(line, len);
    const int last = int(line.size()) - 1;
    out[0] = line[0];
    if (n > 0) {
        const double s = T / n;
        double A = 0;
        int k = 1;
        for (int i = 0; i < last && k < n; ++i) {
            const double L = len[i];
            A += L;
            // Too short to divide by; its length stays in A, so a sample due here is left to the
            // segments after it.
            if (L < 1e-6)
                continue;
            while (A >= s && k < n) {
                A -= s;
                out[k] = line[i + 1] + (line[i] - line[i + 1]) * (A / L);
                ++k;
            }
        }
    }
    out[n] = line[last];
}

void MakePolylineUnevenly(const cvector<Pnt3>& line, cvector<Pnt3>& out, int n)
{
    if (line.empty()) {
        out.clear();
        return;
    }
    n = std::max(n, 0);
    ResetTo(out, n + 1);
    cvector<double> len;
    const double T = SegmentLengths(line, len);
    const int last = int(line.size()) - 1;
    out[0] = line[0];
    for (int k = 1; k <= n; ++k) {
        // For T = 8 and n = 4 the targets are 4, 5.66, 6.93 and 8. The search for each starts
        // again at the first segment.
        const double target = T * std::sqrt(double(float(k) / float(n)));
        double A = 0;
        for (int i = 0; i < last; ++i) {
            const double L = len[i];
            A += L;
            if (L >= 1e-6 && A >= target) {
                out[k] = line[i + 1] + (line[i] - line[i + 1]) * ((A - target) / L);
                break;
            }
        }
    }
    out[n] = line[last];
}

// Each inner plane passes through the point at ratios[i] between a and b, but its normal turns
// with the index alone. The first and last ratios are not read.
bool MakePolylineOnGivenDir(const cvector<Pnt3>& line, cvector<Pnt3>& out, cvector<float> ratios, Pnt3 a,
                            Pnt3 b, Pnt3 d0)
{
    const int m = int(ratios.size());
    if (line.empty() || m == 0)
        return false;
    const Pnt3 u = (b - a).Normalize();
    ResetTo(out, m);
    out[0] = line[0];
    out[m - 1] = line[int(line.size()) - 1];
    for (int i = 1; i + 1 < m; ++i) {
        const float f = float(i) / float(m - 1);
        const Pnt3 q = a + (b - a) * double(ratios[i]);
        const Pnt3 N = d0 * (1 - double(f)) + u * double(f);
        if (line.size() < 2)
            return false;
        bool crossed = false;
        for (int j = 0; j + 1 < int(line.size()); ++j) {
            const Pnt3 &A = line[j], &B = line[j + 1];
            const double sA = geomx::Dot(q - A, N), sB = geomx::Dot(q - B, N);
            if (sA == sB || std::fabs(sA - sB) <= 1e-6)
                continue;
            if ((sA >= 0 && sB <= 0) || (sA <= 0 && sB >= 0)) {
                // Signed distances 3 and -1 give t = 0.75; the length of N cancels out. The walk
                // goes on after a hit, so the last crossing along the line is kept.
                const double t = std::fabs(sA) / (std::fabs(sA) + std::fabs(sB));
                out[i] = A + (B - A) * t;
                crossed = true;
            }
        }
        if (!crossed)
            return false;
    }
    return true;
}

void MakePolylineByOneDirection(cvector<Pnt3> line, cvector<Pnt3>& out, int n, int axis)
{
    if (line.empty())
        return;
    n = std::max(n, 0);
    ResetTo(out, n + 1);
    const int last = int(line.size()) - 1;
    out[0] = line[0];
    if (axis >= 0 && axis <= 2) {
        const double c0 = line[0][axis], cL = line[last][axis];
        for (int k = 1; k < n; ++k) {
            // The search reads only this one coordinate of the probe. When both ends share it,
            // every inner point becomes the first point.
            Pnt3 probe;
            probe[axis] = c0 + (cL - c0) * k / n;
            bool found = false;
            out[k] = GetInterPolatePt(line, probe, axis, found);
        }
    }
    out[n] = line[last];
}

// The range is judged by the two ends alone, so a value beyond both gives an end even where the
// line bulges past it. Between them a crossing must exist, as the ends lie on opposite sides.
Pnt3 GetInterPolatePt(const cvector<Pnt3>& line, const Pnt3& p, int axis, bool& found)
{
    if (line.empty())
        return Pnt3();
    found = false;
    if (axis < 0 || axis > 2)
        return Pnt3();
    const int last = int(line.size()) - 1;
    const double v = p[axis], cF = line[0][axis], cL = line[last][axis];
    if (v <= std::min(cF, cL)) {
        found = true;
        return cF <= cL ? line[0] : line[last];
    }
    if (v >= std::max(cF, cL)) {
        found = true;
        return cL >= cF ? line[last] : line[0];
    }
    for (int i = 0; i < last; ++i)
        if (Crosses(line, i, axis, v)) {
            found = true;
            return CrossingOnSegment(line, i, axis, v);
        }
    return Pnt3();
}

Pnt3 GetInterPolatePt(cvector<Pnt3>& line, const Pnt3& p, int axis, int pickAxis, bool& found)
{
    found = false;
    if (line.empty())
        return Pnt3();
    const int n = int(line.size());
    if (axis < 0 || axis > 2) {
        Pnt3 end;
        return EndByHeight(line, p.y, end) ? end : Pnt3();
    }
    // The range here comes from the extreme points of the whole line, so bulges beyond the ends
    // are searched too.
    int lo = 0, hi = 0;
    for (int i = 1; i < n; ++i) {
        if (line[i][axis] < line[lo][axis])
            lo = i;
        if (line[i][axis] > line[hi][axis])
            hi = i;
    }
    const double v = p[axis];
    if (v <= line[lo][axis]) {
        found = true;
        return line[lo];
    }
    if (v >= line[hi][axis]) {
        found = true;
        return line[hi];
    }
    // A far start value, replaced by a crossing nearer to p on pickAxis; among equally near ones
    // the first stays.
    Pnt3 result(1e6, 1e6, 1e6);
    for (int i = 0; i + 1 < n; ++i) {
        if (!Crosses(line, i, axis, v))
            continue;
        found = true;
        const Pnt3 c = CrossingOnSegment(line, i, axis, v);
        if (pickAxis >= 0 && pickAxis <= 2 && std::fabs(c[pickAxis] - p[pickAxis]) < std::fabs(result[pickAxis] - p[pickAxis]))
            result = c;
        if (axis == 2)
            break;
    }
    return result;
}

bool GetInterPolatePt(Pnt3 p, cvector<Pnt3>& line, Pnt3 normal, int mode, Pnt3& out)
{
    if (line.empty())
        return false;
    auto nearer = [&](const Pnt3& c, const Pnt3& best) {
        switch (mode) {
        case INTERPOLATE_FLAT_Z:
            return std::fabs(c.x - p.x) < std::fabs(best.x - p.x);
        case INTERPOLATE_BY_Y:
            return std::fabs(c.y - p.y) < std::fabs(best.y - p.y);
        case INTERPOLATE_FLAT_X:
            return std::fabs(c.z - p.z) < std::fabs(best.z - p.z);
        default:
            return geomx::Dist(c, p) < geomx::Dist(best, p);
        }
    };
    bool have = false;
    Pnt3 best;
    for (int j = 0; j + 1 < int(line.size()); ++j) {
        const Pnt3 A = line[j];
        Pnt3 B = line[j + 1], q = p;
        // With one z for p and both segment ends, the normal's z part drops out of both distances,
        // and the crossing keeps the start's z instead of an interpolated one.
        if (mode == INTERPOLATE_FLAT_Z) {
            q.z = A.z;
            B.z = A.z;
        } else if (mode == INTERPOLATE_FLAT_X) {
            q.x = A.x;
            B.x = A.x;
        }
        const double sA = geomx::Dot(q - A, normal), sB = geomx::Dot(q - B, normal);
        // Zero counts on both sides, so a vertex on the plane can be offered by both its segments.
        // Skipping equal distances keeps the divisor below from being zero.
        if (sA == sB || !((sA >= 0 && sB <= 0) || (sA <= 0 && sB >= 0)))
            continue;
        double t = std::fabs(sA) / (std::fabs(sA) + std::fabs(sB));
        if (t == 0)
            t = 1e-5;
        else if (t == 1)
            t = 0.99999;
        const Pnt3 c = A + (B - A) * t;
        if (!have || nearer(c, best)) {
            best = c;
            have = true;
        }
    }
    if (have) {
        out = best;
        return true;
    }
    // Even without a crossing out receives an end point when p.y is above or below both ends; only
    // the result tells the cases apart.
    EndByHeight(line, p.y, out);
    return false;
}

bool DivideSegmentsToTwoByLenScl(const cvector<Pnt3>& line, cvector<Pnt3>& first, cvector<Pnt3>& second,
                                 double ratio)
{
    first.clear();
    second.clear();
    // Near 0 or below, first stays empty and second gets the whole line; near 1 or above it is the
    // reverse. Both count as success.
    if (std::fabs(ratio) < 0.001 || ratio < 0) {
        second = line;
        return true;
    }
    if (std::fabs(ratio - 1) < 0.001 || ratio > 1) {
        first = line;
        return true;
    }
    if (line.size() <= 2) {
        first = line;
        second = line;
        return false;
    }
    cvector<double> len;
    const double L = ratio * SegmentLengths(line, len);
    double S = 0;
    for (int i = 0; i + 1 < int(line.size()); ++i) {
        // Lengths 3 and 5 at ratio 0.5 give L = 4: the second segment passes it with r = 4, so w =
        // 0.2. S never exceeds L here, so the strict test also ensures len[i] is above zero.
        if (S + len[i] > L) {
            const double r = S + len[i] - L;
            const double w = 1 - r / len[i];
            Split(line, i, Lerp(line[i], line[i + 1], w), first, second);
            return true;
        }
        S += len[i];
    }
    return false;
}

bool DivideSegmentsToTwoByMidX(const cvector<Pnt3>& line, cvector<Pnt3>& first, cvector<Pnt3>& second, double x)
{
    return CutAtX(line, first, second, x, false);
}

bool DivideSegmentsToTwoByMidX(const cvector<Pnt3>& line, cvector<Pnt3>& first, cvector<Pnt3>& second, Pnt3 p)
{
    return CutAtX(line, first, second, p.x, true);
}

Pnt3 GetPointFromLinePtsArrByLength(double length, double total, const cvector<Pnt3>& line)
{
    if (line.empty())
        return Pnt3();
    const int last = int(line.size()) - 1;
    if (length <= 0)
        return line[0];
    if (length >= total)
        return line[last];
    double sum = 0;
    for (int i = 0; i < last; ++i) {
        const double L = (line[i + 1] - line[i]).Magnitude();
        sum += L;
        if (sum > length) {
            const double t = (sum - length) / L;
            return line[i] * t + line[i + 1] * (1 - t);
        }
    }
    // Reached when total exceeds the line's own length and length lies at or past its real end.
    return line[last];
}

// S and E are the ends of the piece, line[s] to line[e - 1] the points between. Heights 0, 10, 20
// with a = 5 and b = 25 give S at 5 with s = 1 and E at 20 with e = 2, so out has heights 5, 10,
// 20.
void TrimVts(double a, double b, int axis, const cvector<Pnt3>& line, cvector<Pnt3>& out)
{
    out.clear();
    if (axis != 1 || line.empty())
        return;
    const int last = int(line.size()) - 1;
    const double lo = std::min(a, b), hi = std::max(a, b);
    const double yF = line[0].y, yL = line[last].y;
    if (hi < std::min(yF, yL) || lo > std::max(yF, yL))
        return;

    Pnt3 S, E;
    int s = 0, e = 0;
    if (lo < std::min(yF, yL)) {
        if (yL <= yF) {
            E = line[last];
            e = last;
        } else {
            S = line[0];
        }
    }
    if (hi > std::max(yF, yL)) {
        if (yL <= yF) {
            S = line[0];
        } else {
            E = line[last];
            e = last;
        }
    }
    // Point at height h on segment i (its start when the segment is level).
    auto at = [&](int i, double h) {
        const double yi = line[i].y, yn = line[i + 1].y;
        return yi == yn ? line[i] : Lerp(line[i], line[i + 1], (h - yi) / (yn - yi));
    };
    auto holds = [&](int i, double h) {
        const double yi = line[i].y, yn = line[i + 1].y;
        return (yi <= h && h <= yn) || (yn <= h && h <= yi);
    };
    // The height a sets the start and b the end, each at the first segment that meets it,
    // replacing an end point chosen above.
    for (int i = 0; i < last; ++i)
        if (holds(i, a)) {
            S = at(i, a);
            s = i + 1;
            break;
        }
    for (int j = 0; j < last; ++j)
        if (holds(j, b)) {
            E = at(j, b);
            e = j + 1;
            break;
        }
    if (s >= 1)
        out.push_back(S);
    for (int k = s; k < e; ++k)
        out.push_back(line[k]);
    out.push_back(E);
}

bool InterpolateANewLoop(cvector<Pnt3>& a, cvector<Pnt3>& b, double t, cvector<Pnt3>& out)
{
    if (a.size() != b.size())
        return false;
    const int n = int(a.size());
    out.resize(unsigned(n));
    for (int i = 0; i < n; ++i)
        out[i] = a[i] + (b[i] - a[i]) * t;
    return true;
}

// Equal neighbouring heights pass in both directions, and so does a single point.
bool IsLineMonotonicInYDir(const cvector<Pnt3>& line, bool increasing)
{
    if (line.empty())
        return false;
    for (int i = 0; i + 1 < int(line.size()); ++i) {
        if (increasing ? line[i + 1].y < line[i].y : line[i + 1].y > line[i].y)
            return false;
    }
    return true;
}

// Each segment owns its start and the last one also its end, so a shared vertex counts once. A
// level segment at y adds a meeting of its own: heights 0, 5, 5, 10 with y = 5 give two and false,
// heights 0, 5, 10 give one and true.
bool IsLineMonotonicInYDir(const cvector<Pnt3>& line, double y)
{
    if (line.empty())
        return false;
    const int segs = int(line.size()) - 1;
    int meets = 0;
    for (int i = 0; i < segs; ++i) {
        const double y0 = line[i].y, y1 = line[i + 1].y;
        bool m;
        if (y0 == y && y1 == y)
            m = true;
        else if (i == segs - 1)
            m = (y0 <= y && y <= y1) || (y1 <= y && y <= y0);
        else
            m = y == y0 || (y0 < y && y < y1) || (y1 < y && y < y0);
        if (m)
            ++meets;
    }
    return meets < 2;
}
