#include "kernel/editing/rounding_clear.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/editing/face_box_grid.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace editing {

namespace {

// The distance from p to the segment a b.
double ToSegment(const Pnt3& p, const Pnt3& a, const Pnt3& b)
{
    const Pnt3 ab = b - a;
    const double ll = ab.SquareMagnitude();
    const double t = ll > 0 ? std::clamp((p - a).dotmultiple(ab) / ll, 0.0, 1.0) : 0.0;
    return (p - (a + ab * t)).Magnitude();
}

// The distance from p to triangle t.
double ToTriangle(const Pnt3& p, const Pnt3* t)
{
    const Pnt3 n = (t[1] - t[0]).Cross(t[2] - t[0]);
    const double nn = n.Magnitude();
    if (nn > 0) {
        const Pnt3 u = n * (1.0 / nn);
        const double h = (p - t[0]).dotmultiple(u);
        const Pnt3 q = p - u * h;
        bool inside = true;
        for (int k = 0; k < 3; ++k)
            inside = inside && (t[(k + 1) % 3] - t[k]).Cross(q - t[k]).dotmultiple(u) >= 0;
        if (inside)
            return std::fabs(h);
    }
    return std::min({ToSegment(p, t[0], t[1]), ToSegment(p, t[1], t[2]), ToSegment(p, t[2], t[0])});
}

// The distance between segments p q and u w.
double Between(const Pnt3& p, const Pnt3& q, const Pnt3& u, const Pnt3& w)
{
    const Pnt3 d1 = q - p, d2 = w - u, r = p - u;
    const double a = d1.SquareMagnitude(), e = d2.SquareMagnitude(), f = d2.dotmultiple(r);
    const double c = d1.dotmultiple(r), b = d1.dotmultiple(d2), den = a * e - b * b;
    if (!(a > 0) || !(e > 0))
        return std::min({ToSegment(p, u, w), ToSegment(q, u, w), ToSegment(u, p, q), ToSegment(w, p, q)});
    double s = den > 0 ? std::clamp((b * f - c * e) / den, 0.0, 1.0) : 0.0;
    double t = (b * s + f) / e;
    if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0, 1.0);
    } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0, 1.0);
    }
    return ((p + d1 * s) - (u + d2 * t)).Magnitude();
}

// The distance between two triangles that do not cross.
double Apart(const Pnt3* s, const Pnt3* t)
{
    double d = HUGE_VAL;
    for (int k = 0; k < 3; ++k) {
        d = std::min({d, ToTriangle(s[k], t), ToTriangle(t[k], s)});
        for (int j = 0; j < 3; ++j)
            d = std::min(d, Between(s[k], s[(k + 1) % 3], t[j], t[(j + 1) % 3]));
    }
    return d;
}

// Whether s and t lie apart along axis a by more than `near`, beyond the
// rounding of the projections (differences of coordinates up to `most` in
// size, each off by a unit in the last place, times a's axis sum).
bool ApartAlong(const Pnt3& a, const Pnt3* s, const Pnt3* t, double near, double most)
{
    const double length = a.Magnitude();
    if (!(length > 0))
        return false;
    double sLo = HUGE_VAL, sHi = -HUGE_VAL, tLo = HUGE_VAL, tHi = -HUGE_VAL;
    for (int k = 0; k < 3; ++k) {
        const double x = (s[k] - s[0]).dotmultiple(a), y = (t[k] - s[0]).dotmultiple(a);
        sLo = std::min(sLo, x);
        sHi = std::max(sHi, x);
        tLo = std::min(tLo, y);
        tHi = std::max(tHi, y);
    }
    const double slack = 2 * near * length + 1e-12 * most * (std::fabs(a.x) + std::fabs(a.y) + std::fabs(a.z));
    return tLo - sHi > slack || sLo - tHi > slack;
}

