/*
 * Turns splines into polylines and builds, joins and adjusts splines. For the adaptive sampling,
 * SampleSpans asks SpanSampling for each span's sample count and tension; DrawSpline strings the
 * spans into one line, while ConvertSplineToPolyLines hands them out separately. SplineToPolyline
 * instead steps the parameter evenly at zero tension, and DiscreteSpline samples evenly and then
 * thins the samples. Mode 4 is a closed spline, which has one more span, from the last control
 * point back to the first.
 */
#include "kernel/geometry/spline_sampling.h"

#include <algorithm>
#include <cmath>

#include "foundation/polyline.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/draw_helpers.h"
#include "kernel/geometry/plane_vec.h"
#include "kernel/geometry/polyline_simplify.h"

using gomb::cvector;
using gomb::CSpline;
using gomb::Pnt3;
using geomx::Dist;

namespace {

// Corners straighter than this get the smallest tension.
const double kStraight = 3.07177948351002;

// One span of the adaptive sampling: its sample count and tension.
struct Span {
    int k;
    double u;
};

// Samples count and tension of span m (from P[m] to P[(m + 1) mod n]) of g spans.
Span SpanSampling(const CSpline& s, int m, int g, double total, bool closed)
{
    const int n = s.size();
    auto P = [&](int i) -> const Pnt3& { return s.p(((i % n) + n) % n); };
    const int t = (m + 1) % n;
    const double len = Dist(P(m), P(t));

    Span sp;
    const double share = total > 0 ? len / total : 0;
    // A span of average length gets about 13, and none gets fewer than 3, so the division by k in
    // SampleSpans is valid. With 4 spans of total length 100, a span of 50 gets 0.5 × 4 × 10 + 3 =
    // 23.
    sp.k = int(share * g * 10 + 3);

    // F becomes the ratio of this span to its longer neighbour, the smaller ratio if both qualify.
    // It stays 1 when no neighbour is clearly longer; the -1 below marks an end of an open spline,
    // which has no neighbour there.
    double F = 1;
    double next = -1;
    if (m < g - 1)
        next = Dist(P(t), P(t + 1));
    else if (closed)
        next = Dist(P(0), P(1));
    if (next > 0 && len / next < 0.9)
        F = len / next;
    double prev = -1;
    if (m > 0)
        prev = Dist(P(m - 1), P(m));
    else if (closed)
        prev = Dist(P(n - 1), P(0));
    if (prev > 0 && len / prev < 0.9)
        F = std::min(F, len / prev);

    // H becomes the sharpest corner at the two ends of the span, measured between the directions
    // to the adjacent control points, so a straight run gives pi. The starting value caps it.
    double H = kStraight;
    double endAngle = -1;
    if (m < g - 1)
        endAngle = GetAngleOf2Vector(P(m) - P(m + 1), P(m + 2) - P(m + 1));
    else if (closed)
        endAngle = GetAngleOf2Vector(P(1) - P(0), P(n - 1) - P(0));
    if (endAngle >= 0 && endAngle < H)
        H = endAngle;
    double startAngle = -1;
    if (m > 0)
        startAngle = GetAngleOf2Vector(P(m - 1) - P(m), P(t) - P(m));
    else if (closed)
        startAngle = GetAngleOf2Vector(P(n - 1) - P(0), P(1) - P(0));
    if (startAngle >= 0 && startAngle < H)
        H = startAngle;

    const double pi = geomx::kPi;
    // The stronger of two demands wins: a short span beside a long one, or a sharp corner. F = 0.5
    // and a right-angled corner each give 1 - sqrt(sin(pi / 4)), about 0.16; equal lengths on a
    // straight run leave about 0.0003.
    sp.u = std::max(1 - std::sqrt(std::sin(F * pi / 2)), 1 - std::sqrt(std::sin(H / 2)));
    return sp;
}

// The spans of the adaptive sampling, one polyline each (k + 1 samples from
// t = 0 to t = 1); two control points give the straight segment.
void SampleSpans(CSpline& s, cvector<cvector<Pnt3>>& spans)
{
    spans.clear();
    const int n = s.size();
    if (n <= 1)
        return;
    if (n == 2) {
        cvector<Pnt3> seg;
        seg.push_back(s.p(0));
        seg.push_back(s.p(1));
        spans.push_back(seg);
        return;
    }
    const bool closed = s.GetMode() == 4;
    const int g = closed ? n : n - 1;
    double total = 0;
    for (int i = 0; i < g; ++i)
        total += Dist(s.p(i), s.p((i + 1) % n));
    for (int m = 0; m < g; ++m) {
        const Span sp = SpanSampling(s, m, g, total, closed);
        cvector<Pnt3> poly;
        for (int j = 0; j <= sp.k; ++j)
            poly.push_back(s.GetPoint(m, double(j) / sp.k, sp.u));
        spans.push_back(poly);
    }
}

Pnt3 Last(const cvector<Pnt3>& v) { return v[int(v.size()) - 1]; }

} // namespace

