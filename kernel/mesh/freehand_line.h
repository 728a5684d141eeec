#pragma once
// A line drawn over a mesh surface: the painting tool's brush stroke and the pencil
// lines a textured mesh keeps. The last four lists run in parallel, one entry per
// surface point.
#include "foundation/cvector.h"
#include "foundation/points.h"

namespace gomb {

class FreehandLine {
public:
    FreehandLine() = default;
    FreehandLine(const FreehandLine&) = default;
    FreehandLine& operator=(const FreehandLine&) = default;
    FreehandLine(FreehandLine&&) = default;
    FreehandLine& operator=(FreehandLine&&) = default;
    virtual ~FreehandLine() = default;

    // Frees the five lists and leaves them empty.
    void Clear();

    // Points in the mesh's flat frame; moved with the vertices' 2D positions.
    cvector<Pnt3> FlatPts;
    // Points on the surface.
    cvector<Pnt3> SurfacePts;
    // Face of each surface point.
    cvector<int> FaceIdx;
    // Edge crossed at each surface point, -1 for the line's own points in a face.
    cvector<int> EdgeIdx;
    // Barycentric coordinates of each surface point in its face.
    cvector<Pnt3> BaryCoords;
};

} // namespace gomb
