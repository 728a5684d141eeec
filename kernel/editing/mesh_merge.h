#pragma once
// Joining several triangle meshes into one and welding the vertices where the
// pieces meet. `out` receives the merge; `meshes` holds `count` inputs, read in
// array order. The first vertex of input k lands at the sum of the vertex counts
// of inputs 0..k-1 before welding; a welded cluster keeps its lowest index.
//
// - MergeTMeshes: the join of the two halves of an inflated outline. Only
//   vertices with a boundary mark weld, within 0.1 on each axis. Positions and
//   boundary marks are carried; every face gets the index of its input as its
//   sub-mesh id. The edge array is left sized but unfilled and normals are not
//   computed: the caller rebuilds them.
// - MergeMesh: the same welding, also carries vertex colours, then rebuilds the
//   edges and normals.
// - MergeMeshNew: the merge of the editing operations. A vertex on the boundary
//   of its input absorbs any later vertex within 0.001 on each axis. Only
//   positions are carried; faces keep their sub-mesh ids and source faces. Edges,
//   normals and boundary flags are rebuilt.
//
// MergeTMeshes and MergeMesh write into every input vertex's merge index the
// index of its vertex in the result. An empty out is expected; whatever it held
// is replaced. Null inputs count as empty meshes.
#include <type_traits>
#include <vector>

#include "kernel/mesh/mesh_base.h"

void MergeTMeshes(gomb::TMeshBase* out, gomb::TMeshBase** meshes, int count);
void MergeMesh(gomb::TMeshBase* out, gomb::TMeshBase** meshes, int count);
void MergeMeshNew(gomb::TMeshBase* out, gomb::TMeshBase** meshes, int count);

// The same for arrays of a mesh type derived from TMeshBase (a part's mesh).
template <class M>
typename std::enable_if<std::is_base_of<gomb::TMeshBase, M>::value && !std::is_same<M, gomb::TMeshBase>::value>::type
MergeTMeshes(M* out, M** meshes, int count)
{
    std::vector<gomb::TMeshBase*> base(count > 0 && meshes ? static_cast<size_t>(count) : 0u);
    for (size_t i = 0; i < base.size(); ++i)
        base[i] = meshes[i];
    MergeTMeshes(static_cast<gomb::TMeshBase*>(out), base.data(), static_cast<int>(base.size()));
}