void DrawSpline(CSpline& s, Pnt3 shift)
{
    const int n = s.size();
    if (n <= 1)
        return;
    cvector<cvector<Pnt3>> spans;
    SampleSpans(s, spans);
    cvector<Pnt3> line;
    line.push_back(s.p(0));
    for (const cvector<Pnt3>& span : spans)
        for (int j = 1; j < int(span.size()); ++j)
            line.push_back(span[j]);
    for (int i = 0; i + 1 < int(line.size()); ++i)
        DrawLine(line[i] + shift, line[i + 1] + shift);
}

void ConvertSplineToPolyLines(CSpline& s, cvector<cvector<Pnt3>>& out) { SampleSpans(s, out); }

void SplineToPolyline(CSpline& s, cvector<Pnt3>& out) { SplineToPolyline(s, 0.1f, out); }

void SplineToPolyline(CSpline& s, float step, cvector<Pnt3>& out)
{
    // A step that is not positive, or is NaN, leaves out as it was.
    if (!(step > 0))
        return;
    const double dt = std::max(double(step), 1e-4);
    // The margin above 1 lets the sample at t = 1 in although the summed steps drift: ten steps of
    // 0.1f end slightly above 1.
    const double end = double(1.01f);
    const int spans = s.GetMode() == 4 ? s.size() : s.size() - 1;
    cvector<Pnt3> pts;
    for (int i = 0; i < spans; ++i) {
        // Later spans skip t = 0, which is the end of the previous span.
        for (double t = i == 0 ? 0 : dt; t < end; t += dt) {
            const Pnt3 p = s.GetPoint(i, t, 0);
            if (pts.empty() || Dist(p, Last(pts)) > 1e-6)
                pts.push_back(p);
        }
    }
    out = pts;
}

CSpline CreateSpline(const cvector<Pnt3>& pts)
{
    gomb::TLine line;
    for (const Pnt3& p : pts)
        line.Add(p);
    CSpline s;
    line.ChangeToSpline(s);
    s.ChangeMode(1);
    // Ends closer than 0.1 are taken as a closed outline. The last control point is removed
    // because mode 4 supplies the span back to the first one itself.
    if (s.size() >= 2 && Dist(s.p(0), s.pBack()) < 0.1) {
        s.DelCtrlPoint(s.size() - 1);
        s.ChangeMode(4);
    }
    return s;
}

bool ConvertSevel2DSplineIntoOne(cvector<CSpline>& list, int, CSpline& out)
{
    const int count = int(list.size());
    if (count == 0)
        return false;
    // Closed splines have no free end to join, and empty ones have no end points to compare. Every
    // false return comes before out is changed.
    for (const CSpline& s : list)
        if (s.GetMode() == 4 || s.size() == 0)
            return false;

    const double near = 0.01;
    auto close = [near](const Pnt3& a, const Pnt3& b) { return Dist(a, b) < near; };
    auto forward = [](const CSpline& s, int from, cvector<Pnt3>& chain) {
        for (int i = from; i < s.size(); ++i)
            chain.push_back(s.p(i));
    };
    auto backward = [](const CSpline& s, int from, cvector<Pnt3>& chain) {
        for (int i = from; i >= 0; --i)
            chain.push_back(s.p(i));
    };

    cvector<Pnt3> chain;
    cvector<bool> joined(unsigned(count), false);
    joined[0] = true;
    int left = count - 1;
    if (count == 1)
        forward(list[0], 0, chain);

    const CSpline& seed = list[0];
    bool first = true;
    while (left > 0) {
        bool grew = false;
        // The scan stops at each join and starts again from 1, since the new end may fit a curve
        // passed over earlier. Each round either lowers left or returns false, so the outer loop
        // ends.
        for (int j = 1; j < count && !grew; ++j) {
            if (joined[j])
                continue;
            const CSpline& c = list[j];
            const int last = c.size() - 1;
            // The first join fixes the direction of the seed: its matching end is placed last, so
            // that the partner can follow. From then on the chain grows only at its tail, so
            // list[0] must be an end curve of an open run, or part of a ring.
            if (first) {
                const Pnt3 &s0 = seed.p(0), &s1 = seed.pBack();
                if (close(c.p(0), s0)) {
                    backward(seed, seed.size() - 1, chain);
                    // Starting at 1, or at last - 1 when reversed, leaves out the partner's copy
                    // of the shared point.
                    forward(c, 1, chain);
                } else if (close(c.pBack(), s0)) {
                    backward(seed, seed.size() - 1, chain);
                    backward(c, last - 1, chain);
                } else if (close(c.p(0), s1)) {
                    forward(seed, 0, chain);
                    forward(c, 1, chain);
                } else if (close(c.pBack(), s1)) {
                    forward(seed, 0, chain);
                    backward(c, last - 1, chain);
                } else {
                    continue;
                }
            } else {
                const Pnt3 end = Last(chain);
                if (close(c.p(0), end))
                    forward(c, 1, chain);
                else if (close(c.pBack(), end))
                    backward(c, last - 1, chain);
                else
                    continue;
            }
            joined[j] = true;
            --left;
            grew = true;
        }
        if (!grew)
            return false;
        first = false;
    }

    out.ChangeMode(1);
    for (const Pnt3& p : chain)
        out.AddCtrlPoint(p);
    return true;
}

