// Selecting vertices by a plane, and building a mesh from a chosen set of faces.
#include "kernel/editing/face_source.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {

void TMeshBase::DivideByPlane(Pnt3 normal, Pnt3 point, cvector<bool>& above) const
{
    const int nv = GetVNum();
    above.resize(static_cast<unsigned>(nv));
    for (int v = 0; v < nv; ++v) {
        const Pnt3 d = m_verts[v].Pos() - point;
        const float s = static_cast<float>(normal.x * d.x + normal.y * d.y + normal.z * d.z);
        if (s > 0.0001f)
            above[v] = true;
    }
}

bool TMeshBase::CreateMeshByFaceFlag(TMeshBase& out, const cvector<int>& faceFlag) const
{
    const int nf = GetFNum();
    const int nv = GetVNum();
    // One flag per face is needed; a shorter list would be read past its end.
    if (faceFlag.size() < static_cast<unsigned>(nf))
        return false;

    // The source is read from a copy when it is also the target.
    TMeshBase copy;
    const TMeshBase* src = this;
    if (&out == this) {
        copy = *this;
        src = &copy;
    }

    out.clear();
    // The kept faces and their corners are counted first, so that the arrays are
    // sized once: growing them record by record rebuilds them many times over.
    cvector<int> map(static_cast<unsigned>(nv), -1);
    auto copied = [&map, src](int f) {
        const TFace& face = src->m_faces[f];
        // A face with a corner outside the vertex array cannot be copied.
        return guard::Valid(face.GetIndex(0), map.size()) && guard::Valid(face.GetIndex(1), map.size()) &&
            guard::Valid(face.GetIndex(2), map.size());
    };
    int keptFaces = 0, keptVerts = 0;
    for (int f = 0; f < nf; ++f) {
        if (faceFlag[f] < 1 || !copied(f))
            continue;
        ++keptFaces;
        for (int a = 0; a < 3; ++a) {
            int& slot = map[src->m_faces[f].GetIndex(a)];
            if (slot == -1)
                slot = keptVerts++;
        }
    }
    out.SetVNum(keptVerts);
    out.SetFNum(keptFaces);
    for (int v = 0; v < nv; ++v)
        if (map[v] != -1)
            out.m_verts[map[v]].Pos() = src->m_verts[v].Pos();
    int next = 0;
    for (int f = 0; f < nf; ++f) {
        if (faceFlag[f] < 1 || !copied(f))
            continue;
        const TFace& face = src->m_faces[f];
        TFace& nface = out.m_faces[next++];
        nface.SetIndex(map[face.GetIndex(0)], map[face.GetIndex(1)], map[face.GetIndex(2)]);
        SrcFaceID(nface) = f;
    }
    out.CreateMeshEdges();
    out.ComputeNormals(false, true);
    out.SetBoundaryFlag(0, 0, 0);
    return true;
}

} // namespace gomb
