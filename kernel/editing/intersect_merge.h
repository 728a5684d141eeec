#pragma once
// A second way of uniting two crossing meshes, without box trees, and three small
// geometric functions that belong with it.
//
// IntersectAndMergeMesh(meshA, meshB)
//   Finds, without box trees, the edges of either mesh that cross a face of the
//   other near the overlap of their boxes (a grid of face boxes), traces the
//   crossing curves face pair by face pair from them, splits the crossed faces
//   of both meshes along the curves and keeps each mesh's part outside the other
//   (crossing_split.h: exact orientation signs; a contact that is no clean
//   crossing, or a union that fails its checks, is tried again with a copy of B
//   moved by a millionth, then ten millionths of its size). The result must be
//   a closed, oriented surface with nothing crossing near the seam and a volume
//   between the larger input's and their sum, else the union fails. On success
//   meshA holds the union (A's faces sub-mesh id 0, B's 1) and meshB its part
//   outside A (with an open rim along the curve); true. On failure both meshes
//   are left exactly as they were, kMeshUnionFailedText is shown (OK button) and
//   the result is false. Failures: boxes that do not overlap, no crossing edge,
//   a curve that runs into a rim, and no move giving clean crossings and a
//   union that passes the checks above.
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
