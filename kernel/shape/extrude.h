#pragma once
// Extrusion of a closed outline drawn on a sketch plane into a straight prism:
// the fine flat triangulation of the outline becomes a top and a bottom cap, and
// a side strip of triangle rows joins their rims.
//
// The outline goes through the same preparation, the same two flat
// triangulations and the same chordal-axis extraction as in the inflation
// (PrepareOutlineMeshes), so an extruded part carries the same flat meshes, axis
// lines and reference area as an inflated one; only mesh3D is built differently.
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "kernel/shape/outline_meshes.h"

namespace gomb {
class TMeshBase;
}

namespace shape {

// What ExtrudeFlatMesh made of a flat mesh.
enum class PrismResult {
    Built,
    NotOneLoop, // the flat mesh has no boundary loop, or more than one (a hole)
    NoDepth,    // the depth is not a number above twice the welding tolerance, or the rim has under 3 points
    Overlaps,   // the flat mesh laps over itself (its rim crosses itself, faces turn both ways, or
                // they cover more than the rim encloses): each cap would pass through itself
};

// The depth of the prism over a rim that spans width by height: the geometric
// mean of the two, times thickness, halved; single precision.
float ExtrusionDepth(double width, double height, double thickness);

// The closed prism over the flat mesh (in the plane z = 0, faces counter-
// clockwise seen from +z), in the same frame: the top cap at z = +D/2 with the
// flat mesh's faces, the bottom cap at z = -D/2 with every face's first and third
// corner swapped, and a side strip of at least two rows of rim points, about as
// far apart as the rim points but never so close that the strip's triangles are
// smaller than the caps' on average, sharing its first and last row with the
// caps' rims. D is ExtrusionDepth of the x and y extents of the rim. Vertices come
// in the order top cap, bottom cap, the strip's inner rows; every boundary mark
// is 0 and the mean edge length is computed.
//
// The flat mesh gets its edges, normals and boundary flags rebuilt, nothing else.
// On failure prism is left as it was.
PrismResult ExtrudeFlatMesh(gomb::TMeshBase& flat, double thickness, gomb::TMeshBase& prism);

// Builds parts.mesh3D from the outline (model coordinates; closed on the way and
// finally replaced by the resampled outline in the horizontal frame) on the
// plane of normal: a prism ExtrusionDepth(outline extents, thickness) deep,
// centred on the plane through the origin, turned back into the sketch plane and
// shifted by translation. keep uses the outline as drawn instead of simplifying
// and smoothing it first. vertAxisType is not used.
//
// False on failure: a thickness that is not a positive number shows kMsgFailed
// and changes nothing; the failures of PrepareOutlineMeshes with their messages;
// a fine triangulation with a hole, without a message; a prism with no depth,
// with kMsgFailed. A fine triangulation that laps over itself (its rim fitted
// onto the outline across a narrow place) is replaced by a quality
// triangulation of the resampled outline itself; should that lap over itself
// too, kMsgFailed. What the steps before a failure wrote stays, but mesh3D
// changes only on success, and only to a closed mesh with finite coordinates.
// boundCtrlPts ends turned back into the sketch plane (not translated).
bool ExtrudeOutline(InflationParts& parts, gomb::cvector<gomb::Pnt3>& outline, gomb::Pnt3 normal,
                    gomb::Pnt3 translation, double thickness, bool keep);

} // namespace shape
