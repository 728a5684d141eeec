#pragma once
// A second way of uniting two crossing meshes, without box trees, and three small
// geometric functions that belong with it.
//
// IntersectAndMergeMesh(meshA, meshB)
//   Traces the crossing curve face pair by face pair from a start edge of A (the
//   first, from index k + 1 in attempt k, with an end inside the overlap of the
//   two boxes, that crosses a face of B near the overlap), flagging the vertices
//   behind the other mesh for deletion and those in front as the cut rim. A stuck
//   trace nudges the two current faces' free corners; a failed attempt shifts B
//   by (0.05, 0.05, 0.05) and starts again (21 attempts, and only while B's area
//   times the accumulated shift stays within a thousandth of the larger input's
//   volume, so the union stays one of the meshes given). Then the flagged parts
//   of both meshes are deleted, each rim is bridged to the traced curve (thinned
//   to points 0.5 x tol apart, tol the smaller mean edge length) with a band of
//   triangles in the colour of the mesh's vertex 0, and A, A's band, B's band and
//   B are merged with MergeMesh (rim and band vertices within 0.1 per axis weld)
//   and the seam eased along the surface (the curve's points stay). The result
//   must be a closed, oriented surface with nothing crossing near the seam and a
//   volume between the larger input's and their sum, else the union fails.
//   On success meshA holds the union and meshB its part outside A (cut, with a
//   rim); true. All of this is done on copies: on failure both meshes are left
//   exactly as they were (no nudge, no shift), kMeshUnionFailedText is shown
//   (OK button) and the result is false. Failures: boxes that do not overlap, no
//   start edge, a trace that reaches a rim, 21 attempts without a closed curve
//   that splits both meshes, a cut rim that is not one loop of all rim vertices,
//   a shift grown too large, and a result that fails the checks above.
//
// AdjustBoundaryVertex(mesh, vertex)
//   Moves the vertex a third of the way towards the mean of its neighbours across
//   its edges that have two faces (unchanged without such an edge) and returns
//   its position; an index outside the mesh returns the origin.
//
// MergeClinesIntoOne(lines, line)
//   Nothing for no lines. Otherwise `line` becomes the join: the first line's
//   start, every line's crossings and crossed edges, every line's passed faces
//   followed (for all but the last) by its end face, the last line's end.
//
// GetBarycentCoorIn3D(p, a, b, c, u, v, w)
//   Signed barycentric coordinates of p: each the area of the opposite
//   sub-triangle over the whole, negative where p lies across that side, then
//   divided by their sum. A degenerate triangle gives non-numbers.
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "kernel/curves/c3dline.h"
#include "kernel/mesh/mesh_base.h"

bool IntersectAndMergeMesh(gomb::TMeshBase* meshA, gomb::TMeshBase* meshB);

// The face-side test of the trace: the segment p-q crosses face f of m when its
// ends lie on different sides of the face's plane (or one in it) and the point x
// where it meets the plane lies inside the face. firstBehind: p lies behind the
// face (against its normal). A segment lying in the plane crosses nothing.
bool SideCrossesFace(const gomb::TMeshBase& m, int f, const gomb::Pnt3& p, const gomb::Pnt3& q, gomb::Pnt3& x,
    bool& firstBehind);

gomb::Pnt3 AdjustBoundaryVertex(gomb::TMeshBase* mesh, int vertex);
void MergeClinesIntoOne(const gomb::cvector<gomb::C3DLine>& lines, gomb::C3DLine& line);
void GetBarycentCoorIn3D(gomb::Pnt3 p, gomb::Pnt3 a, gomb::Pnt3 b, gomb::Pnt3 c, float& u, float& v, float& w);
