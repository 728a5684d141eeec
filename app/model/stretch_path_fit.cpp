#include "app/model/stretch_path_fit.h"

#include <algorithm>
#include <cmath>

#include "foundation/cvector.h"
#include "foundation/point_ops.h"
#include "kernel/mesh/mesh_base.h"
#include "kernel/shape/xtoymodel.h"

using gomb::Pnt3;

namespace stretchpath {

namespace {

// The squared distance from p to the triangle a b c.
double SquaredDistance(const Pnt3& p, const Pnt3& a, const Pnt3& b, const Pnt3& c)
{
    const Pnt3 ab = b - a, ac = c - a, ap = p - a;
    const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    auto sq = [](const Pnt3& v) { return Dot(v, v); };
    if (d1 <= 0 && d2 <= 0)
        return sq(ap);
    const Pnt3 bp = p - b;
    const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return sq(bp);
    const Pnt3 cp = p - c;
    const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return sq(cp);
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return sq(ap - ab * (d1 / (d1 - d3)));
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return sq(ap - ac * (d2 / (d2 - d6)));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return sq(bp - (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6))));
    const double denom = 1.0 / (va + vb + vc);
    return sq(ap - ab * (vb * denom) - ac * (vc * denom));
}

// The point of the path farthest from the line through its ends: the tip of
// the piece an arch from one side of the base loop to the other grew. -1 for a
// path of two points or fewer.
int ApexOf(const gomb::cvector<Pnt3>& path)
{
    const int n = int(path.size());
    if (n <= 2)
        return -1;
    const Pnt3 a = path[0], chord = path[n - 1] - path[0];
    const double len2 = Dot(chord, chord);
    int apex = -1;
    double far = -1;
    for (int i = 1; i + 1 < n; ++i) {
        Pnt3 d = path[i] - a;
        if (len2 > 0)
            d = d - chord * (Dot(d, chord) / len2);
        const double h = Dot(d, d);
        if (h > far) {
            far = h;
            apex = i;
        }
    }
    return apex;
}

} // namespace

bool TipOnSurface(const gomb::TMeshBase& mesh, const gomb::cvector<Pnt3>& path)
{
    if (path.size() == 0 || mesh.GetFNum() == 0)
        return false;
    // Both ends of an arch lie on the base loop, which an edit of the piece
    // leaves where it was: its apex tells whether the piece still reaches it.
    const Pnt3& end = path[int(path.size()) - 1];
    const int apex = ApexOf(path);
    const Pnt3& top = apex >= 0 ? path[apex] : end;
    double edges = 0, nearEnd = HUGE_VAL, nearTop = HUGE_VAL;
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        const Pnt3& a = mesh.GetV(mesh.GetF(f).p(0)).Pos();
        const Pnt3& b = mesh.GetV(mesh.GetF(f).p(1)).Pos();
        const Pnt3& c = mesh.GetV(mesh.GetF(f).p(2)).Pos();
        edges += (b - a).Magnitude() + (c - b).Magnitude() + (a - c).Magnitude();
        nearEnd = std::min(nearEnd, SquaredDistance(end, a, b, c));
        nearTop = std::min(nearTop, SquaredDistance(top, a, b, c));
    }
    const double meanEdge = edges / (3.0 * mesh.GetFNum());
    return nearEnd <= meanEdge * meanEdge && nearTop <= meanEdge * meanEdge;
}

void DropStrayPaths(gomb::XToyModel& model)
{
    for (int i = 0; i < model.size(); ++i) {
        gomb::XSubToy& part = model.subToys[i];
        if (part.sweepPts.size() > 0 && !TipOnSurface(part.mesh3D, part.sweepPts))
            part.sweepPts.clear();
    }
}

} // namespace stretchpath
