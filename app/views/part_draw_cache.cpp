/*
 * Draws parts from vertex arrays kept between frames and brings those arrays up to date with the
 * mesh. Draw has Checked compare the mesh's stamps with the part's entry; FollowGeometry then
 * rewrites what moved in place, or drops the arrays when they no longer fit the mesh. Make and
 * Store build the arrays still lacking while the byte budget allows, and beyond it DrawInPieces
 * builds and sends them piece by piece. BeginFrame must come before a frame's draws, since an
 * entry is checked once per frame number. Wire lines and pick faces are sent straight from the
 * mesh.
 */
#include "app/views/part_draw_cache.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "app/views/part_draw_arrays.h"
#include "app/views/mesh_draw_fingerprint.h"
#include "kernel/mesh/clip_outcodes.h"
#include "kernel/mesh/tmesh.h"
#include "viewlib/select_send.h"

using gomb::Pnt3;
using namespace partdraw;

// Without recheck the frame number stays, so parts already checked at it are drawn without another
// look at their stamps.
void PartDrawCache::BeginFrame(bool recheck)
{
    if (recheck && ++m_frame == 0)
        m_frame = 1;
}

// Brings the part's entry up to date with the mesh. The stamps are compared first and spare the
// fingerprints when nothing changed. The reference holds until m_entries grows, so it must not be
// kept across a call for a higher part.
PartDrawCache::Entry& PartDrawCache::Checked(int part, const gomb::TMesh& mesh)
{
    if (part >= int(m_entries.size()))
        m_entries.resize(size_t(part) + 1);
    Entry& e = m_entries[size_t(part)];
    if (e.checkedFrame != m_frame) {
        const gomb::MeshStamp stamp = mesh.DrawStamp();
        if (!e.known || stamp != e.stamp) {
            ++m_fingerprints;
            // Paint leaves the vertices and faces alone: the geometry is looked
            // at again only when they may have changed.
            const gomb::MeshStamp geometryStamp = mesh.VertexFaceStamp();
            bool dropped = false;
            if (!e.known || geometryStamp != e.geometryStamp) {
                bool moved = false;
                dropped = !FollowGeometry(e, mesh, moved);
                // Gathers over several checks until Draw clears it, so a move found by one check
                // is not lost at the next.
                e.shapeMoved = e.shapeMoved || !e.known || dropped || moved;
                e.geometryStamp = geometryStamp;
            }
            e.known = true;
            const uint64_t paint = PaintFingerprint(mesh);
            if (!dropped && (paint != e.paintFingerprint || e.paintFollowed)) {
                // The images' arrays are brought up to date where they are drawn,
                // from what they hold of the faces still in them.
                for (Kept& kept : e.frameImages)
                    kept.stale = true;
            }
            e.paintFingerprint = paint;
            e.paintFollowed = false;
            e.stamp = stamp;
        }
        e.checkedFrame = m_frame;
    }
    return e;
}

