// The paint's side of the parts' draw cache: a paint image's faces drawn from
// their arrays, the arrays brought up to date after a change of the paint alone
// (the faces still in an image keep their corners), and the changed faces drawn
// over a kept picture of the part.
#include "app/views/part_draw_cache.h"

#include <algorithm>
#include <cstring>

#include "app/views/part_draw_arrays.h"
#include "app/views/mesh_draw_fingerprint.h"
#include "kernel/mesh/tmesh.h"

using namespace partdraw;

void PartDrawCache::DrawPaintImage(int part, const gomb::TMesh& mesh, int image)
{
    if (part < 0 || image < 0 || image >= int(mesh.GetTexPaint().imageFaces.size()))
        return;
    Entry& e = Checked(part, mesh);
    e.shapeMoved = false;
    if (image >= int(e.frameImages.size()))
        e.frameImages.resize(size_t(image) + 1);
    Kept& kept = e.frameImages[size_t(image)];
    if (kept.stale)
        Refresh(e, kept, mesh, image);
    DrawKept(e, kept, mesh, Set::Faces, image);
}

PartDrawCache::PaintChange PartDrawCache::FollowPaint(int part, const gomb::TMesh& mesh, std::vector<int>& moved)
{
    if (part < 0 || part >= int(m_entries.size()) || !m_entries[size_t(part)].known)
        return PaintChange::Shape;
    Entry& e = m_entries[size_t(part)];
    // The shape as Checked follows it. The paint's fingerprint is not taken:
    // it reads every face's record, and a stroke across many parts changes
    // them all; each image is looked at instead.
    const gomb::MeshStamp geometryStamp = mesh.VertexFaceStamp();
    if (geometryStamp != e.geometryStamp) {
        bool shapeMoved = false;
        const bool dropped = !FollowGeometry(e, mesh, shapeMoved);
        e.shapeMoved = e.shapeMoved || dropped || shapeMoved;
        e.geometryStamp = geometryStamp;
    }
    if (e.shapeMoved)
        return PaintChange::Shape;
    e.paintFollowed = true;
    const int images = int(mesh.GetTexPaint().imageFaces.size());
    if (int(e.frameImages.size()) < images)
        e.frameImages.resize(size_t(images));
    for (int image = 0; image < images; ++image) {
        Kept& kept = e.frameImages[size_t(image)];
        if (!kept.made && !kept.overBudget) {
            // Never drawn: every face of it is new on screen.
            Make(e, kept, mesh, Set::Faces, image);
            for (int f : kept.faces)
                moved.push_back(f);
        }
        if (!kept.made)
            return PaintChange::WholePart;
        // An image of many faces (the palette's, which a stroke takes faces
        // from) is only compared: making its arrays again would copy them all,
        // and is left to the part's next whole draw.
        constexpr std::size_t kComparedFrom = 4096;
        if (kept.faces.size() >= kComparedFrom) {
            NoteMoved(kept, mesh, image, moved);
            kept.stale = true;
        } else {
            kept.stale = true;
            Refresh(e, kept, mesh, image, &moved);
        }
    }
    return PaintChange::Faces;
}

void PartDrawCache::NoteMoved(const Kept& kept, const gomb::TMesh& mesh, int image, std::vector<int>& moved)
{
    const int faceCount = mesh.GetFNum();
    const std::size_t corners = kPaintBlockVertices;
    m_slots.assign(std::size_t(faceCount), -1);
    int slots = 0;
    for (int f : kept.faces)
        if (f >= 0 && f < faceCount)
            m_slots[std::size_t(f)] = slots++;
    m_uvs.resize(corners * 2);
    for (int f : mesh.GetTexPaint().imageFaces[image]) {
        if (f < 0 || f >= faceCount)
            continue;
        const int slot = m_slots[std::size_t(f)];
        if (slot < 0 || (std::size_t(slot) + 1) * corners * 2 > kept.arrays.uv.size()) {
            moved.push_back(f);
            continue;
        }
        PaintBlockUVs(mesh, f, m_uvs.data());
        if (std::memcmp(&kept.arrays.uv[std::size_t(slot) * corners * 2], m_uvs.data(), corners * 2 * sizeof(float)) != 0)
            moved.push_back(f);
    }
}

