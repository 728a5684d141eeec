#include "kernel/editing/face_contact.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "kernel/geometry/exact_orientation.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace editing {

namespace {

// b's vertices binned in cubes of side `cell` from the corner of b's box.
class VertexGrid {
public:
    VertexGrid(const TMeshBase& b, double cell) : m_b(b), m_cell(cell)
    {
        m_lo = b.GetV(0).Pos();
        for (int v = 1; v < b.GetVNum(); ++v)
            for (int i = 0; i < 3; ++i)
                m_lo[i] = std::min(m_lo[i], b.GetV(v).Pos()[i]);
        for (int v = 0; v < b.GetVNum(); ++v)
            m_cells[Key(Cell(b.GetV(v).Pos()))].push_back(v);
    }
    // Calls visit(v) for the vertices in the cells the box touches.
    template <class Visit>
    void Near(const Pnt3& lo, const Pnt3& hi, Visit visit) const
    {
        const Index a = Cell(lo), z = Cell(hi);
        for (long x = a.x; x <= z.x; ++x)
            for (long y = a.y; y <= z.y; ++y)
                for (long w = a.z; w <= z.z; ++w) {
                    const auto it = m_cells.find(Key({x, y, w}));
                    if (it != m_cells.end())
                        for (int v : it->second)
                            visit(v);
                }
    }

private:
    struct Index {
        long x, y, z;
    };
    Index Cell(const Pnt3& p) const
    {
        const auto c = [&](int i) { return long(std::floor((p[i] - m_lo[i]) / m_cell)); };
        return {c(0), c(1), c(2)};
    }
    static long long Key(const Index& i) { return (i.x * 73856093LL) ^ (i.y * 19349663LL) ^ (i.z * 83492791LL); }

    const TMeshBase& m_b;
    double m_cell;
    Pnt3 m_lo;
    std::unordered_map<long long, std::vector<int>> m_cells;
};

// p lies in the plane of triangle abc, on or inside its sides.
bool OnTriangle(const Pnt3& a, const Pnt3& b, const Pnt3& c, const Pnt3& p)
{
    if (ExactOrient3d(a, b, c, p) != 0)
        return false;
    const Pnt3 n = (b - a).Cross(c - a);
    int drop = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(n[i]) > std::fabs(n[drop]))
            drop = i;
    const int s = ExactOrient2d(a, b, c, drop);
    const int s1 = ExactOrient2d(a, b, p, drop), s2 = ExactOrient2d(b, c, p, drop), s3 = ExactOrient2d(c, a, p, drop);
    return s != 0 && s1 != -s && s2 != -s && s3 != -s;
}

// The square of the distance from p to triangle abc (closest point by the
// triangle's regions).
double SquareDistance(const Pnt3& a, const Pnt3& b, const Pnt3& c, const Pnt3& p)
{
    const Pnt3 ab = b - a, ac = c - a, ap = p - a;
    const double d1 = ab.dotmultiple(ap), d2 = ac.dotmultiple(ap);
    if (d1 <= 0 && d2 <= 0)
        return ap.SquareMagnitude();
    const Pnt3 bp = p - b;
    const double d3 = ab.dotmultiple(bp), d4 = ac.dotmultiple(bp);
    if (d3 >= 0 && d4 <= d3)
        return bp.SquareMagnitude();
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return (ap - ab * (d1 / (d1 - d3))).SquareMagnitude();
    const Pnt3 cp = p - c;
    const double d5 = ab.dotmultiple(cp), d6 = ac.dotmultiple(cp);
    if (d6 >= 0 && d5 <= d6)
        return cp.SquareMagnitude();
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return (ap - ac * (d2 / (d2 - d6))).SquareMagnitude();
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
        return (bp - (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)))).SquareMagnitude();
    const double den = va + vb + vc;
    if (!(den > 0))
        return ap.SquareMagnitude();
    return (ap - ab * (vb / den) - ac * (vc / den)).SquareMagnitude();
}

} // namespace