void AdjustSplineControlPoints(CSpline& s)
{
    const int n = s.size();
    if (n < 3)
        return;
    // Point 1 moves a quarter of the way along the span towards point 2, which lengthens a short
    // first span.
    if (s.GetLength(2) > 3 * s.GetLength(1))
        s.SetCtrlPoint(1, s.GetPoint(1, 0.25, 0));
    // The same at the other end: with last gaps of 12 and 2, 12 > 10 pulls point n - 2 back. With
    // three control points this is point 1 again, so the test sees the result of the move above.
    if (Dist(s.p(n - 2), s.p(n - 3)) > 5 * Dist(s.p(n - 1), s.p(n - 2)))
        s.SetCtrlPoint(n - 2, s.GetPoint(n - 3, 0.75, 0));
}

void DiscreteSpline(CSpline s, double angleTol, cvector<Pnt3>& out)
{
    const int n = s.size();
    const unsigned long mode = s.GetMode();
    if (n < 3 && !(n == 2 && mode == 4)) {
        // Nothing between the control points to reduce.
        for (int i = 0; i < n; ++i)
            out.push_back(s.p(i));
        return;
    }
    const double L = s.GetLength(n - 1);
    // The margin in tEnd keeps the sample at t = 1 despite drift, giving 21 steps per span from 0
    // to 1.
    const double dt = double(0.05f), tEnd = double(1.001f);
    const double halfDegree = 0.008726646259971648;

    cvector<Pnt3> samples;
    cvector<bool> flags;
    if (mode != 0 && mode != 1) {
        for (int j = 0; j < n; ++j) {
            const int first = int(samples.size());
            for (double t = 0; t <= tEnd; t += dt) {
                samples.push_back(s.GetPoint(j, t, 0));
                flags.push_back(true);
            }
            // False marks the samples that sit on control points, true those between. A joint
            // appears twice, as the end of one span and the start of the next.
            flags[first] = false;
            flags[int(flags.size()) - 1] = false;
        }
    } else {
        for (int j = 0; j + 1 < n; ++j) {
            const Pnt3 Pj = s.p(j), Pn = s.p(j + 1);
            // Directions of the curve at the two ends of the span, estimated from very short
            // chords.
            const Pnt3 d0 = (s.GetPoint(j, 0.001, 0) - Pj).Normalize();
            const Pnt3 d1 = (Pn - s.GetPoint(j, 0.998, 0)).Normalize();
            for (double t = 0; t <= tEnd; t += dt) {
                const Pnt3 Q = s.GetPoint(j, t, 0);
                if (t == 0) {
                    samples.push_back(Q);
                    flags.push_back(false);
                    continue;
                }
                const Pnt3 u = (Q - Pj).Normalize(), v = (Pn - Q).Normalize();
                // A sample counts only if the chord from the span's start and the chord to its end
                // both turn away from the end directions by more than half a degree. A straight
                // span therefore keeps just its two ends.
                const bool bends = GetAngleOf2Vector(d0, u) > halfDegree && GetAngleOf2Vector(d1, v) > halfDegree;
                if (bends || std::fabs(t - 1) < 1e-6) {
                    samples.push_back(Q);
                    flags.push_back(true);
                }
            }
            // Relies on the sample at t = 1 having been stored last, which the second condition
            // above ensures whatever the angles are.
            flags[int(flags.size()) - 1] = false;
        }
    }

    SimplifyALine(flags, samples, out, angleTol, L / (n * 50.0), 2.0);
    // The size is read again before every pass, so a pass that shortens out also reduces the
    // number of passes left.
    for (int run = 0; run < int(out.size()); ++run)
        EliminateRuffleOfSpline(samples, out, angleTol);
}
