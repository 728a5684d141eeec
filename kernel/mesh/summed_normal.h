#pragma once
// A vertex normal summed from its faces' normals, made unit length. The whole
// pass and the pass over a moved region share it so that their values stay
// bit-identical.
#include "foundation/points.h"

namespace gomb {

// A sum too short to have a direction points along x.
inline void NormaliseSummedNormal(Pnt3& n)
{
    const double len = n.Magnitude();
    if (len < 1e-11)
        n = Pnt3(1, 0, 0);
    else
        n /= len;
}

} // namespace gomb