namespace {

// Calls visit(p0, p1, p2, on) for each face of a that holds `on` > 0 of b's
// vertices in its plane, on or inside its sides, or with `near` > 0 within
// that distance of it; false for meshes it cannot bin.
template <class Visit>
bool ForFacesHoldingB(const TMeshBase& a, const TMeshBase& b, Visit visit, double near = 0)
{
    const int nva = a.GetVNum(), nvb = b.GetVNum();
    if (nvb == 0 || a.GetFNum() == 0)
        return false;
    // Cells about as wide as b's mean face.
    Pnt3 lo = b.GetV(0).Pos(), hi = lo;
    for (int v = 1; v < nvb; ++v)
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], b.GetV(v).Pos()[i]);
            hi[i] = std::max(hi[i], b.GetV(v).Pos()[i]);
        }
    const double across = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    if (!(across > 0) || !std::isfinite(across))
        return false;
    const VertexGrid grid(b, across / std::max(1.0, std::cbrt(double(nvb))));
    for (int f = 0; f < a.GetFNum(); ++f) {
        const int i0 = a.GetF(f).p(0), i1 = a.GetF(f).p(1), i2 = a.GetF(f).p(2);
        if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= nva || i1 >= nva || i2 >= nva)
            continue;
        const Pnt3 &p0 = a.GetV(i0).Pos(), &p1 = a.GetV(i1).Pos(), &p2 = a.GetV(i2).Pos();
        Pnt3 flo = p0, fhi = p0;
        for (const Pnt3* p : {&p1, &p2})
            for (int i = 0; i < 3; ++i) {
                flo[i] = std::min(flo[i], (*p)[i]);
                fhi[i] = std::max(fhi[i], (*p)[i]);
            }
        bool meets = true;
        for (int i = 0; i < 3; ++i) {
            flo[i] -= near;
            fhi[i] += near;
            meets = meets && flo[i] <= hi[i] && fhi[i] >= lo[i];
        }
        if (!meets)
            continue;
        // Only the part of the face's box within b's box holds b's vertices.
        for (int i = 0; i < 3; ++i) {
            flo[i] = std::max(flo[i], lo[i]);
            fhi[i] = std::min(fhi[i], hi[i]);
        }
        int on = 0;
        grid.Near(flo, fhi, [&](int v) {
            const Pnt3& p = b.GetV(v).Pos();
            on += (near > 0 ? SquareDistance(p0, p1, p2, p) <= near * near : OnTriangle(p0, p1, p2, p)) ? 1 : 0;
        });
        if (on > 0)
            visit(p0, p1, p2, on);
    }
    return true;
}

} // namespace

bool FaceContactNormal(const TMeshBase& a, const TMeshBase& b, Pnt3& normal)
{
    int best = 0, total = 0;
    Pnt3 corners[3];
    const bool binned = ForFacesHoldingB(a, b, [&](const Pnt3& p0, const Pnt3& p1, const Pnt3& p2, int on) {
        total += on;
        const Pnt3 n = (p1 - p0).Cross(p2 - p0);
        if (on > best && n.Magnitude() > 0) {
            best = on;
            normal = n * (1.0 / n.Magnitude());
            corners[0] = p0;
            corners[1] = p1;
            corners[2] = p2;
        }
    });
    if (!binned || best == 0 || total < 3)
        return false;
    // b rests on that face: none of its vertices lies behind the face's plane
    // (a part laid over another as its copy does not).
    const int outside = ExactOrient3d(corners[0], corners[1], corners[2], corners[0] + normal);
    for (int v = 0; v < b.GetVNum(); ++v)
        if (ExactOrient3d(corners[0], corners[1], corners[2], b.GetV(v).Pos()) == -outside)
            return false;
    return outside != 0;
}

bool TouchNormal(const TMeshBase& a, const TMeshBase& b, Pnt3& normal, double near)
{
    Pnt3 sum;
    const bool binned = ForFacesHoldingB(a, b, [&](const Pnt3& p0, const Pnt3& p1, const Pnt3& p2, int on) {
        const Pnt3 n = (p1 - p0).Cross(p2 - p0);
        if (n.Magnitude() > 0)
            sum += n * (on / n.Magnitude());
    }, near);
    if (!binned || !(sum.Magnitude() > 1e-9))
        return false;
    normal = sum * (1.0 / sum.Magnitude());
    return true;
}

} // namespace editing
} // namespace gomb
