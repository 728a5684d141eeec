#pragma once
// Small vector helpers the mesh operations share, and the kernel's free geometry
// functions they build on.
#include "foundation/point_ops.h"
#include "foundation/points.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/projection.h"
#include "kernel/geometry/side_tests.h"

namespace gomb {
namespace meshgeom {

using gomb::Dot;

// Unit copy; (1, 0, 0) for a (nearly) zero vector.
inline Pnt3 Unit(Pnt3 v)
{
    v.unit();
    return v;
}

} // namespace meshgeom
} // namespace gomb
