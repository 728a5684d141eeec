#pragma once
// After its vertices are mirrored in a plane, every face of a mesh runs the
// wrong way round and would face inwards.
#include "kernel/mesh/mesh_base.h"

namespace meshmirror {

// Turns every face of a mirrored mesh back to face outwards, rebuilds its edges
// and normals and marks its cached box and mean edge length stale.
inline void RewindMirrored(gomb::TMeshBase& mesh)
{
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        gomb::TFace& face = mesh.GetF(f);
        const int first = face.p(0);
        face.p(0) = face.p(2);
        face.p(2) = first;
    }
    mesh.CreateMeshEdges();
    mesh.ComputeNormals(false, true);
    mesh.BoxValid = false;
    mesh.AverageELenValid = false;
}

} // namespace meshmirror
