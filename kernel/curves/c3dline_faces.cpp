// Where a surface polyline lies on its mesh: its points kept as barycentric
// weights of their faces, so that the line follows a deformed mesh, and the
// faces and edges it crosses looked up.
#include "kernel/curves/c3dline.h"

#include "kernel/curves/surface_lookups.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {

namespace {

using surface::Bary;
using surface::FromBary;
using surface::ValidEdge;
using surface::ValidFace;

} // namespace

// Writes ipt.size() + 2 weights in line order: start point, inner points, end point.
// ReCalulatePointsByBaryCenterCoor depends on this layout and on the same choice of faces.
void C3DLine::CalulateBaryCenterCoorOfPoints(const TMeshBase& mesh)
{
    barycentercoor.clear();
    barycentercoor.push_back(Bary(mesh, cpt[0], cf[0]));
    const int n = int(ipt.size());
    for (int i = 0; i < n; ++i) {
        // An inner point is weighed in the face the line enters there. With three inner points and
        // two entries in ifs, points 0 and 1 use ifs[0] and ifs[1], and point 2 uses cf[1]; a
        // shorter ifs also falls back to cf[1].
        const int f = (i < n - 1 && i < int(ifs.size())) ? ifs[i] : cf[1];
        barycentercoor.push_back(Bary(mesh, ipt[i], f));
    }
    barycentercoor.push_back(Bary(mesh, cpt[1], cf[1]));
}

void C3DLine::ReCalulatePointsByBaryCenterCoor(const TMeshBase& mesh)
{
    const int n = int(ipt.size());
    // Weights taken for a different number of inner points no longer pair with them, so the line
    // is left unchanged.
    if (int(barycentercoor.size()) != n + 2)
        return;
    cpt[0] = FromBary(mesh, cf[0], barycentercoor[0]);
    for (int i = 1; i <= n; ++i) {
        const int f = (i - 1 < n - 1 && i - 1 < int(ifs.size())) ? ifs[i - 1] : cf[1];
        ipt[i - 1] = FromBary(mesh, f, barycentercoor[i]);
    }
    cpt[1] = FromBary(mesh, cf[1], barycentercoor[n + 1]);
}

int C3DLine::GetEdgeLinkFace(const TMeshBase* mesh, unsigned face, int edge) const
{
    if (!mesh || !ValidEdge(*mesh, edge))
        return -1;
    const TEdge& e = mesh->GetE(edge);
    for (int i = 0; i < 2; ++i) {
        const int f = e.GetFIdx(i);
        if (f != -1 && f != int(face))
            return f;
    }
    return -1;
}

const Pnt3& C3DLine::GetCptNeighborVert(int i) const
{
    if (ipt.size() > 0)
        return i == 0 ? ipt[0] : ipt[ipt.size() - 1];
    return i == 0 ? cpt[1] : cpt[0];
}

bool C3DLine::GetEdgeInterPoint(Pnt3& out, int edge) const
{
    if (edge == -1)
        return false;
    // Entry i of edges is the mesh edge on which ipt[i] lies, so both lists are read with one
    // index. Without a match, out keeps its old value.
    for (unsigned i = 0; i < edges.size() && i < ipt.size(); ++i)
        if (edges[i] == edge) {
            out = ipt[i];
            return true;
        }
    return false;
}

// Returns -2 for a line that crosses no edge and -1 when nothing matches. The scan runs backwards,
// so a face with two crossed edges gives the later one.
int C3DLine::GetFaceInterEdge(const TMeshBase* mesh, int face) const
{
    if (edges.size() == 0)
        return -2;
    if (!mesh || !ValidFace(*mesh, face))
        return -1;
    const TFace& f = mesh->GetF(face);
    for (int i = int(edges.size()) - 1; i >= 0; --i)
        for (int k = 0; k < 3; ++k)
            if (f.GetEdgeRef(k) == edges[i])
                return edges[i];
    return -1;
}

// The result is the value stored in edges, not a position in that list. For an inner face it is
// the edge by which the line enters.
int C3DLine::GetEdgeIdxBy(int face) const
{
    if (edges.size() == 0)
        return -1;
    if (face == cf[0])
        return edges[0];
    if (face == cf[1])
        return edges[edges.size() - 1];
    for (unsigned i = 0; i < ifs.size() && i < edges.size(); ++i)
        if (ifs[i] == face)
            return edges[i];
    return -1;
}
} // namespace gomb
