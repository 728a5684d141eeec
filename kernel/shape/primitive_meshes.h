#pragma once
// The primitive shapes in a unit frame (torus, icosphere, subdivided cube,
// cylinder and cone) and the closed surface of revolution they and the revolve
// tool share. The flat view and the paint atlas work on these meshes by vertex
// and face index: the vertex and face orders are fixed. Every face runs
// counter-clockwise seen from outside; adjacency and normals are built.
#include "foundation/cvector.h"
#include "foundation/points.h"

namespace gomb {
class TMeshBase;
}

// Revolves the profile about the axis through axisPoint along axisDir (unit): the
// first and last profile points are the tips, each inner point starts a ring
// (layout in ring_tube.h); the faces point outwards whichever way along the axis
// the profile runs. Points within 0.001 of the point before them count
// once. False, the mesh untouched, for fewer than three profile points, a
// profile of length 0, an axis direction of length 0, a coordinate that is not a
// number, or a profile that would revolve into a surface passing through
// itself: an inner point on the axis, inner points on different sides of it, or
// a profile that crosses itself seen in the half-plane of the axis.
bool CreateRevolveMeshByAxisAndPts(gomb::Pnt3 axisPoint, gomb::Pnt3 axisDir,
    const gomb::cvector<gomb::Pnt3>& profile, gomb::TMeshBase& mesh);
// Points per ring of a revolved profile: 12 + 4 floor(D / 2L), D the largest
// distance of a profile point (but the last) from the axis, L the longest profile
// segment; at least 12 and at most kMaxRingPoints.
constexpr int kMaxRingPoints = 1024;
int RevolveRingSize(double maxDistance, double longestSegment);

// Torus about the z axis: ring radius R, tube radius r (48 x 16 vertices). A tube
// radius below 1e-6 or not below R (or a radius that is not a number) leaves
// the mesh as it was.
void CreateTorusMesh(float R, float r, gomb::TMeshBase& mesh);
// The unit icosphere after level - 1 subdivisions of the icosahedron.
void CreateIcoSphereMesh(int level, gomb::TMeshBase& mesh);
// The surface of [-1, 1]^3 with nx, ny, nz divisions (counts below 1 count as 1).
void CreateCubeMesh(int nx, int ny, int nz, gomb::TMeshBase& mesh);
// Cylinder and cone spanning [-1, 1] on every axis, revolved about the y axis
// (counts below 1 count as 1).
void CreateCylinderMesh(int nr, int nh, gomb::TMeshBase& mesh);
void CreateConeMesh(int nr, int nh, gomb::TMeshBase& mesh);
