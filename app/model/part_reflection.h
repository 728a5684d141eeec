#pragma once
// Reflecting a whole part across a plane, for the mirror copy: every member
// that holds a position or a direction is reflected, not only the finished
// mesh, so that later rebuilds, deformations and sweeps of the copy start from
// its own mirrored outline, axis and curves.
#include "foundation/points.h"

namespace gomb {
class TMeshBase;
class XSubToy;
}

namespace partreflect {

// p reflected across the plane through origin with unit normal n.
gomb::Pnt3 ReflectPoint(const gomb::Pnt3& p, const gomb::Pnt3& origin, const gomb::Pnt3& n);
// A direction reflected across a plane with unit normal n.
gomb::Pnt3 ReflectDirection(const gomb::Pnt3& d, const gomb::Pnt3& n);

// Reflects every vertex and gives every face the opposite winding (first and
// third corners exchanged), so that the reflection is not inside out; edges and
// normals are rebuilt and the cached box and mean edge length marked stale. A
// mesh without vertices is left alone.
void ReflectMesh(gomb::TMeshBase& mesh, const gomb::Pnt3& origin, const gomb::Pnt3& n);

// Reflects the part's meshes (finished, both flat triangulations and the further
// meshes) as ReflectMesh does, and its outline points and splines, axis lines,
// sketch-plane normals, centres, pivot, surface lines and curve and sweep path.
// The part's local frame (a rotation) is kept: a reflection is no rotation.
void ReflectPart(gomb::XSubToy& part, const gomb::Pnt3& origin, const gomb::Pnt3& n);

} // namespace partreflect