void PartDrawCache::DrawPaintFaces(const gomb::TMesh& mesh, const std::vector<int>& faces)
{
    const int faceCount = mesh.GetFNum();
    TriangleArrays& a = m_piece;
    a.blocks = true;
    a.corners = false;
    const std::size_t piece = std::size_t(std::max(1, m_pieceFaces));
    GrowBlockIndices(std::min(piece, faces.size()));
    for (std::size_t from = 0; from < faces.size(); from += piece) {
        a.pos.clear();
        a.nrm.clear();
        a.uv.clear();
        const std::size_t to = std::min(faces.size(), from + piece);
        for (std::size_t i = from; i < to; ++i)
            if (faces[i] >= 0 && faces[i] < faceCount)
                AddPaintBlocks(a, mesh, faces[i], true);
        DrawArrays(a, m_blockIndices);
    }
}

void PartDrawCache::Refresh(Entry& e, Kept& kept, const gomb::TMesh& mesh, int image, std::vector<int>* moved)
{
    kept.stale = false;
    if (!kept.made) {
        // Made afresh when drawn.
        kept.overBudget = false;
        return;
    }
    const gomb::cvector<int>& faces = mesh.GetTexPaint().imageFaces[image];
    const size_t corners = kPaintBlockVertices;
    const size_t n = faces.size();
    // Faces the mesh does not have are left out of the arrays (see Fill); the
    // mesh's faces are those the arrays were made with.
    const int faceCount = mesh.GetFNum();
    auto drawn = [faceCount](int f) { return f >= 0 && f < faceCount; };
    ++m_refreshes;
    // Writes face f's texture coordinates at uv, noting the face when they change.
    m_uvs.resize(corners * 2);
    auto writeUVs = [&](int f, float* uv) {
        if (!moved) {
            PaintBlockUVs(mesh, f, uv);
            return;
        }
        PaintBlockUVs(mesh, f, m_uvs.data());
        if (std::memcmp(uv, m_uvs.data(), corners * 2 * sizeof(float)) != 0) {
            std::memcpy(uv, m_uvs.data(), corners * 2 * sizeof(float));
            moved->push_back(f);
        }
    };
    if (n == kept.faces.size() && std::equal(faces.begin(), faces.end(), kept.faces.begin())) {
        // Only strips may have moved: the coordinates are written again in place.
        size_t slot = 0;
        for (size_t i = 0; i < n; ++i)
            if (drawn(faces[int(i)]))
                writeUVs(faces[int(i)], &kept.arrays.uv[slot++ * corners * 2]);
        return;
    }
    // Faces came and went (a dab gives faces strips of their own, out of the
    // palette's image): the faces still here keep their corners, and only the
    // newcomers are worked out from the mesh.
    if (m_keptBytes - kept.arrays.Bytes() + n * corners * 8 * sizeof(float) > m_keptBudget) {
        m_keptBytes -= kept.arrays.Bytes();
        kept = Kept();
        kept.overBudget = true;
        return;
    }
    m_slots.assign(size_t(faceCount), -1);
    int slots = 0;
    for (size_t i = 0; i < kept.faces.size(); ++i)
        if (drawn(kept.faces[int(i)]))
            m_slots[size_t(kept.faces[int(i)])] = slots++;
    TriangleArrays a;
    a.blocks = true;
    a.pos.reserve(n * corners * 3);
    a.nrm.reserve(n * corners * 3);
    a.uv.reserve(n * corners * 2);
    for (size_t i = 0; i < n; ++i) {
        const int f = faces[int(i)];
        if (!drawn(f))
            continue;
        const int slot = m_slots[size_t(f)];
        if (slot < 0) {
            AddPaintBlocks(a, mesh, f, true);
            if (moved)
                moved->push_back(f);
            continue;
        }
        const size_t from = size_t(slot) * corners * 3;
        a.pos.insert(a.pos.end(), &kept.arrays.pos[from], &kept.arrays.pos[from] + corners * 3);
        a.nrm.insert(a.nrm.end(), &kept.arrays.nrm[from], &kept.arrays.nrm[from] + corners * 3);
        a.uv.insert(a.uv.end(), &kept.arrays.uv[size_t(slot) * corners * 2],
            &kept.arrays.uv[size_t(slot) * corners * 2] + corners * 2);
        writeUVs(f, &a.uv[a.uv.size() - corners * 2]);
    }
    m_madeBytes += a.Bytes();
    m_keptBytes -= kept.arrays.Bytes();
    kept = Kept();
    Store(e, kept, std::move(a), mesh, image);
}
