// Ring stacks of the sweeps along an arch stroke (see arch_sweep.h).
#include "kernel/shape/arch_sweep.h"

#include <algorithm>
#include <cmath>

#include "foundation/spline.h"
#include "kernel/curves/c3dline.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/axis_rotation.h"
#include "kernel/geometry/loop_resampling.h"
#include "kernel/shape/outline_prep.h"
#include "kernel/shape/plane_turns.h"

using gomb::C3DLine;
using gomb::C3DSpline;
using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;

namespace shape {

namespace {

using Rings = cvector<cvector<Pnt3>>;

constexpr double kQuarterTurn = 1.5707963267948966;
// Points closer than this are one point to the builders.
constexpr double kSamePoint = 0.001;

// Unit vector along v; a zero vector stays zero.
Pnt3 Unit(const Pnt3& v)
{
    const double m = v.Magnitude();
    return m > 0.0 ? v * (1.0 / m) : Pnt3(0, 0, 0);
}

float PathLength(const cvector<Pnt3>& line)
{
    float total = 0.0f;
    for (unsigned i = 0; i + 1 < line.size(); ++i)
        total += static_cast<float>((line[i + 1] - line[i]).Magnitude());
    return total;
}

// The angle that turns from onto to about axis: 0 .. pi, negated when the turn
// runs clockwise seen from the tip of axis.
double SignedAngle(const Pnt3& from, const Pnt3& to, const Pnt3& axis)
{
    const double a = GetAngleOf2Vector(from, to);
    return Unit(from.Cross(to)).dotmultiple(axis) < 0 ? -a : a;
}

// A ring whose points all lie within kSamePoint of their centre gives faces
// without area: the stack leaves it out.
bool Degenerate(const cvector<Pnt3>& ring)
{
    if (ring.empty())
        return true;
    Pnt3 centre(0, 0, 0);
    for (unsigned i = 0; i < ring.size(); ++i)
        centre += ring[i];
    centre *= 1.0 / double(ring.size());
    for (unsigned i = 0; i < ring.size(); ++i)
        if (!((ring[i] - centre).Magnitude() < kSamePoint))
            return false;
    return true;
}

bool Finite(const Rings& rings)
{
    for (unsigned r = 0; r < rings.size(); ++r)
        for (unsigned i = 0; i < rings[r].size(); ++i) {
            const Pnt3& p = rings[r][i];
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                return false;
        }
    return true;
}

// Appends a ring built from a closed point list (first point repeated at the
// end), each point once; a collapsed ring is skipped.
void AddRing(Rings& rings, cvector<Pnt3> closed)
{
    if (closed.size() > 1 && (closed[closed.size() - 1] - closed[0]).Magnitude() < kSamePoint)
        closed.pop_back();
    if (!Degenerate(closed))
        rings.push_back(closed);
}

void AddApex(Rings& rings, const Pnt3& apex)
{
    cvector<Pnt3> tip;
    tip.push_back(apex);
    rings.push_back(tip);
}

// A rail cut at half its length and each half resampled into `half` equal
// pieces, joined at the shared middle point: 2 * half + 1 points.
cvector<Pnt3> HalvedRail(const cvector<Pnt3>& rail, int half)
{
    cvector<Pnt3> a, b;
    if (rail.size() == 2) {
        const Pnt3 mid = (rail[0] + rail[1]) * 0.5;
        a.push_back(rail[0]);
        a.push_back(mid);
        b.push_back(mid);
        b.push_back(rail[1]);
    } else {
        DivideSegmentsToTwoByLenScl(rail, a, b, 0.5);
    }
    cvector<Pnt3> ra, rb;
    MakePolyline(a, ra, half);
    MakePolyline(b, rb, half);
    for (unsigned i = 1; i < rb.size(); ++i)
        ra.push_back(rb[i]);
    return ra;
}

// Rail sample count shared by the profiled sweeps: min over both rails of
// int(scale * length / m + 0.5), at least `least`; the rails resampled in two
// halves of int(count / 2 + 0.5) pieces each.
int ResampleRails(const SweepArch& arch, double m, float scale, int least, cvector<Pnt3>& r1, cvector<Pnt3>& r2)
{
    const int p = std::max(least, std::min(int(scale * arch.length1 / m + 0.5), int(scale * arch.length2 / m + 0.5)));
    const int half = int(p * 0.5 + 0.5);
    r1 = HalvedRail(arch.rail1, half);
    r2 = HalvedRail(arch.rail2, half);
    return p;
}

// The rails seen along the arch normal: true when the outline they make, first
// rail up and second rail down, crosses itself.
bool ArchFolds(const cvector<Pnt3>& r1, const cvector<Pnt3>& r2, const Pnt3& normal)
{
    cvector<Pnt3> profile = r1;
    for (int i = int(r2.size()) - 2; i >= 0; --i)
        profile.push_back(r2[i]);
    RotatePlaneToHorizontal(profile, normal);
    cvector<Pnt2> flat;
    for (unsigned i = 0; i < profile.size(); ++i)
        flat.push_back(Pnt2(profile[i].x, profile[i].y));
    return IsLineSelfIntersect(flat);
}

// Each line's first control point and crossings, for lines first .. last - 1,
// closed by line `close`'s first control point.
cvector<Pnt3> LinePoints(const cvector<C3DLine>& lines, int first, int last, int close)
{
    cvector<Pnt3> pts;
    for (int l = first; l < last; ++l) {
        pts.push_back(lines[l].Getcpt(0));
        for (int k = 0; k < lines[l].GetiptCount(); ++k)
            pts.push_back(lines[l].Getipt(k));
    }
    pts.push_back(lines[close].Getcpt(0));
    return pts;
}

// The control point nearest p (single precision, first of equal distances), -1
// without control points.
int NearestControlPoint(const C3DSpline& spline, const Pnt3& p)
{
    int best = -1;
    float dist = 1000000.0f;
    for (int i = 0; i < spline.GetCtrlPointCount(); ++i) {
        const float d = static_cast<float>((spline.GetCtrlPoint(i) - p).Magnitude());
        if (d < dist) {
            dist = d;
            best = i;
        }
    }
    return best;
}

// A footprint line resampled every 20 units, at least `least` pieces. On a
// part whose mean edge m is longer than 80 units the step is a quarter of m
// instead: a part scaled far up would otherwise be swept with tens of
// thousands of points a ring, and its piece would outgrow memory.
cvector<Pnt3> Resampled(const cvector<Pnt3>& line, int least, double m)
{
    const float step = std::max(20.0f, static_cast<float>(m / 4));
    cvector<Pnt3> out;
    MakePolyline(line, out, std::max(least, int(PathLength(line) / step + 0.5f)));
    return out;
}

} // namespace

int SweepApexIndex(const cvector<CPoint>& screen)
{
    const int n = static_cast<int>(screen.size());
    if (n < 3)
        return -1;
    const Pnt3 a(screen[0].x, screen[0].y, 0), b(screen[n - 1].x, screen[n - 1].y, 0);
    int apex = -1;
    float best = -1000000.0f;
    for (int i = 1; i + 1 < n; ++i) {
        const float d = static_cast<float>(GetDistanceFromPtToLine(Pnt3(screen[i].x, screen[i].y, 0), a, b));
        if (d > best) {
            best = d;
            apex = i;
        }
    }
    return apex;
}

bool PrepareSweep(const C3DSpline& footprint, const cvector<Pnt3>& arch, const cvector<CPoint>& screen,
                  SweepArch& out)
{
    const int n = static_cast<int>(arch.size());
    if (n <= 2 || static_cast<int>(screen.size()) != n || footprint.lines.empty())
        return false;
    out = SweepArch();
    out.apex = SweepApexIndex(screen);
    for (int i = 0; i <= out.apex; ++i)
        out.rail1.push_back(arch[i]);
    for (int i = n - 1; i >= out.apex; --i)
        out.rail2.push_back(arch[i]);
    out.length1 = PathLength(out.rail1);
    out.length2 = PathLength(out.rail2);
    out.chord = Unit(arch[n - 1] - arch[0]);
    // An apex on the line through the arch's ends spans no plane: every ring
    // would be turned about a zero axis and flattened onto the chord.
    if (!(GetDistOfPntToLn(arch[out.apex], arch[0], arch[n - 1]) >= kSamePoint))
        return false;
    out.normal = Unit(out.chord.Cross(arch[out.apex] - arch[0]));
    out.loop = LinePoints(footprint.lines, 0, static_cast<int>(footprint.lines.size()), 0);
    return true;
}

float SweepProfile(float t, float a, float b)
{
    if (!(t > 0.0f))
        t = 0.0f;
    if (t > 1.0f)
        t = 1.0f;
    static const float kY[11][2] = {{1.0f, 0.0f},  {1.0f, 0.1f},  {1.0f, 0.15f}, {1.0f, 0.4f},
                                    {1.0f, 0.7f},  {1.0f, 0.9f},  {1.0f, 1.0f},  {0.8f, 0.9f},
                                    {0.65f, 0.8f}, {0.5f, 0.6f},  {0.25f, 0.2f}};
    gomb::CSpline profile;
    for (int i = 0; i < 11; ++i)
        profile.AddCtrlPoint(Pnt3(i * 0.1, kY[i][0] * a + kY[i][1] * b, 0));
    profile.ChangeMode(1);
    const int j = int(10 * t);
    const double u = 10.0 * t - j;
    if (j < 10)
        return static_cast<float>(profile.GetPoint(j, u, 0).y);
    return static_cast<float>(profile.GetCtrlPointArr()[10].y);
}

int SweepKeyLevel(int railSegments)
{
    const int k = int(railSegments * 0.25 + 0.5);
    if (k >= 4)
        return k;
    return railSegments <= 4 ? railSegments : 4;
}

bool PlainSweepRings(const SweepArch& arch, float spacing, Rings& rings)
{
    rings.clear();
    if (!(spacing > 0.0f) || arch.rail1.empty() || arch.rail2.empty())
        return false;
    const float s = spacing;
    const int r = std::max(3, std::min(int(arch.length1 / s + 0.5), int(arch.length2 / s + 0.5)));

    const Pnt3 first = arch.rail1[0];
    const Pnt3 apex = arch.rail1[arch.rail1.size() - 1];
    const Pnt3 mid = (first + arch.rail2[0]) * 0.5;
    // With the apex closer to the chord than half a spacing there is no level
    // between footprint and apex; the fractions would divide by zero.
    const int k = int((apex - mid).Magnitude() / s + 0.5);
    if (k < 1)
        return false;
    cvector<float> fractions;
    for (int i = 0; i < k; ++i)
        fractions.push_back(float(i) / float(k));
    fractions.push_back((float(k) - 0.5f) / float(k));
    fractions.push_back(1.0f);

    const Pnt3 up = RotatePointAroundAxis(arch.chord, arch.normal, kQuarterTurn);
    cvector<Pnt3> v, w;
    if (!MakePolylineOnGivenDir(arch.rail1, v, fractions, mid, apex, up) ||
        !MakePolylineOnGivenDir(arch.rail2, w, fractions, mid, apex, up) || v.size() != w.size()) {
        MakePolyline(arch.rail1, v, r);
        MakePolyline(arch.rail2, w, r);
    }
    const int K = static_cast<int>(v.size());

    cvector<Pnt3> loop;
    MakePolyline(arch.loop, loop, std::max(4, int(PathLength(arch.loop) / s + 0.5)));

    const double width0 = (w[0] - v[0]).Magnitude();
    if (!(width0 > 0.0))
        return false;
    const Pnt3 o0 = (v[0] + w[0]) * 0.5;
    for (int j = 1; j + 1 < K; ++j) {
        const Pnt3 d = Unit(w[j] - v[j]);
        const double a = SignedAngle(arch.chord, d, arch.normal);
        const double rho = (w[j] - v[j]).Magnitude() / width0;
        const Pnt3 o = (v[j] + w[j]) * 0.5;
        cvector<Pnt3> ring;
        for (unsigned i = 0; i < loop.size(); ++i)
            ring.push_back(o + RotatePointAroundAxis(loop[i] - o0, arch.normal, a) * rho);
        AddRing(rings, ring);
    }
    AddApex(rings, v[K - 1]);
    if (rings.size() < 2 || !Finite(rings)) {
        rings.clear();
        return false;
    }
    return true;
}

bool ProfiledSweepRings(const SweepArch& arch, const C3DSpline& footprint, double m, ProfiledSweep& out)
{
    out = ProfiledSweep();
    if (!(m > 0.0) || arch.rail1.empty() || arch.rail2.empty() || footprint.lines.empty())
        return false;
    cvector<Pnt3> R1, R2;
    const int P = ResampleRails(arch, m, 1.0f, 4, R1, R2);
    const int n = static_cast<int>(R1.size());
    if (ArchFolds(R1, R2, arch.normal))
        return false;

    // The footprint's tips are its control points nearest the arch's ends.
    const int X = NearestControlPoint(footprint, arch.rail1[0]);
    const int Y = NearestControlPoint(footprint, arch.rail2[0]);
    const int lines = static_cast<int>(footprint.lines.size());
    // Tips on one control point leave side 1 without a line.
    if (X < 0 || Y <= 0 || Y >= lines)
        return false;
    out.side1 = Resampled(LinePoints(footprint.lines, 0, Y, Y), 4, m);
    out.side2 = Resampled(LinePoints(footprint.lines, Y, lines, 0), 4, m);
    cvector<Pnt3> F = out.side1;
    for (unsigned i = 1; i < out.side2.size(); ++i)
        F.push_back(out.side2[i]);
    const int t1 = static_cast<int>(out.side1.size()) - 1;

    const int K = SweepKeyLevel(P);
    const Pnt3& N = arch.normal;
    const Pnt3 dK = Unit(R2[K] - R1[K]);
    const double aK = SignedAngle(arch.chord, dK, N);
    const Pnt3 o0 = (R1[0] + R2[0]) * 0.5, oK = (R1[K] + R2[K]) * 0.5;
    const double width0 = (R2[0] - R1[0]).Magnitude();
    if (!(width0 > 0.0))
        return false;
    const double rhoK = (R2[K] - R1[K]).Magnitude() / width0;
    const double w = width0 / 2;
    const Pnt3 apex = R1[n - 1];
    const float H = static_cast<float>((apex - o0).Magnitude() / m);
    double T0 = -1000000.0;
    for (unsigned i = 0; i < F.size(); ++i)
        T0 = std::max(T0, RotatePointAroundAxis(F[i] - o0, N, aK).dotmultiple(N));
    const float sK = SweepProfile(float(K) / float(P), 1.0f, H);
    const double TK = T0 * sK;
    cvector<Pnt3> key;
    for (unsigned i = 0; i < F.size(); ++i) {
        const Pnt3 q = RotatePointAroundAxis(F[i] - o0, N, aK);
        const double u = q.dotmultiple(dK), v = q.dotmultiple(N);
        // Rounding, or a footprint reaching past its tips, can carry |u| beyond
        // the half width; such points sit on the lens's tip line.
        double e = std::sqrt(std::max(0.0, 1.0 - (u / w) * (u / w))) * TK;
        if (v <= 0)
            e = -e;
        key.push_back(oK + (dK * u + N * e) * rhoK);
    }

    cvector<cvector<Pnt3>> closedRings;
    for (int i = 2; i < K; ++i) {
        const float f = float(i) / float(K);
        cvector<Pnt3> ring;
        for (unsigned p = 0; p < F.size(); ++p)
            ring.push_back(F[p] * (1.0f - f) + key[p] * f);
        const Pnt3 g = (ring[0] + ring[t1]) * 0.5;
        const double span = (ring[t1] - ring[0]).Magnitude();
        if (!(span > 0.0))
            continue;
        const double sigma = (R2[i] - R1[i]).Magnitude() / span;
        const Pnt3 oi = (R1[i] + R2[i]) * 0.5;
        for (unsigned p = 0; p < ring.size(); ++p)
            ring[p] = (ring[p] - g) * sigma + oi;
        closedRings.push_back(ring);
    }
    closedRings.push_back(key);

    const double widthK = (R2[K] - R1[K]).Magnitude();
    const Pnt3 N2 = Unit(dK.Cross(apex - arch.rail1[0]));
    for (int i = K + 1; i + 1 < n && widthK > 0.0; ++i) {
        const Pnt3 di = Unit(R2[i] - R1[i]);
        const double ai = SignedAngle(dK, di, N2);
        const double rho = (R2[i] - R1[i]).Magnitude() / widthK;
        const float tau = SweepProfile(float(i) / float(P), 1.0f, H) / sK;
        const Pnt3 oi = (R1[i] + R2[i]) * 0.5;
        cvector<Pnt3> ring;
        for (unsigned p = 0; p < key.size(); ++p) {
            const Pnt3 q = RotatePointAroundAxis(key[p] - oK, N2, ai);
            ring.push_back(oi + di * (rho * q.dotmultiple(di)) + N2 * (tau * q.dotmultiple(N2)));
        }
        closedRings.push_back(ring);
    }

    for (unsigned r = 0; r < closedRings.size(); ++r) {
        const unsigned before = out.rings.size();
        AddRing(out.rings, closedRings[r]);
        // The halves come from the first ring the stack keeps, closed as built.
        if (before == 0 && out.rings.size() == 1) {
            const cvector<Pnt3>& first = closedRings[r];
            const unsigned c = first.size(), mid = c / 2;
            for (unsigned p = 0; p <= mid; ++p)
                out.half1.push_back(first[p]);
            for (unsigned p = mid; p < c; ++p)
                out.half2.push_back(first[p]);
        }
    }
    AddApex(out.rings, apex);
    if (out.rings.size() < 2 || !Finite(out.rings))
        return false;
    return true;
}

bool BulgeSweepRings(const SweepArch& arch, double m, Rings& rings)
{
    rings.clear();
    if (!(m > 0.0) || arch.rail1.empty() || arch.rail2.empty())
        return false;
    cvector<Pnt3> R1, R2;
    ResampleRails(arch, m, 3.0f, 3, R1, R2);
    const int n = static_cast<int>(R1.size());
    if (ArchFolds(R1, R2, arch.normal))
        return false;
    const cvector<Pnt3> F = Resampled(arch.loop, 20, m);

    const Pnt3& N = arch.normal;
    const Pnt3 o0 = (R1[0] + R2[0]) * 0.5;
    const Pnt3 apex = R1[n - 1];
    const double width0 = (R2[0] - R1[0]).Magnitude();
    const double height = (apex - o0).Magnitude();
    if (!(width0 > 0.0) || !(height > 0.0))
        return false;
    for (int i = 2; i + 1 < n; ++i) {
        const Pnt3 di = Unit(R2[i] - R1[i]);
        const double ai = SignedAngle(arch.chord, di, N);
        const double rho = (R2[i] - R1[i]).Magnitude() / width0;
        const Pnt3 oi = (R1[i] + R2[i]) * 0.5;
        const float eta = static_cast<float>((oi - o0).Magnitude() / height);
        const float tau = SweepProfile(eta, 1.0f, static_cast<float>(height / m));
        cvector<Pnt3> ring;
        for (unsigned p = 0; p < F.size(); ++p) {
            const Pnt3 q = RotatePointAroundAxis(F[p] - o0, N, ai);
            ring.push_back(oi + di * (rho * q.dotmultiple(di)) + N * (tau * q.dotmultiple(N)));
        }
        AddRing(rings, ring);
    }
    AddApex(rings, apex);
    if (rings.size() < 2 || !Finite(rings)) {
        rings.clear();
        return false;
    }
    return true;
}

} // namespace shape
