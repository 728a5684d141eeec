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
#include "kernel/shape/outline_meshes.h"

namespace gomb {
class TMesh;
}

namespace shape {

// Builds parts.mesh3D from the outline (model coordinates; closed on the way and
// finally replaced by the resampled outline in the horizontal frame) on the plane
// of the normal, scaled in height by thickness and shifted by translation. keep
// uses the outline as drawn instead of simplifying and smoothing it first.
//
// An outline of 2000 points or more at its 3-pixel spacing reports the build's
// progress on the status bar and hides it again at the end.
//
// False on failure, after showing the matching message where there is one (a
// thickness that is not a positive number shows kMsgFailed and changes
// nothing); what the steps before the failure wrote stays, but mesh3D changes
// only on success, and only to a closed mesh with finite coordinates. Where part
// of the outline is too narrow to lift off the sketch plane, a result that
// passes through itself is built again as heights over the flat mesh (whose rim
// is fitted onto the outline without folding it). A result that still passes
// through itself is refused with kMsgFailed.
bool InflateOutline(InflationParts& parts, gomb::cvector<gomb::Pnt3>& outline, gomb::Pnt3 normal,
                    gomb::Pnt3 translation, double thickness, bool keep);

} // namespace shape
