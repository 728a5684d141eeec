#pragma once
// Refinement of a flat triangulation of an outline before it is lifted: splitting
// the triangles that span the outline, fitting a refined rim back onto the outline
// and relaxing the rings of vertices next to the rim.
#include "foundation/cvector.h"
#include "foundation/points.h"

namespace gomb {
class TMeshBase;
}

namespace shape {

// Gives every triangle that spans the outline (three rim corners, not a tip) and
// every chord between two rim vertices an inner vertex.
void SplitFace_2DMesh(gomb::TMeshBase& mesh);
// How the rim is fitted onto the outline: as found, or without folding the
// flat mesh (needed where the flat mesh itself becomes a face of the part).
enum class RimFit { AsFound, NoFolds };

// Moves the rim vertices that are no fixed points onto the outline polyline, each
// along the line across the rim at it (reach 100 × unitLen), and the two rings
// inside by 0.5 and 0.3 of their outer neighbours' moves. With NoFolds, a fit
// that turned any face over (seen from +z, decided exactly) is made again from
// the places before it, each move kept only where it turns none of the faces
// around its vertex over. (In rim_fit.cpp.)
void AdjustMeshToBound(gomb::TMeshBase& mesh, gomb::cvector<gomb::Pnt3>& outline, gomb::cvector<gomb::Pnt3>& fixed,
                       float unitLen, RimFit fit = RimFit::AsFound);
// Relaxes the two rings of vertices inside the rim towards it and pulls the inner
// vertices back to their edge lengths; nothing for thickness below 0.2.
void Refine2DMesh(gomb::TMeshBase& mesh, double thickness);
// Splits every chord between two rim vertices at its midpoint.
void SplitEdge_2DMesh(gomb::TMeshBase& mesh);
// Refines around the rim and the ring inside it.
void Refine2DMesh1(gomb::TMeshBase& mesh);
// Pushes the listed vertices outwards along their area-weighted normals, rounds
// times, pulling each back towards neighbours whose edges grew.
void ExpandMesh(gomb::TMeshBase& mesh, gomb::cvector<int>& vertices, int rounds);

} // namespace shape