// Some axis parts s and t by more than `near`: the normal of either, or the
// normal of one of their sides within its face (which parts faces lying side
// by side in one plane).
bool ApartBeyond(const Pnt3* s, const Pnt3* t, double near)
{
    double most = 0;
    for (int k = 0; k < 3; ++k)
        most = std::max({most, std::fabs(s[k].x), std::fabs(s[k].y), std::fabs(s[k].z), std::fabs(t[k].x),
                         std::fabs(t[k].y), std::fabs(t[k].z)});
    if (!std::isfinite(most))
        return false;
    const Pnt3 ns = (s[1] - s[0]).Cross(s[2] - s[0]), nt = (t[1] - t[0]).Cross(t[2] - t[0]);
    if (ApartAlong(ns, s, t, near, most) || ApartAlong(nt, s, t, near, most))
        return true;
    for (int k = 0; k < 3; ++k)
        if (ApartAlong(ns.Cross(s[(k + 1) % 3] - s[k]), s, t, near, most) ||
            ApartAlong(nt.Cross(t[(k + 1) % 3] - t[k]), s, t, near, most))
            return true;
    return false;
}

bool Flagged(const std::vector<char>& flags, int v)
{
    return flags.empty() || (v < int(flags.size()) && flags[size_t(v)]);
}

} // namespace

double HeightAcrossLongest(const Pnt3* t)
{
    const double longest =
        std::max({(t[1] - t[0]).SquareMagnitude(), (t[2] - t[1]).SquareMagnitude(), (t[0] - t[2]).SquareMagnitude()});
    return longest > 0 ? (t[1] - t[0]).Cross(t[2] - t[0]).Magnitude() / std::sqrt(longest) : 0.0;
}

bool TooNear(const Pnt3* s, const Pnt3* t, double near)
{
    // Most pairs whose boxes come that near are parted along an axis at a
    // fraction of the distance's cost.
    if (ApartBeyond(s, t, near))
        return false;
    const double d = Apart(s, t);
    if (d >= near)
        return false;
    double corners = HUGE_VAL;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            corners = std::min(corners, (s[i] - t[j]).Magnitude());
    return !(corners < near && d >= kNeedleShare * corners);
}

double RoundingDistance(const TMeshBase& m)
{
    if (m.GetVNum() == 0)
        return 0;
    Pnt3 lo = m.GetV(0).Pos(), hi = lo;
    for (int v = 1; v < m.GetVNum(); ++v)
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], m.GetV(v).Pos()[i]);
            hi[i] = std::max(hi[i], m.GetV(v).Pos()[i]);
        }
    return kRoundingShare * (hi - lo).Magnitude();
}

bool ClearBeyondRounding(const TMeshBase& m, double near, const std::vector<char>& flags)
{
    const int nv = m.GetVNum(), nf = m.GetFNum();
    std::vector<int> listed;
    std::vector<char> isListed(static_cast<size_t>(nf), 0);
    FaceCellSize cell;
    for (int f = 0; f < nf; ++f) {
        bool flagged = false;
        for (int k = 0; k < 3; ++k) {
            const int v = m.GetF(f).p(k);
            if (v < 0 || v >= nv)
                return false;
            flagged = flagged || Flagged(flags, v);
        }
        if (flagged) {
            listed.push_back(f);
            isListed[size_t(f)] = 1;
            cell.Add(m, f);
        }
    }
    if (listed.empty() || !(near > 0))
        return true;
    const FaceBoxGrid grid(m, listed, std::max(cell.Cell(), near));
    if (!grid.usable)
        return false;
    const Pnt3 margin(near, near, near);
    std::vector<int> close;
    for (int g = 0; g < nf; ++g) {
        Pnt3 lo, hi;
        FaceBounds(m, g, lo, hi);
        grid.Near(lo - margin, hi + margin, close);
        const int gv[3] = {m.GetF(g).p(0), m.GetF(g).p(1), m.GetF(g).p(2)};
        const Pnt3 t[3] = {m.GetV(gv[0]).Pos(), m.GetV(gv[1]).Pos(), m.GetV(gv[2]).Pos()};
        for (int f : close) {
            // Each pair once: a listed face meets the listed faces after it.
            if (f == g || (isListed[size_t(g)] && g < f))
                continue;
            const int fv[3] = {m.GetF(f).p(0), m.GetF(f).p(1), m.GetF(f).p(2)};
            bool shared = false;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    shared = shared || fv[i] == gv[j];
            if (shared)
                continue;
            const Pnt3 s[3] = {m.GetV(fv[0]).Pos(), m.GetV(fv[1]).Pos(), m.GetV(fv[2]).Pos()};
            if (TooNear(s, t, near))
                return false;
        }
    }
    return true;
}

} // namespace editing
} // namespace gomb
