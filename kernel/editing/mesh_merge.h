#pragma once
// Joining several triangle meshes into one and welding the vertices where the
// pieces meet. `out` receives the merge; `meshes` holds `count` inputs, read in
// array order. The first vertex of input k lands at the sum of the vertex counts
// of inputs 0..k-1 before welding; a welded cluster keeps its lowest index.
//
// - MergeTMeshes: a join of part meshes by distance. Only
//   vertices with a boundary mark weld, within 0.1 on each axis. Positions and
//   boundary marks are carried; every face gets the index of its input as its
//   sub-mesh id. The edge array is left sized but unfilled and normals are not
//   computed: the caller rebuilds them.
// - MergeMesh: the same welding, also carries vertex colours, then rebuilds the
//   edges and normals.
// - MergeMeshNew: the merge of the editing operations. A vertex on the boundary
//   of its input absorbs any later vertex within `tolerance` (0.001 unless
//   the caller's part is small enough to need less) on each axis. Only
//   positions are carried; faces keep their sub-mesh ids and source faces. Edges,
//   normals and boundary flags are rebuilt.
//
// MergeTMeshes takes the room its caller will grow the result into (counts of
// vertices, edges and faces): the result's arrays are made that large at once,
// so that growing them later, up to the room, moves nothing and takes no fresh
// memory. A room smaller than the merge itself changes nothing.
//
// MergeTMeshes and MergeMesh write into every input vertex's merge index the
// index of its vertex in the result. An empty out is expected; whatever its
// arrays held is replaced. Null inputs count as empty meshes.
#include "kernel/mesh/mesh_base.h"
#include "kernel/mesh/tmesh.h"

struct MergeRoom {
    int verts = 0, edges = 0, faces = 0;
};

void MergeTMeshes(gomb::TMesh* out, gomb::TMesh** meshes, int count, MergeRoom room = MergeRoom());
// MergeTMeshes for two halves made from one flat mesh (same vertex order, the
// marked rim at the same places): each marked vertex of second is welded onto
// the vertex of first with its index, whatever other vertices lie near it. A
// weld by distance would also join rim vertices closer than its tolerance
// (across a narrow neck, or along a rim drawn small), pinching the surface.
// Where no two marked vertices of first lie within 0.1 on each axis, the result
// is MergeTMeshes'.
void MergeTwinHalves(gomb::TMesh* out, gomb::TMesh* first, gomb::TMesh* second, MergeRoom room = MergeRoom());
void MergeMesh(gomb::TMeshBase* out, gomb::TMeshBase** meshes, int count);
void MergeMeshNew(gomb::TMeshBase* out, gomb::TMeshBase** meshes, int count);
void MergeMeshNew(gomb::TMeshBase* out, gomb::TMeshBase** meshes, int count, double tolerance);
