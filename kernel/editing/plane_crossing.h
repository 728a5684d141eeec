#pragma once
// The terms shared by the plane sections of a mesh: the plane value of a point,
// the two rules by which an edge crosses the plane, and the crossing point.
#include <cmath>

#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace section {

// Signed distance of x from the plane through p with normal n, scaled by |n|.
inline double PlaneValue(const Pnt3& x, const Pnt3& p, const Pnt3& n)
{
    return (x.x - p.x) * n.x + (x.y - p.y) * n.y + (x.z - p.z) * n.z;
}

// Exactly one end strictly above, the other on or below: a vertex on the plane
// counts as below, and an edge lying in the plane never crosses.
inline bool CrossesStrict(double d0, double d1) { return (d0 > 0.0 && d1 <= 0.0) || (d1 > 0.0 && d0 <= 0.0); }

// The ends on opposite sides, or exactly one of them on the plane.
inline bool CrossesTouching(double d0, double d1)
{
    return d0 != d1 && ((d0 >= 0.0 && d1 <= 0.0) || (d0 <= 0.0 && d1 >= 0.0));
}

// The point where the segment a-b meets the plane, from the plane values of its
// ends (which must not both be 0).
inline Pnt3 CrossingPoint(const Pnt3& a, const Pnt3& b, double d0, double d1)
{
    const double t = std::fabs(d0) / (std::fabs(d0) + std::fabs(d1));
    return a + (b - a) * t;
}

// The face on the other side of edge e, seen from face f.
inline int OtherFace(const TEdge& e, int f) { return e.GetFIdx(0) == f ? e.GetFIdx(1) : e.GetFIdx(0); }

inline bool ValidVert(const TMeshBase& m, int v) { return guard::Valid(v, static_cast<unsigned>(m.GetVNum())); }
inline bool ValidEdge(const TMeshBase& m, int e) { return guard::Valid(e, static_cast<unsigned>(m.GetENum())); }
inline bool ValidFace(const TMeshBase& m, int f) { return guard::Valid(f, static_cast<unsigned>(m.GetFNum())); }

// An edge whose two ends are vertices of the mesh.
inline bool EdgeEndsValid(const TMeshBase& m, const TEdge& e)
{
    return ValidVert(m, e.GetIndex(0)) && ValidVert(m, e.GetIndex(1));
}

// The point put between two loops of a whole-mesh section.
inline Pnt3 LoopSeparator() { return Pnt3(-10000.0, -10000.0, -10000.0); }

} // namespace section
} // namespace gomb