// Compares the mesh with e.shape, the copy of the geometry the arrays were made from, and has what
// moved rewritten. False means the arrays were dropped and must be made anew; moved is then true.
// The faces' fingerprint and the counts are tested first, because the places in the shape and the
// arrays mean the same only while those are unchanged.
bool PartDrawCache::FollowGeometry(Entry& e, const gomb::TMesh& mesh, bool& moved)
{
    // No arrays, nothing made from the old geometry; nor a record of it.
    moved = true;
    if (e.shape.empty())
        return true;
    const int vertices = mesh.GetVNum(), faces = mesh.GetFNum();
    // Paint blocks are written from the atlas's record of each face: a mesh
    // without them (a part put in the place of one of as many faces, its paint
    // not set up yet) has its arrays made afresh, as the drawing chooses.
    const bool blocksKept = e.frameSets[1].made || !e.frameImages.empty();
    const bool atlasShort = int(mesh.GetTexPaint().faceInfo.size()) < faces;
    if (FacesFingerprint(mesh) != e.facesFingerprint
        || e.shape.size() != std::size_t(vertices) * 2 + std::size_t(faces) || (blocksKept && atlasShort)) {
        DropArrays(e);
        return false;
    }
    // Moved vertices, and faces with a moved corner or another normal (a face
    // on the part's rim takes its normal for the rim's paint blocks).
    m_movedVertices.assign(std::size_t(vertices), 0);
    bool any = false;
    auto changed = [](Pnt3& kept, const Pnt3& now) {
        // Comparing bytes lets an unchanged NaN pass as unchanged, where == would find it moved at
        // every check.
        if (std::memcmp(&kept, &now, sizeof(Pnt3)) == 0)
            return false;
        kept = now;
        return true;
    };
    for (int v = 0; v < vertices; ++v) {
        const gomb::TVert& vert = mesh.GetV(v);
        const bool moved = changed(e.shape[std::size_t(v) * 2], vert.Pos());
        // changed stands before moved so that it runs for each vertex: the other way round, a
        // moved position would skip it and leave the old normal in the shape.
        if (changed(e.shape[std::size_t(v) * 2 + 1], vert.Norm()) || moved) {
            m_movedVertices[std::size_t(v)] = 1;
            any = true;
        }
    }
    m_movedFaces.assign(std::size_t(faces), 0);
    Pnt3* faceNormals = &e.shape[std::size_t(vertices) * 2];
    for (int f = 0; f < faces; ++f) {
        const gomb::TFace& face = mesh.GetF(f);
        bool moved = changed(faceNormals[f], face.Norm());
        for (int k = 0; k < 3 && !moved; ++k) {
            const int c = face.p(k);
            moved = c < 0 || c >= vertices || m_movedVertices[std::size_t(c)] != 0;
        }
        if (moved) {
            m_movedFaces[std::size_t(f)] = 1;
            any = true;
        }
    }
    if (any)
        RewriteMoved(e, mesh);
    moved = any;
    return true;
}

// Writes moved vertices and faces over their old values, as marked in m_movedVertices and
// m_movedFaces, which FollowGeometry has just filled. Plain faces are stored by vertex, paint
// blocks by face: a face takes 12 vertices of 3 floats, so face 5 starts at float 180. Texture
// coordinates do not depend on the positions, hence the null pointers.
void PartDrawCache::RewriteMoved(Entry& e, const gomb::TMesh& mesh)
{
    ++m_rewrites;
    const std::size_t vertices = m_movedVertices.size(), faces = m_movedFaces.size();
    TriangleArrays& plain = e.frameSets[0].arrays;
    if (e.frameSets[0].made && plain.pos.size() == vertices * 3)
        for (std::size_t v = 0; v < vertices; ++v)
            if (m_movedVertices[v])
                PutVertex(&plain.nrm[v * 3], &plain.pos[v * 3], mesh.GetV(int(v)).Norm(), mesh.GetV(int(v)).Pos());
    constexpr std::size_t block = kPaintBlockVertices * 3;
    TriangleArrays& blocks = e.frameSets[1].arrays;
    if (e.frameSets[1].made && blocks.pos.size() == faces * block)
        for (std::size_t f = 0; f < faces; ++f)
            if (m_movedFaces[f])
                WritePaintBlocks(mesh, int(f), &blocks.pos[f * block], &blocks.nrm[f * block], nullptr);
    // A paint image's arrays hold the faces it held when made or refreshed, in
    // order, less those the mesh does not have.
    for (Kept& kept : e.frameImages) {
        if (!kept.made)
            continue;
        // slot counts the faces that have arrays, not the places in the list: with faces 7, -1, 9
        // the blocks of face 9 lie in slot 1, from float 36.
        std::size_t slot = 0;
        for (int f : kept.faces) {
            if (f < 0 || std::size_t(f) >= faces)
                continue;
            if (m_movedFaces[std::size_t(f)] && (slot + 1) * block <= kept.arrays.pos.size())
                WritePaintBlocks(mesh, f, &kept.arrays.pos[slot * block], &kept.arrays.nrm[slot * block], nullptr);
            ++slot;
        }
    }
}

