#pragma once
// Inflation of a closed outline drawn on a sketch plane into a rounded, closed
// mesh: thick where the outline is wide, thin where it is narrow.
//
// The outline is closed, turned into the horizontal frame of the plane, tested for
// size, simplified and smoothed (unless kept as drawn), resampled and tested for
// self-crossings; a coarse triangulation gives the chordal axis and its heights, a
// fine one is refined, fitted to the outline and lifted into an upper and a lower
// half, which are welded along the outline, refined, smoothed (the seam stays
// where the welding put it, on the outline), stretched to a minimum thickness and
// turned back into the sketch plane.
#include "foundation/cvector.h"
#include "foundation/points.h"

namespace gomb {
class C3DLine;
class TMesh;
} // namespace gomb

namespace shape {

// The three messages of a failed build, shown with an OK button.
extern const char* const kMsgTooSmall;   // the outline is below 2 units in x or y
// the outline crosses itself, holds a point that is not a number, or is longer
// than 20000 points at its 3-pixel spacing
extern const char* const kMsgBadOutline;
extern const char* const kMsgFailed;     // a triangulation failed, or the result is unusable

// The members of a part that the inflation reads and writes.
struct InflationParts {
    gomb::TMesh& mesh3D;
    gomb::TMesh& fineMesh2D;
    gomb::TMesh& coarseMesh2D;
    gomb::cvector<gomb::Pnt3>& boundCtrlPts;
    gomb::cvector<gomb::C3DLine>& axisLines;
    float& refArea;
    gomb::cvector<int>& vertAxisType;
    gomb::Pnt3& planeNorm;
    gomb::Pnt3& oriPlaneNorm;
    float unitLen;
};

// Builds parts.mesh3D from the outline (model coordinates; closed on the way and
// finally replaced by the resampled outline in the horizontal frame) on the plane
// of the normal, scaled in height by thickness and shifted by translation. keep
// uses the outline as drawn instead of simplifying and smoothing it first.
//
// An outline of 2000 points or more at its 3-pixel spacing reports the build's
// progress on the status bar and hides it again at the end.
//
// False on failure, after showing the matching message where there is one; what
// the steps before the failure wrote stays, but mesh3D changes only on success,
// and only to a closed mesh with finite coordinates.
bool InflateOutline(InflationParts& parts, gomb::cvector<gomb::Pnt3>& outline, gomb::Pnt3 normal,
                    gomb::Pnt3 translation, double thickness, bool keep);

// True when every coordinate of the mesh is finite and every vertex belongs to a
// face.
bool IsUsableMesh(const gomb::TMesh& mesh);

} // namespace shape
