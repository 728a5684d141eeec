#pragma once
// Where the surfaces of two triangle meshes cross, found face pair by face pair.
//
// A box tree over the faces of each mesh prunes the pairs; for each pair whose
// boxes overlap (touching counts) the common line of the two face planes is
// clipped to both triangles, and the overlap of the two spans is the piece of the
// crossing curve that lies in both faces. Each crossing pair yields one
// InterLineSeg in each mesh's per-face list, both with the same two points in the
// same order; their side and corner fields refer each to its own face.
//
// - BuildTree: one leaf per face (in face order, payload the face index, box the
//   bounds of the three corners); the tree owns its leaves.
// - BuildSplitGroup: sizes segsA to meshA's face count and segsB to meshB's (lists
//   already present stay), then walks both trees and appends the records in the
//   order found. Note the argument order: B's lists come before A's. The walk
//   keeps its own stack of node pairs, so deep or lopsided trees cannot exhaust
//   the call stack.
// - IntersectTrianglePair: the test of one pair (face a of meshA, face b of
//   meshB); false when the faces are parallel, coplanar, degenerate, only touch,
//   or miss.
// - BuildUnion: builds and discards the trees and lists, returns an empty mesh.
//
// Nothing here changes a mesh or shows a message.
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "kernel/mesh/bbox_tree.h"
#include "kernel/mesh/line3.h"
#include "kernel/mesh/mesh_base.h"

// One straight piece of the crossing curve as seen from the face that owns the
// list holding it. A side index (0, 1, 2; side i runs from corner i to corner
// (i + 1) mod 3) says that the piece leaves the owning face across that side at
// that end; -1 says the piece ends inside the face (the other face ends there) or
// at one of its corners, which the corner field then names.
struct InterLineSeg {
    int OtherFace = -1;
    gomb::Pnt3 StartPt;
    gomb::Pnt3 EndPt;
    int StartEdge = -1;
    int EndEdge = -1;
    int StartCorner = -1;
    int EndCorner = -1;
    bool Used = false; // taken into a chained curve
};

using InterLineSegLists = gomb::cvector<gomb::cvector<InterLineSeg>>;

// The points x with normal . x + d = 0, normal of unit length (or zero for the
// plane of a degenerate face, with d = 0).
struct TPlane3 {
    gomb::Pnt3 normal;
    double d = 0.0;
};

// The plane of a face: normal = unit((P1 - P0) x (P2 - P1)), d = -(normal . P0).
TPlane3 FacePlane(const gomb::TMeshBase& mesh, int face);

void BuildTree(const gomb::TMeshBase& mesh, TBBoxTree& tree);
void BuildSplitGroup(const gomb::TMeshBase& meshA, const gomb::TMeshBase& meshB, TBBoxTree& treeA,
    TBBoxTree& treeB, InterLineSegLists& segsB, InterLineSegLists& segsA);

// The boxes overlap on every axis; touching counts.
bool Intersect(const TBBox& a, const TBBox& b);
// The common line of two planes, unbounded both ways, its direction p.normal x
// q.normal (not normalised) and its origin the point of the line nearest the
// coordinate origin; false for parallel or coplanar planes.
bool Intersect(const TPlane3& p, const TPlane3& q, TLine3& line);

// The span [tmin, tmax] of line inside the face, found in the coordinate plane
// across the largest component of plane.normal. Two crossings of sides strictly
// inside both sides set tmin/tmax and seg's StartEdge/EndEdge; two crossings with
// one at a corner set tmin/tmax and StartCorner/EndCorner (corners within 0.001)
// and leave the sides alone; any other count leaves tmin = 1e6 and tmax = -1e6.
// True when at least one side was crossed.
bool IntersectPolyWithLine2d(const gomb::TMeshBase* mesh, int face, const TLine3& line, const TPlane3& plane,
    double& tmin, double& tmax, InterLineSeg& seg);

// The crossing of two lines seen along a coordinate axis (0 keeps y, z; 1 keeps
// x, z; 2 keeps x, y): t on line, s on edge. A bounded start accepts a parameter
// above t0 - 1e-6, a bounded end one below t1 - 1e-6, so a crossing at the start
// corner of a side counts and one at its end corner does not.
bool Intersect2dBoundsCheck(const TLine3& line, const TLine3& edge, int axis, double& t, double& s);

// The piece where face a of meshA and face b of meshB cross: segA for a's list,
// segB for b's.
bool IntersectTrianglePair(const gomb::TMeshBase& meshA, int a, const gomb::TMeshBase& meshB, int b,
    InterLineSeg& segA, InterLineSeg& segB);

gomb::TMeshBase BuildUnion(const gomb::TMeshBase& a, const gomb::TMeshBase& b, bool flag);
