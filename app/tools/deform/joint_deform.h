#pragma once
// The geometry of bending and twisting a limb at a joint, on the mesh alone (no
// window): the cross-section search, the split of a mesh at a section loop, the
// band around the section and the moves of the bend and the twist.
//
// Every function reads and writes positions of the given mesh only; none shows
// a message. Index lists are vertex indices of that mesh. On failure the outputs
// named with each function are left as stated and the mesh is not changed.
#include "foundation/cvector.h"
#include "foundation/points.h"

namespace gomb {
class TMeshBase;
namespace editing {
class MovedFacesCheck;
}
} // namespace gomb

namespace jointdeform {

// The point where the line through linePoint along lineDir meets the plane
// through planePoint with unit normal planeNormal, laid exactly into the plane.
// False (result untouched) when the line lies in the plane or runs parallel to it.
bool IntersectLineWithPlane(gomb::Pnt3& result, gomb::Pnt3 linePoint, gomb::Pnt3 lineDir, gomb::Pnt3 planePoint,
    gomb::Pnt3 planeNormal);

// Length of a closed section polyline (its last point repeats the first).
double LoopLength(const gomb::cvector<gomb::Pnt3>& loop);
// Mean of a closed loop's points, the repeated last point left out.
gomb::Pnt3 LoopCentre(const gomb::cvector<gomb::Pnt3>& loop);

// The narrowest section through point: planes containing the viewing direction
// view (unit), turned from the normal right (unit, across view) in steps of 5
// degrees over half a turn. Writes the normal of the shortest closed section and
// its loop; an earlier plane wins a tie. Sections that only shave a cap off the
// surface (a side reaching less than half the section's radius beyond the
// plane) are passed over while one goes across the part. False (outputs
// untouched) when no plane gives a closed section, or when the shortest one
// that does not shave the surface leaves the part in one piece (it goes round
// an arm of a ring, or the part has other shells).
bool ShortestSection(const gomb::TMeshBase& mesh, const gomb::Pnt3& point, const gomb::Pnt3& right,
    const gomb::Pnt3& view, gomb::Pnt3& normal, gomb::cvector<gomb::Pnt3>& loop);

// The vertices on the positive side of the section loop through planePoint with
// normal planeNormal, in index order. False when the plane gives no section or
// the loop does not divide the mesh into two connected sides (two shells).
bool SplitMeshAtLoop(const gomb::TMeshBase& mesh, gomb::cvector<int>& positive, const gomb::Pnt3& planePoint,
    const gomb::Pnt3& planeNormal);

// The band and the moving side of a joint. The band reaches at most radius along
// the axis on either side of the section and at most 1.5 radius from the loop's
// centre; regionB holds the band, regionA the rest of the positive side. bandStart
// and bandEnd are the band's ends on the axis (fixed side, moving side). False
// (outputs untouched) when the split fails.
bool ComputeJointRegion(const gomb::TMeshBase& mesh, double radius, const gomb::Pnt3& planePoint,
    const gomb::Pnt3& axis, gomb::cvector<int>& regionA, gomb::cvector<int>& regionB, gomb::Pnt3& bandStart,
    gomb::Pnt3& bandEnd);

// Positions the bend from the rest positions (Pos_Org): regionA turns rigidly by
// angle about the line through centre along axis; the band blends from no turn at
// bandStart to the full turn at bandEnd. Indices outside the mesh are skipped.
// False, the positions left as they were, when the bend would make the surface
// pass through itself (the limb folded into the body or the band into itself).
// A drag keeps `check` from bend to bend.
bool BendRegions(gomb::TMeshBase& mesh, const gomb::cvector<int>& regionA, const gomb::cvector<int>& regionB,
    const gomb::Pnt3& bandStart, const gomb::Pnt3& bandEnd, const gomb::Pnt3& centre, const gomb::Pnt3& axis,
    double angle, gomb::editing::MovedFacesCheck* check = nullptr);

// Twists the current positions of both regions about the line through the section
// centre along axis: nothing at the nearest vertex along the axis, angle at the
// farthest, rising as a quarter sine. False (nothing moved) when the plane gives
// no section, the regions have no extent along the axis, or the twist would make
// the surface pass through itself.
bool TwistRegions(gomb::TMeshBase& mesh, const gomb::cvector<int>& regionA, const gomb::cvector<int>& regionB,
    const gomb::Pnt3& planePoint, const gomb::Pnt3& axis, double angle, gomb::editing::MovedFacesCheck* check = nullptr);

} // namespace jointdeform
