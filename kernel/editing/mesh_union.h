#pragma once
// The boolean union of two closed meshes that pass through each other, and the
// two steps of it that are exported on their own.
//
// MeshBoolOperator(out, meshA, meshB, sideMode, linesA, linesB)
//   Finds the face pairs that cross (face box trees, see face_intersect.h),
//   chains the crossing curve into surface lines on each mesh (linesA, linesB;
//   passed empty, filled also when the union fails after the chaining), then
//   splits every crossed face of both meshes along the crossing curves and keeps
//   on each mesh the pieces outside the other (crossing_split.h). Any number of
//   crossing curves is united; sideMode other than 0 (keeping a side regardless
//   of the other mesh) is refused.
//   On success `out` is one mesh: faces from A have sub-mesh id 0, from B 1;
//   faces split along the curve have source face -1, the others the index of
//   their face in A or B. It is a closed, oriented surface (one fan of faces at
//   each vertex) with nothing crossing near the seam (exact orientation tests)
//   and a volume between the larger input's and their sum; else the union fails.
//   Every failure shows kMeshUnionFailedText (OK button, through the prompter)
//   and returns false: meshes that do not cross, a curve that runs into a rim,
//   and contacts that give no clean crossing and sound union even with B moved
//   by a millionth, then ten millionths of its size (crossing_split.h). Meshes
//   that only rest on each other face to face (face_contact.h) are united with
//   B pressed that far into A across the face they share.
//   `out` is untouched on failure. meshA and meshB keep their geometry and faces;
//   their mean edge length and box-related caches are refreshed.
//
// GetIntersect3DClines(meshA, meshB, segsA, segsB, lines)
//   Walks the pieces of segsA (one list per face of meshA, from BuildSplitGroup)
//   into surface lines on meshA appended to `lines`: each line starts and ends
//   inside a face of meshA where the curve crosses a side of a face of meshB, its
//   ipt/edges are meshA's edges crossed on the way, its ifs the faces it passes
//   through. Taken pieces get Used. True when the chain closes on its first piece;
//   false for no starting piece (lines unchanged), a side without a neighbour, a
//   face without a piece to go on with, a corner contact (no side to cross), or
//   more steps than the larger of 1000 and the number of pieces; lines appended
//   before the failure stay. Swap the two meshes and
//   lists to chain the curve on meshB.
//
// GetIntersect3DSplines(mesh, lines, spline)
//   Appends to `spline`, for each line, its start point, its start face and a copy
//   of the line, then makes the spline closed (mode 4); `mesh` is not read and the
//   spline is not cleared first. True.
#include "foundation/cvector.h"
#include "kernel/curves/c3dline.h"
#include "kernel/curves/c3dspline.h"
#include "kernel/editing/face_intersect.h"
#include "kernel/mesh/mesh_base.h"

inline constexpr const char* kMeshUnionFailedText = "模型合并失败! 请调整模型的位置后再试。";

bool MeshBoolOperator(gomb::TMeshBase& out, gomb::TMeshBase& meshA, gomb::TMeshBase& meshB, int sideMode,
    gomb::cvector<gomb::C3DLine>& linesA, gomb::cvector<gomb::C3DLine>& linesB);

// The units of work MeshBoolOperator reports to an open progress run
// (platform::ProgressRun) when a and b cross as they lie: the faces of both, at
// each of its three steps (the crossing faces found, the curves chained, the
// faces split and joined). Meshes pressed together first report more, which the
// run holds below its end.
double MeshUnionProgressUnits(const gomb::TMeshBase& a, const gomb::TMeshBase& b);

bool GetIntersect3DClines(gomb::TMeshBase& meshA, gomb::TMeshBase& meshB, InterLineSegLists& segsA,
    InterLineSegLists& segsB, gomb::cvector<gomb::C3DLine>& lines);

bool GetIntersect3DSplines(gomb::TMeshBase& mesh, gomb::cvector<gomb::C3DLine>& lines, gomb::C3DSpline& spline);
