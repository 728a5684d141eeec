#pragma once
// What the local-shape tests share: the flat grid their regions lie on.
#include "kernel/mesh/mesh_base.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

namespace localshapefix {

// A flat 20 x 20 grid of 10-unit squares centred on the origin, facing +z.
inline gomb::TMeshBase FlatGrid()
{
    gomb::TMeshBase m = meshfix::Grid(20);
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos() = (m.GetV(v).Pos() - gomb::Pnt3(10, 10, 0)) * 10.0;
    m.ComputeNormals(true, true);
    return m;
}

} // namespace localshapefix
