/*
 * Carries texture paint from old part meshes onto copied, mirrored, rebuilt or merged ones. A
 * painted face has a strip of three square blocks, one per corner, so moving paint means finding
 * which old corner a new corner stands for and copying the blocks in that order, transposed when
 * the face is mirrored. Copied parts duplicate the scene textures first and then rearrange blocks.
 * Rebuilt meshes start a new atlas, follow source face ids back to a PaintBefore taken ahead of
 * the mesh operation, and finish with a seam pass that draws neighbouring colours onto faces
 * without a source.
 */
#include "app/model/part_paint_copy.h"

#include <algorithm>
#include <cmath>

#include "app/model/paint_strips.h"
#include "app/model/tool_document.h"
#include "foundation/scene.h"
#include "foundation/texture.h"
#include "kernel/editing/face_source.h"
#include "kernel/mesh/colour_packing.h"
#include "kernel/mesh/texpaint.h"
#include "kernel/mesh/tmesh.h"
#include "kernel/shape/xsubtoy.h"

using gomb::Pnt3;

namespace partpaint {

namespace {

// The looser distance is for a point computed by reflection, which carries rounding; kCornerMatch
// compares stored positions directly and can be a hundred times tighter.
constexpr double kMirrorMatch = 0.0001;
constexpr double kCornerMatch = 1e-6;

// Square `to` of a strip at (tx, ty) := square `from` of a strip at (fx, fy),
// both b texels wide; transposed, texel (column c, row r) takes (column r, row c).
void CopySquare(gomb::Texture* dst, int tx, int ty, int to, gomb::Texture* src, int fx, int fy, int from, int b,
    bool transpose)
{
    if (!dst || !src)
        return;
    for (int r = 0; r < b; ++r)
        for (int c = 0; c < b; ++c) {
            // With b = 4, from = 1 and transpose set, the target texel at column 3, row 0 is read
            // from fx + 4 + 0, fy + 3. Mirrored faces need this because one edge at a corner lies
            // along column 0 of its square and the other along row 0, and mirroring exchanges the
            // two.
            const gomb::ColorI* s = transpose ? Texel(src, fx + from * b + r, fy + c) : Texel(src, fx + from * b + c, fy + r);
            gomb::ColorI* d = Texel(dst, tx + to * b + c, ty + r);
            if (s && d)
                *d = *s;
        }
}

int PaletteIndexOf(ToolDocument& doc, const gomb::ColorI& c)
{
    // Alpha is forced to opaque, so colours that differ only in alpha share one key: (255, 128, 0)
    // becomes 0xFFFF8000.
    return doc.AddTexPaintColor(0xFF000000u | std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | std::uint32_t(c.b));
}

// Fills the whole strip of face f with c.
void FillStrip(gomb::TScene& scene, const TexPaint& paint, int f, const gomb::ColorI& c)
{
    const FacePaintInfo& info = paint.faceInfo[f];
    gomb::Texture* t = ImageOf(scene, paint, info.image);
    const int b = paint.blockWidth;
    for (int r = 0; r < b; ++r)
        for (int col = 0; col < 3 * b; ++col)
            SetColour(t, info.x + col, info.y + r, c);
}

// The rotation r (new corner c sits where stored corner (c + r) mod 3 was) from
// the first exact corner match; -1 when no corner matches.
int ExactRotation(const gomb::TMesh& mesh, int face, const std::array<Pnt3, 3>& source)
{
    const gomb::TFace& f = mesh.GetF(face);
    // One matching corner settles the whole turn because the cyclic order is kept. If new corner 0
    // sits at stored corner 2, r is 2, and corner 1 then takes (1 + 2) mod 3 = 0. Adding 3 keeps
    // the result from going negative when d < c.
    for (int c = 0; c < 3; ++c) {
        const Pnt3 pos = mesh.GetV(f.p(c)).Pos();
        for (int d = 0; d < 3; ++d)
            if ((pos - source[d]).GetLength() < kCornerMatch)
                return (d - c + 3) % 3;
    }
    return -1;
}

// The rotation of the closest pair of corners (the first pair wins a tie).
int ClosestRotation(const gomb::TMesh& mesh, int face, const std::array<Pnt3, 3>& source)
{
    const gomb::TFace& f = mesh.GetF(face);
    // Also the outer limit: when no pair is nearer than this, r stays 0, so the caller gets a
    // usable rotation either way, unlike the -1 of ExactRotation.
    double best = 1000000.0;
    int r = 0;
    for (int c = 0; c < 3; ++c) {
        const Pnt3 pos = mesh.GetV(f.p(c)).Pos();
        for (int j = 0; j < 3; ++j) {
            const double d = (pos - source[j]).GetLength();
            if (d < best) {
                best = d;
                r = (j - c + 3) % 3;
            }
        }
    }
    return r;
}

// Face i of mesh takes its own strip holding the squares of a source face's
// strip, turned by r; mirrored faces take them transposed in reversed order.
// The face is added to leaving, to leave the palette list with the others.
void TakeSourceSquares(gomb::TScene& scene, gomb::TMesh& mesh, int i, const TexPaint& old, int o, int r, bool mirrored,
    std::vector<int>& leaving)
{
    TexPaint& paint = mesh.GetTexPaint();
    // The strip has to be given before the record is read, because the image and position to write
    // come from it. The source side is read through old's own record, so the textures it names
    // must still be in the scene.
    GiveOwnStrip(scene, paint, i, &leaving);
    const FacePaintInfo& to = paint.faceInfo[i];
    const FacePaintInfo& from = old.faceInfo[o];
    gomb::Texture* dst = ImageOf(scene, paint, to.image);
    gomb::Texture* src = ImageOf(scene, old, from.image);
    if (dst == src)
        return; // never copy within the image being written
    // Unmirrored with r = 1, squares 0, 1, 2 take 1, 2, 0; mirrored with r = 2 they take 2, 1, 0.
    for (int s = 0; s < 3; ++s) {
        const int t = mirrored ? (r + 3 - s) % 3 : (r + s) % 3;
        CopySquare(dst, to.x, to.y, s, src, from.x, from.y, t, paint.blockWidth, mirrored);
    }
}

} // namespace

// Gives the copy textures of its own, so painting one part does not show on the other; image 0 is
// the exception and keeps the source's index. The face records are left alone and stay valid
// because image numbers do not change. The two parts must be different objects, since the copy's
// list is cleared before the source's entries are read.
void CopySubToyTextures(gomb::TScene& scene, const gomb::XSubToy& source, gomb::XSubToy& copy)
{
    const TexPaint& from = source.mesh3D.GetTexPaint();
    TexPaint& to = copy.mesh3D.GetTexPaint();
    const int n = int(from.imageTexIdx.size());
    to.imageTexIdx.clear();
    to.imageTexIdx.push_back(n > 0 ? from.imageTexIdx[0] : 0);
    for (int i = 1; i < n; ++i) {
        const unsigned made = scene.CreateTexture();
        gomb::Texture* duplicate = scene.GetTexture(made);
        if (gomb::Texture* original = SceneTexture(scene, from.imageTexIdx[i])) {
            *duplicate = *original;
            // The GL name belongs to the source's texture.
            duplicate->SetTextureID(gomb::Texture::kNoTextureId);
        } else {
            // A source image with no scene texture still takes up a slot, otherwise the later
            // image numbers in the face records would point one entry too low.
            duplicate->Reload(false);
        }
        to.imageTexIdx.push_back(int(made));
    }
    while (to.imageFaces.size() < to.imageTexIdx.size())
        to.imageFaces.push_back(gomb::cvector<int>());
}

// Duplicates the textures, then redraws the painted faces from the source's untouched images, so
// no square is read after being rewritten. The normal must have length one, and face f must be the
// same face in both meshes.
void CopyMirroredPaint(gomb::TScene& scene, const gomb::XSubToy& source, gomb::XSubToy& copy, const Pnt3& normal,
    const Pnt3& point)
{
    CopySubToyTextures(scene, source, copy);
    const TexPaint& from = source.mesh3D.GetTexPaint();
    TexPaint& to = copy.mesh3D.GetTexPaint();
    const gomb::TMesh& mirrored = copy.mesh3D;
    const gomb::TMesh& original = source.mesh3D;
    const int b = to.blockWidth;
    if (b <= 0)
        return;
    // Every face with a strip of its own, whether or not its image's face list
    // names it: the records are what is drawn.
    for (int k = 1; k < int(to.imageTexIdx.size()); ++k) {
        gomb::Texture* dst = ImageOf(scene, to, k);
        gomb::Texture* src = ImageOf(scene, from, k);
        if (!dst || !src || dst == src)
            continue;
        const int faces = std::min(int(to.faceInfo.size()), std::min(mirrored.GetFNum(), original.GetFNum()));
        for (int f = 0; f < faces; ++f) {
            if (!to.faceInfo[f].painted || to.faceInfo[f].image != k)
                continue;
            const FacePaintInfo& info = to.faceInfo[f];
            const Pnt3 v = mirrored.GetV(mirrored.GetF(f).p(0)).Pos();
            // Signed distance from the copy's corner 0 to the plane, used to reflect it back onto
            // the source: for the plane x = 5 and a corner at x = 2, dist is 3 and the image lies
            // at x = 8.
            const double dist = (point - v).x * normal.x + (point - v).y * normal.y + (point - v).z * normal.z;
            const Pnt3 image = v + normal * (2 * dist);
            int j = -1;
            for (int c = 0; c < 3 && j < 0; ++c)
                if ((original.GetV(original.GetF(f).p(c)).Pos() - image).GetLength() < kMirrorMatch)
                    j = c;
            // Corners run the other way round in the mirrored face, so j = 2 gives the order 2, 1,
            // 0. An unmatched corner leaves j at -1, which gives 2, 1, 0 as well: the order for a
            // face whose first and third corners changed places.
            for (int s = 0; s < 3; ++s) {
                const int t = (j + 3 - s) % 3;
                CopySquare(dst, info.x, info.y, s, src, info.x, info.y, t, b, true);
            }
            to.ComputeStripUV(f);
        }
    }
}

// Recovers the mirror plane by comparing equal vertex numbers, so the copy must keep the source's
// vertex order. The vertex that moved farthest is used because rounding disturbs its direction
// least.
void CopyMirroredPaint(gomb::TScene& scene, const gomb::XSubToy& source, gomb::XSubToy& copy)
{
    const gomb::TMesh& a = source.mesh3D;
    const gomb::TMesh& m = copy.mesh3D;
    double best = 0;
    int chosen = -1;
    for (int v = 0; v < a.GetVNum() && v < m.GetVNum(); ++v) {
        const double d = (m.GetV(v).Pos() - a.GetV(v).Pos()).GetLength();
        if (d > best) {
            best = d;
            chosen = v;
        }
    }
    // With no vertex moved there is no direction to derive and best would be a zero divisor, so
    // the textures are duplicated without turning any square.
    if (chosen < 0 || best <= 0) {
        CopySubToyTextures(scene, source, copy);
        return;
    }
    // A vertex going from x = 2 to x = 8 gives best = 6, the normal (1, 0, 0) and a point on the
    // plane at x = 5.
    const Pnt3 p = a.GetV(chosen).Pos(), q = m.GetV(chosen).Pos();
    CopyMirroredPaint(scene, source, copy, (q - p) * (1.0 / best), (p + q) * 0.5);
}

// Must run before the mesh operation, which replaces the faces. Corners are stored by old face
// number, the number SrcFaceID gives for the new faces afterwards.
PaintBefore PaintOf(const gomb::TMesh& mesh)
{
    PaintBefore before;
    before.paint = mesh.GetTexPaint();
    before.corners.resize(unsigned(std::max(mesh.GetFNum(), 0)));
    for (int f = 0; f < mesh.GetFNum(); ++f)
        for (int c = 0; c < 3; ++c)
            before.corners[unsigned(f)][unsigned(c)] = mesh.GetV(mesh.GetF(f).p(c)).Pos();
    return before;
}

void TransferPaintToNewMesh(ToolDocument& doc, gomb::TMesh& mesh, const PaintBefore& before,
    std::uint32_t baseColorRef)
{
    const TexPaint& oldPaint = before.paint;
    const int c0 = doc.AddTexPaintColor(Packed(baseColorRef));
    StartAtlas(mesh, oldPaint, doc, c0);
    TexPaint& paint = mesh.GetTexPaint();
    std::vector<int> leaving;
    for (int i = 0; i < mesh.GetFNum(); ++i) {
        const int o = gomb::SrcFaceID(mesh.GetF(i));
        // Faces without a usable source keep what StartAtlas gave them; those with id -1 are
        // handled by PaintSeamFaces.
        if (o < 0 || o >= int(oldPaint.faceInfo.size()) || o >= int(before.corners.size()))
            continue;
        const FacePaintInfo& source = oldPaint.faceInfo[o];
        if (!source.painted) {
            KeepUnpaintedPlace(paint, i, source);
            continue;
        }
        const bool mirrored = mesh.GetF(i).GetSubMeshID() == 1;
        int r = ExactRotation(mesh, i, before.corners[unsigned(o)]);
        // A mirrored face lies across the plane from its source, so nearness says nothing about
        // its corners. The value 2 pairs corner 0 with 2 and leaves 1 in place.
        if (r < 0)
            r = mirrored ? 2 : ClosestRotation(mesh, i, before.corners[unsigned(o)]);
        TakeSourceSquares(doc.Scene(), mesh, i, oldPaint, o, r, mirrored, leaving);
    }
    if (paint.imageFaces.size() > 0)
        RemoveFirstOf(paint.imageFaces[0], leaving);
    PaintSeamFaces(doc, mesh);
}

// Works like TransferPaintToNewMesh, but here the sub-mesh id tells which of the two old parts a
// face came from, not whether it is mirrored. Squares from both are read at the merged paint's
// block width, so the two must share it.
void TransferMergedPaint(ToolDocument& doc, gomb::TMesh& merged, std::uint32_t baseColorRef, const PaintBefore& first,
    const PaintBefore& second)
{
    const int c0 = doc.AddTexPaintColor(Packed(baseColorRef));
    StartAtlas(merged, first.paint, doc, c0);
    TexPaint& paint = merged.GetTexPaint();
    std::vector<int> leaving;
    for (int i = 0; i < merged.GetFNum(); ++i) {
        const int o = gomb::SrcFaceID(merged.GetF(i));
        const int sub = merged.GetF(i).GetSubMeshID();
        if (o < 0 || (sub != 0 && sub != 1))
            continue;
        const PaintBefore& before = sub == 0 ? first : second;
        const TexPaint& old = before.paint;
        if (o >= int(old.faceInfo.size()) || o >= int(before.corners.size()))
            continue;
        const FacePaintInfo& source = old.faceInfo[o];
        if (!source.painted) {
            KeepUnpaintedPlace(paint, i, source);
            continue;
        }
        int r = ExactRotation(merged, i, before.corners[unsigned(o)]);
        if (r < 0)
            r = ClosestRotation(merged, i, before.corners[unsigned(o)]);
        TakeSourceSquares(doc.Scene(), merged, i, old, o, r, false, leaving);
    }
    if (paint.imageFaces.size() > 0)
        RemoveFirstOf(paint.imageFaces[0], leaving);
    // Comes last because it reads the finished strips of the faces that have a source.
    PaintSeamFaces(doc, merged);
}

// Works in two passes: the first draws along edges between a face with a source and a new one, the
// second dots the corners of new faces that merely touch such an edge at a vertex.
void PaintSeamFaces(ToolDocument& doc, gomb::TMesh& mesh)
{
    gomb::TScene& scene = doc.Scene();
    TexPaint& paint = mesh.GetTexPaint();
    const int b = paint.blockWidth;
    const int nf = mesh.GetFNum();
    if (b <= 0 || int(paint.faceInfo.size()) < nf)
        return;
    mesh.SetBoundaryFlag(0, 0, 0);
    gomb::cvector<bool> vertDone(unsigned(mesh.GetVNum()), false);
    gomb::cvector<bool> faceDone(unsigned(nf), false);
    // The palette colour each face shows before any seam work: a new face given
    // a strip here keeps its own colour, and later seams draw into the strip it
    // already has instead of giving it another.
    gomb::cvector<int> plain(unsigned(nf), 0);
    for (int f = 0; f < nf; ++f)
        plain[f] = paint.GetColorIdx(f);
    struct SeamVertex {
        int v;
        gomb::ColorI colour;
    };
    gomb::cvector<SeamVertex> seam;

    auto isNew = [&](int f) { return gomb::SrcFaceID(mesh.GetF(f)) == -1; };
    auto ensureStrip = [&](int f) {
        if (paint.faceInfo[f].painted)
            return;
        GiveOwnStrip(scene, paint, f);
        FillStrip(scene, paint, f, PaletteColour(doc, plain[f]));
    };
    auto edgeSlot = [&](int f, int e) {
        for (int k = 0; k < 3; ++k)
            if (mesh.GetF(f).GetEdgeRef(k) == e)
                return k;
        return -1;
    };

    for (int e = 0; e < mesh.GetENum(); ++e) {
        const gomb::TEdge& edge = mesh.GetE(e);
        if (edge.IsBoundary())
            continue;
        const int f0 = edge.GetFIdx(0), f1 = edge.GetFIdx(1);
        // Only an edge with exactly one new face is a seam.
        if (f0 < 0 || f1 < 0 || f0 >= nf || f1 >= nf || isNew(f0) == isNew(f1))
            continue;
        const int T = isNew(f0) ? f1 : f0;
        const int N = isNew(f0) ? f0 : f1;
        const int k = edgeSlot(T, e), kn = edgeSlot(N, e);
        if (k < 0 || kn < 0)
            continue;
        // Edge k runs from corner k to k + 1. In the strip it is column 0 of square k and row 0 of
        // square k1: with b = 4 and k = 2, column t.x + 8 and the row starting at t.x.
        const int k1 = (k + 1) % 3;
        const FacePaintInfo& t = paint.faceInfo[T];
        gomb::ColorI seamK(0, 0, 0, 255), seamK1(0, 0, 0, 255);
        bool done = false;
        if (!t.painted) {
            const int cT = paint.GetColorIdx(T);
            if (cT == plain[N]) {
                done = true;
            } else {
                ensureStrip(N);
                const FacePaintInfo& n = paint.faceInfo[N];
                gomb::Texture* nt = ImageOf(scene, paint, n.image);
                const gomb::ColorI c = PaletteColour(doc, cT);
                for (int i = 0; i < b; ++i) {
                    SetColour(nt, n.x + kn * b, n.y + i, c);
                    SetColour(nt, n.x + ((kn + 1) % 3) * b + i, n.y, c);
                }
                seamK = seamK1 = c;
            }
        } else {
            gomb::Texture* tt = ImageOf(scene, paint, t.image);
            const gomb::ColorI cN = PaletteColour(doc, plain[N]);
            const gomb::ColorI* first = Texel(tt, t.x + k * b, t.y);
            // If all texels along the seam already have the new face's plain colour, nothing would
            // show, and the face is spared a strip.
            bool same = first != nullptr && gomb::colour::SameTexelColour(*first, cN);
            for (int i = 0; i < b && same; ++i) {
                const gomb::ColorI* down = Texel(tt, t.x + k * b, t.y + i);
                const gomb::ColorI* right = Texel(tt, t.x + k1 * b + i, t.y);
                same = down && right && gomb::colour::SameTexelColour(*down, *first)
                    && gomb::colour::SameTexelColour(*right, *first);
            }
            if (same) {
                done = true;
            } else {
                ensureStrip(N);
                const FacePaintInfo& n = paint.faceInfo[N];
                gomb::Texture* nt = ImageOf(scene, paint, n.image);
                for (int i = 0; i < b; ++i) {
                    // Neighbours run along their shared edge in opposite directions, so N's corner
                    // kn is T's corner k1. Hence T's row fills N's column here, and T's column
                    // fills N's row below.
                    if (const gomb::ColorI* row = Texel(tt, t.x + k1 * b + i, t.y))
                        SetColour(nt, n.x + kn * b, n.y + i, *row);
                    if (const gomb::ColorI* col = Texel(tt, t.x + k * b, t.y + i))
                        SetColour(nt, n.x + ((kn + 1) % 3) * b + i, n.y, *col);
                }
                if (const gomb::ColorI* c = Texel(tt, t.x + k * b, t.y))
                    seamK = *c;
                if (const gomb::ColorI* c = Texel(tt, t.x + k1 * b, t.y))
                    seamK1 = *c;
            }
        }
        const int corners[2] = {mesh.GetF(T).p(k), mesh.GetF(T).p(k1)};
        const gomb::ColorI colours[2] = {seamK, seamK1};
        for (int a = 0; a < 2; ++a) {
            const int v = corners[a];
            if (v < 0 || v >= int(vertDone.size()) || vertDone[v])
                continue;
            // The first seam to reach a vertex decides it, even when its colours matched and
            // nothing is queued.
            vertDone[v] = true;
            if (!done)
                seam.push_back(SeamVertex{v, colours[a]});
        }
        faceDone[N] = true;
    }

    for (unsigned s = 0; s < seam.size(); ++s) {
        const int v = seam[int(s)].v;
        // Going through the palette gives an index that can be compared with plain, so faces
        // already showing this colour are skipped.
        const int c = PaletteIndexOf(doc, seam[int(s)].colour);
        const gomb::ColorI colour = PaletteColour(doc, c);
        const gomb::cvector<int>& around = mesh.GetV(v).AdjF();
        for (unsigned q = 0; q < around.size(); ++q) {
            const int F = around[int(q)];
            if (F < 0 || F >= nf || !isNew(F) || faceDone[F] || plain[F] == c)
                continue;
            int j = -1;
            for (int a = 0; a < 3; ++a)
                if (mesh.GetF(F).p(a) == v)
                    j = a;
            if (j < 0)
                continue;
            ensureStrip(F);
            const FacePaintInfo& info = paint.faceInfo[F];
            // Only the corner texel of square j is set. A face reached from two seam vertices
            // keeps both dots, since ensureStrip fills a strip only once.
            SetColour(ImageOf(scene, paint, info.image), info.x + j * b, info.y, colour);
        }
    }
}

} // namespace partpaint
