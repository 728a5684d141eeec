#pragma once
// Flat triangulations of a closed outline: the coarse triangulation of the
// outline points only and the quality triangulation bounded by a reference
// triangle area.
//
// Loops are open (each outline point once, the closing segment implied). Meshes
// are flat (z = 0) in the horizontal frame of their outline; the vertices made
// from outline points carry IsOnBoundary.
#include <string>

#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/triangulateio.h"

namespace gomb {
class TMeshBase;
}

namespace shape {

// Triangulation kinds of Triangulation().
enum TriangulationType {
    kTriCoarse = -1,  // outline points only ("pYez"); any type but 1 and 2 does the same
    kTriQuality = 1,  // minimum angle 30, area at most the reference area, no point on the outline
    kTriPlain = 2,    // "ez"
};

// The triangulator's switches for a quality triangulation whose triangles are no
// larger than area, the number written in the C locale with two decimals, or,
// below 1000, with as many as keep six significant digits.
std::string QualitySwitches(double area);

// The largest ratio of outline area to the area bound that a quality
// triangulation accepts: it keeps the triangle count of a fine mesh bounded.
constexpr double kMaxAreaRatio = 100000.0;

// Triangulates the loop into mesh. False for fewer than 3 points (mesh unchanged),
// and, with mesh emptied, when the triangulator fails or returns nothing, or for
// a quality triangulation whose area bound is not finite, prints as zero or is
// too small for the outline (kMaxAreaRatio).
bool Triangulation(const gomb::cvector<gomb::Pnt2>& loop, gomb::TMeshBase& mesh, int type, float refArea);
// The constrained triangulation of the loop with the extra points inside, which
// the triangulator may not move and to which it adds nothing ("pYYez").
void Triangulation(const gomb::cvector<gomb::Pnt2>& loop, const gomb::cvector<gomb::Pnt2>& extra,
                   gomb::TMeshBase& mesh);

// Fills the triangulator's input with the loop as one closed chain of segments.
// Points that repeat the point before them in single precision are dropped (the
// triangulator would leave them unreferenced), as is a last point repeating the
// first.
void BuildTriangulateioInfoFromLoop(const gomb::cvector<gomb::Pnt2>& loop, triangulateio& io);
// Replaces mesh by the triangulator's output: one face per triangle, one vertex
// per point at z = 0, the first numberofsegments vertices on the boundary; edges
// and adjacency built. False, mesh emptied, for an empty output or a triangle
// naming a missing point.
bool AddTriedInfoToMesh(gomb::TMeshBase* mesh, const triangulateio& io);

} // namespace shape
