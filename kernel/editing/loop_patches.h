#pragma once
// Bands of triangles between two point sequences, the tube of a sweep, and the
// joining of two open meshes by a band between their rims.
//
// A closed loop repeats its first point as its last entry; an open line uses all
// its entries. A strip record is four ints (i0, i1, i2, kind), p an index into the
// first sequence and q into the second:
//   kind 0 (q, q + 1, p): a triangle on the second sequence's segment q -> q + 1
//                         with its apex at first[p] (advances q);
//   kind 1 (p, q, p + 1): a triangle on the first sequence's segment p -> p + 1
//                         with its apex at second[q] (advances p).
//
// AddFaceForStrip(a, end, b, c, first, second, strip)
//   Appends the records of the strip from (a, b) to (end, c), splitting the
//   second range at its middle segment against the nearest first-sequence point,
//   in the order of that recursion. Always true.
// MakeMeshPatchWith2Loops(first, second, patch)
//   Two closed loops of m + 1 and n + 1 entries: first is rotated to start at the
//   point that best faces second's first segment and reversed when its winding
//   disagrees with second's. patch gets m + n vertices (first's m points, then
//   second's n) and m + n faces, edges and boundary flags; face normals are left
//   zero. False, patch untouched, when first has fewer than 2 entries or no point
//   of it sees that segment within 0.3 .. 2.84 radians at both ends.
// MakeMeshPatchWith2Lines(first, second, patch)
//   Two open lines of m and n points: patch is cleared and gets m + n vertices and
//   m + n - 2 faces; no edges or normals.
// MakeSweepMesh(rings, mesh)
//   m rings of n points (the last ring's first point is the tip): n (m - 1) + 1
//   vertices, n (3m - 4) edges and n (2m - 3) faces written into an empty mesh;
//   ring 0 is the open rim and carries the boundary mark. Adjacency and normals
//   are left to the caller. Fewer than 2 rings or 3 points: nothing.
// LinkTwoMeshs(first, second, result)
//   second must have exactly one open rim, first at least one: result becomes
//   first, the band between second's rim and first's rim nearest to it
//   (NearestRim; first's other rims stay open), and second, welded (MergeMesh),
//   with edges and normals built. The band is turned to run the way second's faces run along its rim,
//   so the join is consistently oriented when the two meshes are. False and
//   result untouched on failure, except that an empty input makes result a copy
//   of the other one (false all the same). Both inputs get their boundary flags.
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "kernel/mesh/mesh_base.h"

bool AddFaceForStrip(int a, int end, int b, int c, const gomb::cvector<gomb::Pnt3>& first,
    const gomb::cvector<gomb::Pnt3>& second, gomb::cvector<gomb::cvector<int>>& strip);
bool MakeMeshPatchWith2Loops(gomb::cvector<gomb::Pnt3>& first, gomb::cvector<gomb::Pnt3>& second,
    gomb::TMeshBase& patch);
void MakeMeshPatchWith2Lines(const gomb::cvector<gomb::Pnt3>& first, const gomb::cvector<gomb::Pnt3>& second,
    gomb::TMeshBase& patch);
void MakeSweepMesh(const gomb::cvector<gomb::cvector<gomb::Pnt3>>& rings, gomb::TMeshBase& mesh);
bool LinkTwoMeshs(gomb::TMeshBase& first, gomb::TMeshBase& second, gomb::TMeshBase& result);

// The index of the rim (vertex indices into mesh) that runs nearest to pts: the
// least sum over pts of the distance to the rim's nearest vertex, when it is
// under half the next rim's. 0 for a single rim; -1 for none, or when no rim is
// clearly the nearest.
int NearestRim(const gomb::TMeshBase& mesh, const gomb::cvector<gomb::cvector<int>>& rims,
    const gomb::cvector<gomb::Pnt3>& pts);

// The strip records ordered from the start pair (p, q); records that do not
// continue the strip are dropped.
gomb::cvector<gomb::cvector<int>> OrderStrip(gomb::cvector<gomb::cvector<int>> records, int p, int q);
// The area vector of the closed point sequence (sum of (P[c] - centre) x
// (P[c+1] - centre), the last point joined to the first), unit length (zero
// stays zero): the winding of a point sequence, whatever zigzags it has.
gomb::Pnt3 WindingNormal(const gomb::cvector<gomb::Pnt3>& pts);
