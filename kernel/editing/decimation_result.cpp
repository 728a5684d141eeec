// The decimation's result written from its working records, and the in-place
// removal of marked records that the result's numbering follows.
#include "kernel/editing/decimation_work.h"

namespace gomb {
namespace editing {
namespace decimwork {

// Expects w already compacted by r: index v in w.verts is the result's index, and r.vOld[v] finds
// the source record with the fields w does not hold. Each record is first copied whole from the
// source and then overwritten, so a value assigned before the copy would be lost.
bool WriteKept(const TMeshBase& in, Work& w, const Renumbering& r, TMeshBase& out, ScratchArena& arena)
{
    // With no kept face, fMap is -1 throughout, so every face link written from w is then -1.
    const bool links = w.nv == 0 || w.nf == 0;
    // The normals worked out on the compact records, in the same operations
    // and order as on the result's records, which lie far apart in memory.
    // The face normals the collapses were judged against are done with.
    bool normals = !links;
    // Compact turns a corner whose vertex was removed into -1, which would index outside
    // vertNormal, so one such corner turns the whole calculation off.
    for (int f = 0; normals && f < w.nf; ++f)
        for (int a = 0; a < 3; ++a)
            normals = normals && w.ValidVert(w.faces[f].v[a]);
    ScratchVector<Pnt3> vertNormal(arena);
    ScratchVector<char> cornered(arena);
    if (normals) {
        vertNormal.assign(static_cast<size_t>(w.nv), Pnt3(0, 0, 0));
        cornered.assign(static_cast<size_t>(w.nv), 0);
        for (int f = 0; f < w.nf; ++f) {
            Face& face = w.faces[f];
            const Pnt3& p0 = w.verts[face.v[0]].pos;
            Pnt3 n = (w.verts[face.v[1]].pos - p0).Cross(w.verts[face.v[2]].pos - p0);
            const double len = n.Magnitude();
            // A face without area adds nothing to its corners but still marks them, so a vertex
            // with only such faces gets (1, 0, 0) below, not zero.
            n = len > 0.0 ? n * (1.0 / len) : Pnt3(0, 0, 0);
            face.norm = n;
            for (int a = 0; a < 3; ++a) {
                vertNormal[face.v[a]] += n;
                cornered[face.v[a]] = 1;
            }
        }
        // A vertex no face uses keeps a zero normal.
        for (int v = 0; v < w.nv; ++v) {
            if (!cornered[v])
                continue;
            Pnt3& n = vertNormal[v];
            const double len = n.Magnitude();
            // Unit normals that cancel, such as (0, 0, 1) and (0, 0, -1), leave a sum of length 0
            // that cannot be divided by.
            if (len < 1e-11)
                n = Pnt3(1, 0, 0);
            else
                n /= len;
        }
    }
    out.clear();
    out.SetVNum(w.nv);
    out.SetENum(links ? w.ne : 0);
    out.SetFNum(w.nf);
    for (int v = 0; v < w.nv; ++v) {
        TVert& dst = out.GetV(v);
        // Room for a typical fan first, so that neither the copy below nor the
        // edge rebuild allocates again.
        dst.FastInit();
        dst = in.GetV(r.vOld[v]);
        const Vert& src = w.verts[v];
        dst.Pos() = src.pos;
        dst.BoundaryMark = src.mark;
        dst.IsOnBoundary() = src.boundary != 0;
        if (normals)
            dst.Norm() = vertNormal[v];
        // The copied lists hold the source's indices, which do not fit the result's numbering, so
        // they are emptied even when no lists are written.
        dst.AdjE().resize(0);
        dst.AdjF().resize(0);
        if (!links)
            continue;
        for (unsigned i = 0; i < w.adjE.Size(v); ++i)
            dst.AddAdjE(w.adjE.At(v, i));
        for (unsigned i = 0; i < w.adjF.Size(v); ++i)
            dst.AddAdjF(w.adjF.At(v, i));
    }
    for (int e = 0; links && e < w.ne; ++e) {
        const Edge& src = w.edges[e];
        TEdge& dst = out.GetE(e);
        dst = in.GetE(r.eOld[e]);
        dst.SetIndex(src.v[0], src.v[1]);
        dst.GetFIdx(0) = src.f[0];
        dst.GetFIdx(1) = src.f[1];
        dst.CurLen() = src.len;
        dst.EdgeTag = src.state;
        dst.IsBoundary() = src.boundary;
    }
    for (int f = 0; f < w.nf; ++f) {
        const Face& src = w.faces[f];
        TFace& dst = out.GetF(f);
        dst = in.GetF(r.fOld[f]);
        dst.SetIndex(src.v[0], src.v[1], src.v[2]);
        dst.SetEdgeRef(src.e[0], src.e[1], src.e[2]);
        dst.Norm() = src.norm;
        // ReorganizeMesh takes 1 here for a removed face.
        dst.FaceSpare = 0;
    }
    return normals;
}

// The box, rectangle and centres are taken over with their flags, not measured again from the kept
// vertices. A field not listed keeps the value out already has.
void CopyMeshValues(const TMeshBase& in, TMeshBase& out)
{
    out.MeshTag = in.MeshTag;
    out.IsAngleInited() = in.IsAngleInited();
    out.SpareFlag = in.SpareFlag;
    out.ShowMarkedVert = in.ShowMarkedVert;
    out.BoxValid = in.BoxValid;
    out.MeshBox = in.MeshBox;
    out.SparePnt = in.SparePnt;
    out.FaceTypeLabelled = in.FaceTypeLabelled;
    out.SetSmoothAngle(in.GetSmoothAngle());
    out.Rect2D = in.Rect2D;
    out.RectValid = in.RectValid;
    out.Centre2D = in.Centre2D;
    out.CentreValid = in.CentreValid;
    out.Centre3D = in.Centre3D;
    out.SparePnt2 = in.SparePnt2;
}

} // namespace decimwork
} // namespace editing

// Slides the kept records down while noting their new indices, then rewrites the links, then cuts
// off the tails. The links wait for all three maps because vertices, edges and faces refer to one
// another. With vertex 1 of four marked kGone, vMap becomes 0, -1, 1, 2, old vertex 2 lands in
// slot 1 and the count drops to 3.
void TMeshBase::ReorganizeMesh()
{
    const int nv = GetVNum();
    const int ne = GetENum();
    const int nf = GetFNum();
    cvector<int> vMap(static_cast<unsigned>(nv), -1);
    cvector<int> eMap(static_cast<unsigned>(ne), -1);
    cvector<int> fMap(static_cast<unsigned>(nf), -1);
    int kv = 0, ke = 0, kf = 0;
    for (int v = 0; v < nv; ++v)
        if (m_verts[v].BoundaryMark != editing::decimwork::kGone) {
            // kv never passes v, so the slot overwritten has already been moved or dropped.
            if (kv != v)
                m_verts[kv] = m_verts[v];
            vMap[v] = kv++;
        }
    for (int e = 0; e < ne; ++e)
        if (m_edges[e].EdgeTag != editing::decimwork::kRemoved) {
            if (ke != e)
                m_edges[ke] = m_edges[e];
            eMap[e] = ke++;
        }
    for (int f = 0; f < nf; ++f)
        if (m_faces[f].FaceSpare != 1) {
            if (kf != f)
                m_faces[kf] = m_faces[f];
            fMap[f] = kf++;
        }
    auto mapped = [](const cvector<int>& map, int i) { return guard::Valid(i, map.size()) ? map[i] : -1; };
    // An entry for a removed record becomes -1 in place, so the lists keep their length. Slots
    // from kv on hold leftovers and are skipped.
    for (int v = 0; v < kv; ++v) {
        cvector<int>& adjE = m_verts[v].AdjE();
        for (unsigned i = 0; i < adjE.size(); ++i)
            adjE[i] = mapped(eMap, adjE[i]);
        cvector<int>& adjF = m_verts[v].AdjF();
        for (unsigned i = 0; i < adjF.size(); ++i)
            adjF[i] = mapped(fMap, adjF[i]);
    }
    for (int e = 0; e < ke; ++e) {
        TEdge& edge = m_edges[e];
        edge.SetIndex(mapped(vMap, edge.p(0)), mapped(vMap, edge.p(1)));
        edge.GetFIdx(0) = mapped(fMap, edge.GetFIdx(0));
        edge.GetFIdx(1) = mapped(fMap, edge.GetFIdx(1));
    }
    for (int f = 0; f < kf; ++f) {
        TFace& face = m_faces[f];
        face.SetIndex(mapped(vMap, face.p(0)), mapped(vMap, face.p(1)), mapped(vMap, face.p(2)));
        face.SetEdgeRef(mapped(eMap, face.GetEdgeRef(0)), mapped(eMap, face.GetEdgeRef(1)),
                        mapped(eMap, face.GetEdgeRef(2)));
    }
    SetVNum(kv);
    SetENum(ke);
    SetFNum(kf);
}

} // namespace gomb
