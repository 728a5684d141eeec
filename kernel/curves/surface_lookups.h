#pragma once
// Checked look-ups on the mesh under a surface curve: index checks, barycentric
// weights of a point in a face and back, and which faces and edges a curve may
// walk over. A bad face or edge index gives the neutral answer (zero point,
// false), never a read outside the mesh.
#include "kernel/geometry/angles_distances.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace surface {

inline bool ValidFace(const TMeshBase& m, int f) { return guard::Valid(f, static_cast<unsigned>(m.GetFNum())); }
inline bool ValidEdge(const TMeshBase& m, int e) { return guard::Valid(e, static_cast<unsigned>(m.GetENum())); }

// The barycentric weights of p in face f.
inline Pnt3 Bary(const TMeshBase& m, const Pnt3& p, int f)
{
    if (!ValidFace(m, f))
        return Pnt3();
    double a = 0, b = 0, c = 0;
    m.GetBarycentCoorIn3D(p, f, a, b, c);
    return Pnt3(a, b, c);
}

// The point of face f with barycentric weights w.
inline Pnt3 FromBary(const TMeshBase& m, int f, const Pnt3& w)
{
    return ValidFace(m, f) ? m.GetVertFromBarycentCoorIn3D(f, w) : Pnt3();
}

// The direction of v, or the zero vector when v has no length.
inline Pnt3 UnitOrZero(const Pnt3& v)
{
    const double len = v.Magnitude();
    return len > 0.0 ? v * (1.0 / len) : Pnt3();
}

// Face f turns towards the viewing direction dir.
inline bool Facing(const TMeshBase& m, int f, const Pnt3& dir)
{
    return ValidFace(m, f) && IsSharpAngleOfTwoVert(m.GetF(f).Norm(), dir);
}

// Edge e lies between two faces.
inline bool Inner(const TMeshBase& m, int e) { return ValidEdge(m, e) && m.GetE(e).GetAdjFCount() == 2; }

// The first edge of face f (in edge order) with a single face.
inline int FirstBoundaryEdge(const TMeshBase& m, int f)
{
    for (int k = 0; k < 3; ++k) {
        const int e = m.GetF(f).GetEdgeRef(k);
        if (ValidEdge(m, e) && m.GetE(e).GetAdjFCount() < 2)
            return e;
    }
    return -1;
}

} // namespace surface
} // namespace gomb
