#pragma once
// The compact lists a mesh was built from when it was read: its face corners,
// vertex positions and vertex colours, in the form an undo step keeps of a mesh.
// The mesh holds them while its vertices and faces are exactly those read, so
// that the first undo step of an opened project shares them instead of copying
// every part.
#include "foundation/color.h"
#include "foundation/points.h"
#include "foundation/shared_array.h"

namespace gomb {

struct MeshReadForm {
    SharedArray<IntVec3> corners;
    SharedArray<Pnt3> positions;
    SharedArray<ColorF> colours;

    void clear()
    {
        corners.clear();
        positions.clear();
        colours.clear();
    }
};

} // namespace gomb
