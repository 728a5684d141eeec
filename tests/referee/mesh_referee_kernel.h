#pragma once
// The referee's view of the kernel's meshes.
#include "kernel/mesh/mesh_base.h"
#include "tests/referee/mesh_referee.h"

namespace referee {

inline Soup FromMesh(const gomb::TMeshBase& m)
{
    Soup s;
    s.points.reserve(m.GetVNum());
    for (int v = 0; v < m.GetVNum(); ++v) {
        const gomb::Pnt3& p = m.GetV(v).Pos();
        s.points.push_back({p.x, p.y, p.z});
    }
    s.faces.reserve(m.GetFNum());
    for (int f = 0; f < m.GetFNum(); ++f)
        s.faces.push_back({m.GetF(f).GetIndex(0), m.GetF(f).GetIndex(1), m.GetF(f).GetIndex(2)});
    return s;
}

inline Verdict Judge(const gomb::TMeshBase& m) { return Judge(FromMesh(m)); }

} // namespace referee
