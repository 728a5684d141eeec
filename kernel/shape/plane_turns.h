#pragma once
// The pair of turns between a sketch plane and the horizontal frame in which its
// normal is +z. The horizontal frame of a normal n first turns about y so that n
// loses its x component, then about x so that n points along +z; both frames
// share the origin. Angles are single precision, coordinates double.
#include "foundation/cvector.h"
#include "foundation/points.h"

namespace gomb {
class TMeshBase;
}

// The angles of n in the yz plane (ax, from +z towards +y), the xz plane (ay,
// from +z towards +x) and the xy plane (az, from +x towards +y), with the signs
// needed to turn n onto +z. 1 when they were set, 0 (nothing set) for a
// component that is not a finite number.
int ComputeGlbAngNew(gomb::Pnt3 n, float* ax, float* ay, float* az);

// Turns the points from the plane of normal n into the horizontal frame. False,
// nothing turned, for an empty list or a normal that is not finite.
bool RotatePlaneToHorizontal(gomb::cvector<gomb::Pnt3>& points, gomb::Pnt3 n);
// The inverse turn, from the horizontal frame back into the plane of n.
void RotatePlane(gomb::cvector<gomb::Pnt3>& points, gomb::Pnt3 n);
// The same inverse turn on every vertex position of the mesh; normals stay.
void RotateTMeshFromHoriToPlane(gomb::TMeshBase& mesh, gomb::Pnt3 n);
