// Edge flips after a decimation: the diagonal of two faces that are not both
// acute is replaced by the other diagonal when that one is no longer.
#include "kernel/editing/edge_flips.h"

#include "kernel/mesh/mesh_base.h"

namespace gomb {

void TMeshBase::Swapping()
{
    // The mesh's own records, every index in range counting as there.
    struct Records {
        TMeshBase& mesh;
        int Verts() const { return mesh.GetVNum(); }
        int Edges() const { return mesh.GetENum(); }
        bool VertOk(int v) const { return guard::Valid(v, mesh.m_verts.size()); }
        bool EdgeOk(int e) const { return guard::Valid(e, mesh.m_edges.size()); }
        bool FaceOk(int f) const { return guard::Valid(f, mesh.m_faces.size()); }
        int& End(int e, int i) { return mesh.m_edges[e].p(i); }
        int& Face(int e, int i) { return mesh.m_edges[e].GetFIdx(i); }
        double& Len(int e) { return mesh.m_edges[e].CurLen(); }
        int& Corner(int f, int i) { return mesh.m_faces[f].p(i); }
        int EdgeRef(int f, int i) const { return mesh.m_faces[f].GetEdgeRef(i); }
        void SetEdgeRef(int f, int i, int e) { mesh.m_faces[f].SetEdgeRef(i, e); }
        unsigned AdjECount(int v) const { return mesh.m_verts[v].AdjE().size(); }
        int AdjE(int v, unsigned i) const { return mesh.m_verts[v].AdjE()[i]; }
        void AddAdjE(int v, int e) { mesh.m_verts[v].AddAdjE(e); }
        void DelAdjE(int v, int e) { mesh.m_verts[v].DelAdjE(e); }
        void AddAdjF(int v, int f) { mesh.m_verts[v].AddAdjF(f); }
        void DelAdjF(int v, int f) { mesh.m_verts[v].DelAdjF(f); }
        bool MayFlip(int, int, int, int, int, int) const { return true; }
        void Flipped(int, int) const {}
    };
    Records records{*this};
    editing::FlipEdges(records);
}

} // namespace gomb