// Copies the geometry when the part's first arrays are kept; later ones share the copy, since
// FollowGeometry keeps it in step. Positions and normals alternate, then come the face normals: 4
// vertices and 2 faces make 10 entries, with face 0 at 8.
void PartDrawCache::TakeShape(Entry& e, const gomb::TMesh& mesh)
{
    if (!e.shape.empty())
        return;
    const int vertices = mesh.GetVNum(), faces = mesh.GetFNum();
    e.shape.resize(std::size_t(vertices) * 2 + std::size_t(faces));
    for (int v = 0; v < vertices; ++v) {
        e.shape[std::size_t(v) * 2] = mesh.GetV(v).Pos();
        e.shape[std::size_t(v) * 2 + 1] = mesh.GetV(v).Norm();
    }
    for (int f = 0; f < faces; ++f)
        e.shape[std::size_t(vertices) * 2 + std::size_t(f)] = mesh.GetF(f).Norm();
    e.facesFingerprint = FacesFingerprint(mesh);
}

void PartDrawCache::Draw(int part, const gomb::TMesh& mesh, Set set, double lift)
{
    if (part < 0)
        return;
    if (set == Set::WireLines) {
        DrawWireLines(mesh, lift);
        return;
    }
    Entry& e = Checked(part, mesh);
    e.shapeMoved = false;
    DrawKept(e, e.frameSets[set == Set::Faces ? 0 : 1], mesh, set, -1);
}

