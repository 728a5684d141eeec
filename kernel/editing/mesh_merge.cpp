#include "kernel/editing/mesh_merge.h"

#include <memory>
#include <vector>

#include "kernel/editing/face_source.h"
#include "kernel/editing/vertex_weld.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TFace;
using gomb::TMeshBase;
using gomb::TVert;

namespace {

enum class MergeKind { TMeshes, Halves, Mesh, New };

// Sizes out's arrays to the room first: an array keeps its capacity when it
// shrinks, so the counts set next take slots that were made, default, with it.
void MakeRoom(TMeshBase* out, const MergeRoom& room)
{
    out->SetVNum(room.verts);
    out->SetENum(room.edges);
    out->SetFNum(room.faces);
    out->SetVNum(0);
    out->SetENum(0);
    out->SetFNum(0);
}

void Merge(TMeshBase* out, TMeshBase** meshes, int count, MergeKind kind, const MergeRoom& room = MergeRoom(),
           double newTolerance = 0.001)
{
    if (!out)
        return;
    if (count < 0 || !meshes)
        count = 0;
    const bool writeBack = kind != MergeKind::New;

    // An input that is the output itself is read from a copy taken first.
    std::vector<TMeshBase*> in(static_cast<size_t>(count));
    std::unique_ptr<TMeshBase> outCopy;
    for (int k = 0; k < count; ++k) {
        in[k] = meshes[k];
        if (in[k] == out) {
            if (!outCopy)
                outCopy.reset(new TMeshBase(*out));
            in[k] = outCopy.get();
        }
    }

    if (kind == MergeKind::New)
        for (TMeshBase* m : in)
            if (m && !m->HasBoundaryFlagSet())
                m->SetBoundaryFlag(0, 0, 0);

    int nv = 0, ne = 0, nf = 0;
    for (TMeshBase* m : in)
        if (m) {
            nv += m->GetVNum();
            ne += m->GetENum();
            nf += m->GetFNum();
        }

    out->clear();
    out->BoxValid = false;
    MakeRoom(out, room);
    out->SetVNum(nv);
    // Only the inflation's merge hands out the edge array unfilled (its caller
    // rebuilds it); the others rebuild it here, so it is not sized for nothing.
    const bool inflation = kind == MergeKind::TMeshes || kind == MergeKind::Halves;
    out->SetENum(inflation ? ne : 0);
    out->SetFNum(nf);

    cvector<Pnt3> pos(static_cast<unsigned>(nv));
    cvector<char> mayAbsorb(static_cast<unsigned>(nv), 0);
    cvector<char> mayBeAbsorbed(static_cast<unsigned>(nv), 0);

    // Vertices and faces, input after input; face corners raised by the vertex
    // offset of their input (a corner outside its input's vertices becomes -1).
    int vOff = 0, fOff = 0;
    for (int k = 0; k < count; ++k) {
        TMeshBase* m = in[k];
        if (!m)
            continue;
        const int mv = m->GetVNum();
        for (int i = 0; i < mv; ++i) {
            TVert& src = m->GetV(i);
            TVert& dst = out->GetV(vOff + i);
            dst.Pos() = src.Pos();
            pos[vOff + i] = src.Pos();
            if (kind == MergeKind::New) {
                mayAbsorb[vOff + i] = src.IsOnBoundary() ? 1 : 0;
                mayBeAbsorbed[vOff + i] = 1;
            } else {
                dst.BoundaryMark = src.BoundaryMark;
                if (kind == MergeKind::Mesh)
                    dst.Color() = src.Color();
                mayAbsorb[vOff + i] = mayBeAbsorbed[vOff + i] = src.BoundaryMark != 0 ? 1 : 0;
                src.MapIdx = vOff + i;
            }
        }
        for (int j = 0; j < m->GetFNum(); ++j) {
            const TFace& src = m->GetF(j);
            TFace& dst = out->GetF(fOff + j);
            int c[3];
            for (int a = 0; a < 3; ++a) {
                const int v = src.GetIndex(a);
                c[a] = v >= 0 && v < mv ? v + vOff : -1;
            }
            dst.SetIndex(c[0], c[1], c[2]);
            if (kind == MergeKind::New) {
                dst.GetSubMeshID() = src.GetSubMeshID();
                gomb::SrcFaceID(dst) = gomb::SrcFaceID(src);
            } else {
                dst.GetSubMeshID() = k;
            }
        }
        vOff += mv;
        fOff += m->GetFNum();
    }

    cvector<int> target;
    if (kind == MergeKind::Halves) {
        // Each marked vertex of the second half onto its twin in the first.
        target = cvector<int>(static_cast<unsigned>(nv), -1);
        const int first = count > 0 && in[0] ? in[0]->GetVNum() : 0;
        for (int i = first; i < nv; ++i)
            if (mayBeAbsorbed[i] && i - first < first && mayAbsorb[i - first])
                target[i] = i - first;
    } else {
        const double tolerance = kind == MergeKind::New ? newTolerance : 0.1;
        gomb::WeldVertices(pos, mayAbsorb, mayBeAbsorbed, tolerance, target);
    }

    // Kept vertices move down in order; old index to new, -1 for an absorbed one.
    cvector<int> newIndex(static_cast<unsigned>(nv), -1);
    int kept = 0;
    for (int i = 0; i < nv; ++i) {
        if (target[i] != -1)
            continue;
        if (kept != i)
            out->GetV(kept) = out->GetV(i);
        newIndex[i] = kept++;
    }
    out->SetVNum(kept);

    auto finalIndex = [&](int v) {
        if (v < 0 || v >= nv)
            return -1;
        return newIndex[target[v] != -1 ? target[v] : v];
    };
    for (int f = 0; f < nf; ++f) {
        TFace& face = out->GetF(f);
        face.SetIndex(finalIndex(face.GetIndex(0)), finalIndex(face.GetIndex(1)), finalIndex(face.GetIndex(2)));
    }
    if (writeBack)
        for (TMeshBase* m : in)
            if (m)
                for (int i = 0; i < m->GetVNum(); ++i)
                    m->GetV(i).MapIdx = finalIndex(m->GetV(i).MapIdx);

    if (inflation)
        return;
    if (out->GetFNum() == 0)
        out->SetENum(0);
    out->CreateMeshEdges();
    out->ComputeNormals(false, true);
    if (kind == MergeKind::New)
        out->SetBoundaryFlag(0, 0, 0);
}

} // namespace

void MergeTMeshes(gomb::TMesh* out, gomb::TMesh** meshes, int count, MergeRoom room)
{
    std::vector<TMeshBase*> base(count > 0 && meshes ? static_cast<size_t>(count) : 0u);
    for (size_t i = 0; i < base.size(); ++i)
        base[i] = meshes[i];
    Merge(out, base.data(), static_cast<int>(base.size()), MergeKind::TMeshes, room);
}

void MergeTwinHalves(gomb::TMesh* out, gomb::TMesh* first, gomb::TMesh* second, MergeRoom room)
{
    TMeshBase* base[2] = {first, second};
    Merge(out, base, 2, MergeKind::Halves, room);
}

void MergeMesh(TMeshBase* out, TMeshBase** meshes, int count) { Merge(out, meshes, count, MergeKind::Mesh); }

void MergeMeshNew(TMeshBase* out, TMeshBase** meshes, int count) { MergeMeshNew(out, meshes, count, 0.001); }

void MergeMeshNew(TMeshBase* out, TMeshBase** meshes, int count, double tolerance)
{
    Merge(out, meshes, count, MergeKind::New, MergeRoom(), tolerance);
}
