// The compact copies an undo step keeps of a part's mesh (`MeshSnapshot`), of its
// coarse flat mesh (`FlatMeshSnapshot`) and of its paint (`TexPaintSnapshot`),
// recorded from the part and put back into it.
#include "kernel/shape/undo_snapshots.h"

#include <algorithm>
#include <utility>

#include "foundation/scene.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {

// ---- mesh snapshot -----------------------------------------------------------------

void MeshSnapshot::clear()
{
    faces.clear();
    positions.clear();
    colors.clear();
}

void MeshSnapshot::Record(const TMeshBase& mesh)
{
    clear();
    const int nv = mesh.GetVNum();
    const int nf = mesh.GetFNum();
    if (nf > 0) {
        cvector<IntVec3>& corners = faces.Edit();
        corners.resize(unsigned(nf));
        for (int f = 0; f < nf; ++f) {
            const TFace& face = mesh.GetF(f);
            corners[f] = IntVec3(face.GetIndex(0), face.GetIndex(1), face.GetIndex(2));
        }
    }
    if (nv > 0) {
        cvector<Pnt3>& points = positions.Edit();
        cvector<ColorF>& colours = colors.Edit();
        points.resize(unsigned(nv));
        colours.resize(unsigned(nv));
        for (int v = 0; v < nv; ++v) {
            points[v] = mesh.GetV(v).Pos();
            colours[v] = mesh.GetV(v).Color();
        }
    }
}

void MeshSnapshot::Record(const TMesh& mesh)
{
    const MeshReadForm* read = mesh.ReadForm();
    if (!read) {
        Record(static_cast<const TMeshBase&>(mesh));
        return;
    }
    faces = read->corners;
    positions = read->positions;
    colors = read->colours;
}

bool MeshSnapshot::SameFaces(const TMeshBase& mesh) const
{
    bool same = mesh.GetVNum() == int(positions.size()) && mesh.GetFNum() == int(faces.size());
    for (int f = 0; same && f < int(faces.size()); ++f) {
        const TFace& face = mesh.GetF(f);
        same = face.GetIndex(0) == faces[f].x && face.GetIndex(1) == faces[f].y && face.GetIndex(2) == faces[f].z;
    }
    return same;
}

bool MeshSnapshot::Restore(TMeshBase& mesh) const
{
    const int nv = int(positions.size());
    const bool haveColors = colors.size() == positions.size();
    bool whole = haveColors;
    if (SameFaces(mesh)) {
        for (int v = 0; v < nv; ++v) {
            mesh.GetV(v).Pos() = positions[v];
            if (haveColors)
                mesh.GetV(v).Color() = colors[v];
        }
    } else {
        mesh.clear();
        // Each array made at its size and written as it is made: grown a
        // vertex at a time, a dense part went through a dozen fresh arrays, and
        // clearing their memory was most of an undo that brings parts back.
        mesh.MakeVerts(nv, [this, haveColors](TVert& vert, unsigned v) {
            vert.Pos() = positions[int(v)];
            vert.Pos_Org() = positions[int(v)];
            if (haveColors)
                vert.Color() = colors[int(v)];
        });
        auto valid = [nv](const IntVec3& c) {
            return c.x >= 0 && c.x < nv && c.y >= 0 && c.y < nv && c.z >= 0 && c.z < nv;
        };
        // Faces whose corners are not recorded vertices are left out.
        const int nf = int(faces.size());
        const bool allValid = std::all_of(faces.begin(), faces.end(), valid);
        cvector<int> kept;
        if (!allValid)
            for (int f = 0; f < nf; ++f)
                if (valid(faces[f]))
                    kept.push_back(f);
        whole = whole && allValid;
        mesh.MakeFaces(allValid ? nf : int(kept.size()), [this, allValid, &kept](TFace& face, unsigned j) {
            const IntVec3& c = faces[allValid ? int(j) : kept[int(j)]];
            face.SetIndex(c.x, c.y, c.z);
        });
        mesh.CreateMeshEdges();
        mesh.SetBoundaryFlag(0, 0, 0);
    }
    mesh.ComputeNormals(false, true);
    mesh.BoxValid = false;
    return whole;
}

void MeshSnapshot::Restore(TMesh& mesh) const
{
    if (!Restore(static_cast<TMeshBase&>(mesh)))
        return;
    // The mesh now holds exactly the recorded lists: the next step that records
    // it shares them rather than copying the mesh again.
    MeshReadForm form;
    form.corners = faces;
    form.positions = positions;
    form.colours = colors;
    mesh.KeepReadForm(std::move(form));
}

// ---- flat mesh snapshot ------------------------------------------------------------

void FlatMeshSnapshot::clear()
{
    mesh.clear();
    faceTypes.clear();
}

void FlatMeshSnapshot::Record(const TMeshBase& flat)
{
    clear();
    mesh.Record(flat);
    const int nf = flat.GetFNum();
    if (nf == 0)
        return;
    cvector<int>& types = faceTypes.Edit();
    types.resize(unsigned(nf));
    for (int f = 0; f < nf; ++f)
        types[f] = flat.GetF(f).GetType();
}

void FlatMeshSnapshot::Restore(TMeshBase& flat) const
{
    if (empty()) {
        flat.clear();
        return;
    }
    mesh.Restore(flat);
    // Faces left out (corners that name no vertex) shift the rest: their types
    // are kept only for a mesh of the faces recorded.
    if (flat.GetFNum() == int(faceTypes.size()))
        for (int f = 0; f < flat.GetFNum(); ++f)
            flat.GetF(f).SetType(faceTypes[f]);
}

// ---- paint snapshot ----------------------------------------------------------------

void TexPaintSnapshot::clear()
{
    faceRecords.clear();
    imageTexIdx.clear();
    for (cvector<int>& list : imageFaces)
        list.clear();
    imageFaces.clear();
    for (Texture& t : textures)
        t = Texture();
    textures.clear();
}

void TexPaintSnapshot::Record(const TMesh& mesh, TScene& scene)
{
    const TexPaint& paint = mesh.GetTexPaint();
    texWidth = paint.texWidth;
    blockWidth = paint.blockWidth;
    blocksPerSide = paint.blockSize;
    facesPlaced = paint.nDrawFace;
    faceRecords = paint.faceInfo;
    ownStripUV = paint.ownStripUV;
    imageCount = paint.nImage;
    imageTexIdx = paint.imageTexIdx;
    imageFaces = paint.imageFaces;
    textures.clear();
    for (int k = 1; k < int(imageTexIdx.size()); ++k) {
        const int idx = imageTexIdx[k];
        const Texture* t = idx >= 0 ? scene.GetTexture(unsigned(idx)) : nullptr;
        textures.push_back(t ? *t : Texture());
    }
}

void TexPaintSnapshot::Restore(TMesh& mesh, TScene& scene) const
{
    TexPaint& paint = mesh.GetTexPaint();
    paint.texWidth = texWidth;
    paint.blockWidth = blockWidth;
    paint.blockSize = blocksPerSide;
    paint.nDrawFace = facesPlaced;
    paint.faceInfo = faceRecords;
    paint.ownStripUV = ownStripUV;
    paint.nImage = imageCount;
    paint.imageTexIdx = imageTexIdx;
    paint.imageFaces = imageFaces;
    for (int k = 0; k < int(textures.size()) && k + 1 < int(imageTexIdx.size()); ++k) {
        const int idx = imageTexIdx[k + 1];
        Texture* t = idx >= 0 ? scene.GetTexture(unsigned(idx)) : nullptr;
        if (t)
            *t = textures[k];
    }
}

} // namespace gomb