// Builds the visible faces' sides from the mesh at each call, at most one piece of faces a draw,
// which bounds the buffers. With colour null no colours are sent and GL's current one holds.
void PartDrawCache::DrawWireLines(const gomb::TMesh& mesh, double lift, const float* colour, const float* marked)
{
    if (m_wireLoops) {
        EmitWireLoops(mesh, lift, colour, marked);
        return;
    }
    // A loop's sides as separate lines, in the loop's order and direction:
    // the same segments, and so the same pixels.
    const int n = mesh.GetFNum();
    // At least 1, or the loop below would never advance.
    const int piece = std::max(1, m_pieceFaces);
    glEnableClientState(GL_VERTEX_ARRAY);
    if (colour)
        glEnableClientState(GL_COLOR_ARRAY);
    for (int from = 0; from < n; from += piece) {
        m_wireEnds.clear();
        m_wireColours.clear();
        const int to = std::min(n, from + piece);
        for (int f = from; f < to; ++f) {
            const gomb::TFace& face = mesh.GetF(f);
            if (!face.GetVisible())
                continue;
            bool known = true;
            for (int k = 0; k < 3; ++k)
                known = known && face.p(k) >= 0 && face.p(k) < mesh.GetVNum();
            if (!known)
                continue;
            const gomb::TVert* v[3] = {&mesh.GetV(face.p(0)), &mesh.GetV(face.p(1)), &mesh.GetV(face.p(2))};
            Pnt3 ends[3];
            for (int k = 0; k < 3; ++k)
                ends[k] = v[k]->Pos() + v[k]->Norm() * lift;
            // The pairs are 0-1, 1-2 and 2-0: six ends a face, with a colour for each end, as GL
            // reads both arrays by the same index.
            for (int k = 0; k < 3; ++k)
                for (int e : {k, (k + 1) % 3}) {
                    selectsend::Add(m_wireEnds, ends[e]);
                    if (colour) {
                        const float* c = CornerColour(mesh, *v[e], colour, marked);
                        m_wireColours.insert(m_wireColours.end(), c, c + 3);
                    }
                }
        }
        if (m_wireEnds.empty())
            continue;
        // Set for each piece, as the vectors may have moved while growing.
        glVertexPointer(3, GL_FLOAT, 0, m_wireEnds.data());
        if (colour)
            glColorPointer(3, GL_FLOAT, 0, m_wireColours.data());
        glDrawArrays(GL_LINES, 0, GLsizei(m_wireEnds.size() / 3));
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    if (colour)
        glDisableClientState(GL_COLOR_ARRAY);
}

// Sends the positions of the visible faces that may reach the clip volume, without using the
// part's entry. The indices in among must be faces of the mesh.
void PartDrawCache::DrawPickFaces(int part, const gomb::TMesh& mesh, const double clip[16], const std::vector<int>* among)
{
    if (part < 0)
        return;
    m_pickCorners.clear();
    auto send = [&](const gomb::TFace& face) {
        ++m_pickFacesSent;
        for (int k = 0; k < 3; ++k)
            selectsend::Add(m_pickCorners, mesh.GetV(face.p(k)).Pos());
    };
    if (among) {
        // The same test as below, on the listed faces' own corners.
        for (int f : *among) {
            const gomb::TFace& face = mesh.GetF(f);
            if (face.GetVisible() && gomb::FaceMayReachClip(mesh, face, clip))
                send(face);
        }
    } else {
        const std::vector<unsigned char> codes = gomb::ClipOutcodes(mesh, clip);
        for (int f = 0; f < mesh.GetFNum(); ++f) {
            const gomb::TFace& face = mesh.GetF(f);
            if (face.GetVisible() && gomb::FaceMayReachClip(codes, face))
                send(face);
        }
    }
    selectsend::Send(GL_TRIANGLES, m_pickCorners);
}

void PartDrawCache::Store(Entry& e, Kept& kept, TriangleArrays&& a, const gomb::TMesh& mesh, int image)
{
    if (m_keptBytes + a.Bytes() > m_keptBudget) {
        // The mark keeps Make from building the arrays again at each draw; DropArrays clears it.
        kept.overBudget = true;
        return;
    }
    TakeShape(e, mesh);
    kept.arrays = std::move(a);
    kept.made = true;
    if (image >= 0) {
        const gomb::cvector<int>& faces = mesh.GetTexPaint().imageFaces[image];
        // RewriteMoved needs the list as it was when the arrays were filled, since the mesh's own
        // may change later.
        kept.faces.assign(faces.begin(), faces.end());
    }
    m_keptBytes += kept.arrays.Bytes();
}

// Makes the arrays unless they are there or were found too large. The size is reckoned before
// anything is built: 1000 faces as untextured paint blocks take at most 1000 * 12 * 6 * 4 = 288000
// bytes.
void PartDrawCache::Make(Entry& e, Kept& kept, const gomb::TMesh& mesh, Set set, int image)
{
    if (kept.made || kept.overBudget)
        return;
    if (m_keptBytes + FillBytes(mesh, set, image) > m_keptBudget) {
        kept.overBudget = true;
        return;
    }
    TriangleArrays a;
    Fill(a, mesh, set, image);
    m_madeBytes += a.Bytes();
    Store(e, kept, std::move(a), mesh, image);
}

void PartDrawCache::DrawKept(Entry& e, Kept& kept, const gomb::TMesh& mesh, Set set, int image)
{
    Make(e, kept, mesh, set, image);
    if (kept.made) {
        if (kept.arrays.blocks)
            GrowBlockIndices(kept.arrays.pos.size() / 3 / kPaintBlockVertices);
        DrawArrays(kept.arrays, m_blockIndices);
    }
    else
        DrawInPieces(mesh, set, image);
}

// Draws what is not kept, building each piece in m_piece and sending it before the next: 250 faces
// in pieces of 100 go as 0-99, 100-199 and 200-249.
void PartDrawCache::DrawInPieces(const gomb::TMesh& mesh, Set set, int image)
{
    const int faceCount = mesh.GetFNum();
    const gomb::cvector<int>* listed = image >= 0 ? &mesh.GetTexPaint().imageFaces[image] : nullptr;
    const int n = listed ? int(listed->size()) : faceCount;
    TriangleArrays& a = m_piece;
    a.blocks = listed || set == Set::PaintBlocks;
    // Plain faces get three vertices of their own here, so DrawArrays needs no indices for them.
    a.corners = !a.blocks;
    const int piece = std::max(1, m_pieceFaces);
    if (a.blocks) {
        GrowBlockIndices(std::size_t(piece));
        ReserveBlocks(a, std::size_t(piece), listed != nullptr);
    }
    for (int from = 0; from < n; from += piece) {
        // clear keeps the room reserved above for the next piece. A uv left empty tells DrawArrays
        // to draw without texture.
        a.pos.clear();
        a.nrm.clear();
        a.uv.clear();
        const int to = std::min(n, from + piece);
        for (int i = from; i < to; ++i) {
            const int f = listed ? (*listed)[i] : i;
            if (f < 0 || f >= faceCount)
                continue;
            if (a.blocks)
                AddPaintBlocks(a, mesh, f, listed != nullptr);
            else
                AddFaceCorners(a, mesh, f);
        }
        DrawArrays(a, m_blockIndices);
    }
}

// Lengthens the index list where it is too short. A block's indices depend on its number alone, so
// one list serves all parts: block 2 starts at vertex 8 and gets 8, 9, 10, 8, 10, 11.
void PartDrawCache::GrowBlockIndices(std::size_t faces)
{
    const std::size_t blocks = faces * 3;
    for (std::size_t b = m_blockIndices.size() / 6; b < blocks; ++b)
        for (const auto& tri : kBlockTriangles)
            for (int c : tri)
                m_blockIndices.push_back(uint32_t(b * 4 + std::size_t(c)));
}

// Tells whether the part's box may reach the clip volume. True can also come for a box wholly
// outside, near an edge of the volume, since each plane is tested by itself.
bool PartDrawCache::MayShow(int part, const gomb::TMesh& mesh, const double clip[16])
{
    if (part < 0)
        return false;
    if (part >= int(m_entries.size()))
        m_entries.resize(size_t(part) + 1);
    Entry& e = m_entries[size_t(part)];
    // Only the box counts here: a drag that changes the part at every move and
    // picks at every move (flattening) took the fingerprints at each pick.
    const gomb::MeshStamp geometryStamp = mesh.VertexFaceStamp();
    if (!e.boxKnown || geometryStamp != e.boxStamp) {
        FaceBox(mesh, e.lo, e.hi);
        e.boxStamp = geometryStamp;
        e.boxKnown = true;
    }
    if (e.lo[0] > e.hi[0])
        return false; // no faces
    // Clip coordinates of the eight corners; the volume is -w <= x, y, z <= w.
    double c[8][4];
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the side on each axis: i = 5 takes hi x, lo y and hi z. clip is
        // stored by columns, with the translation from 12 on.
        const double p[3] = {(i & 1) ? e.hi[0] : e.lo[0], (i & 2) ? e.hi[1] : e.lo[1],
            (i & 4) ? e.hi[2] : e.lo[2]};
        for (int r = 0; r < 4; ++r)
            c[i][r] = clip[r] * p[0] + clip[4 + r] * p[1] + clip[8 + r] * p[2] + clip[12 + r];
    }
    for (int axis = 0; axis < 3; ++axis)
        for (int side : {-1, 1}) {
            bool allOutside = true;
            // Side 1 tests x > w and side -1 tests x < -w. Without a division by w, corners behind
            // the eye need no case of their own.
            for (int i = 0; i < 8 && allOutside; ++i)
                allOutside = side * c[i][axis] > c[i][3];
            if (allOutside)
                return false;
        }
    return true;
}

