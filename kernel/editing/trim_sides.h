#pragma once
// The sides a trim reads for the faces about its closed curve, checked and
// mended before anything is cut (kernel/editing/trim_cut.h uses them). Side
// flags are those of SurfaceTrim's division: 1 kept, -1 removed, 0 undecided.
#include <vector>

#include "foundation/cvector.h"

namespace gomb {
class TMeshBase;
class C3DLine;
class C3DSpline;

namespace trimsides {

// Drops (sets to -1) the kept faces of small kept islands: pieces meeting
// removed faces under a twentieth of the largest such piece. Pieces the removed
// faces do not reach, and pieces of like sizes, are left as they are.
void DropKeptIslands(const TMeshBase& m, cvector<int>& faceSide);

// One flag per face: set for the faces of the bodies the curve never reaches
// (no flood from the faces its lines pass through gets there).
std::vector<char> PiecesAside(const TMeshBase& m, const C3DSpline& spline);

// Where a line ends in another face than the next one starts in, with both
// faces holding their shared point (beside the corner of a fan of slivers the
// point lies on several of them to rounding, and each line keeps the face
// nearest its own way), the next line is laid again from the face the line
// before ended in, so that no crossing between the two is lost. A line that
// cannot be laid so is left as it was, for LinesJoin to refuse.
void BridgeLineJoints(TMeshBase& m, cvector<C3DLine>& lines);

// Whether the curve's surface lines run on unbroken, each ending in the face
// the next starts in and leaving its faces across its first and last crossed
// edges.
bool LinesJoin(const TMeshBase& m, const cvector<C3DLine>& lines);

// Whether, once the kept islands are dropped, no uncrossed edge lies between a
// kept and a removed face.
bool SidesAgree(const TMeshBase& m, cvector<int> faceSide, const cvector<bool>& edgeCut);

// Whether the curve crosses an edge within `hair` of its kept (outside) end.
bool KeptVertexAtAHair(const TMeshBase& m, const C3DSpline& spline, const cvector<int>& vertSide, double hair);

} // namespace trimsides
} // namespace gomb
