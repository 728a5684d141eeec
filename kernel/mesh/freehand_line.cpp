/*
 * Empties all five lists together, keeping the parallel ones equally long.
 */
#include "kernel/mesh/freehand_line.h"

namespace gomb {

void FreehandLine::Clear()
{
    FlatPts.clear();
    SurfacePts.clear();
    FaceIdx.clear();
    EdgeIdx.clear();
    BaryCoords.clear();
}

} // namespace gomb