// Frees the part's arrays and takes their bytes off m_keptBytes. The shape goes with them, as an
// empty shape tells FollowGeometry that there is nothing to bring up to date.
void PartDrawCache::DropArrays(Entry& e)
{
    for (Kept& kept : e.frameSets) {
        m_keptBytes -= kept.arrays.Bytes();
        kept = Kept();
    }
    for (const Kept& kept : e.frameImages)
        m_keptBytes -= kept.arrays.Bytes();
    e.frameImages.clear();
    std::vector<Pnt3>().swap(e.shape);
}

void PartDrawCache::Drop(int part)
{
    if (part < 0 || part >= int(m_entries.size()))
        return;
    // Must come before the entry is replaced, or its bytes would stay counted against the budget.
    DropArrays(m_entries[size_t(part)]);
    m_entries[size_t(part)] = Entry();
}

// Keeps the first count parts. A negative count frees the arrays of every part but leaves the
// entries in place.
void PartDrawCache::Truncate(int count)
{
    for (int i = count < 0 ? 0 : count; i < int(m_entries.size()); ++i)
        DropArrays(m_entries[size_t(i)]);
    if (count >= 0 && count < int(m_entries.size()))
        m_entries.resize(size_t(count));
}

// The byte count can go straight to 0, as no entry is left to hold arrays. The block indices stay,
// since they hold for any mesh.
void PartDrawCache::Release()
{
    m_entries.clear();
    m_keptBytes = 0;
    m_piece = TriangleArrays();
}
