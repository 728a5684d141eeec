#pragma once
// Paint set up and read back by the paint tests: faces given strips of their
// own with a pattern that tells every texel apart, and the check that a face
// shows, at every corner of every block, the texel the face it came from shows
// at the same (or mirrored) point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/model/draw_doc.h"
#include "app/model/part_tex_paint.h"
#include "app/tools/paint/paint_texels.h"
#include "foundation/texture.h"
#include "kernel/mesh/texpaint.h"
#include "kernel/mesh/tmesh.h"
#include "kernel/shape/xtoymodel.h"

namespace paintfix {

using gomb::Pnt3;

// Appends a part of the mesh (normals computed), with a fresh id and name,
// painted plain in its colour; returns its index.
inline int AddPlainPart(CDrawDoc& doc, gomb::TMeshBase mesh, uint32_t colour)
{
    mesh.ComputeNormals(true, true);
    gomb::XSubToy part;
    part.mesh3D = gomb::TMesh(mesh);
    part.id = doc.m_nextToyId++;
    part.name = "Part" + std::to_string(part.id);
    part.color = colour;
    doc.m_model.subToys.push_back(part);
    const int index = doc.m_model.size() - 1;
    InitSubToyTexPaint(doc, index, colour);
    return index;
}

// The share (0 to 1) of mesh's faces whose paint a remaking command has laid
// again so far: 0 until the mesh is no longer the one of facesBefore faces and
// its new atlas is started, whose faces are given strips as they are laid.
inline double ShareOfFacesLaid(const gomb::TMesh& mesh, int facesBefore)
{
    const TexPaint& paint = mesh.GetTexPaint();
    if (mesh.GetFNum() == facesBefore || int(paint.faceInfo.size()) != mesh.GetFNum() || mesh.GetFNum() == 0)
        return 0;
    double laid = 0;
    for (int f = 0; f < mesh.GetFNum(); ++f)
        laid += paint.faceInfo[f].painted ? 1 : 0;
    return laid / mesh.GetFNum();
}

// The pattern colour of texel (column, row) of face f's strip: no two texels of
// one face, and no two faces below 2000, share it.
inline gomb::ColorI Pattern(int f, int column, int row)
{
    return gomb::ColorI((unsigned char)(column * 5 + 1), (unsigned char)(row * 16 + f % 16),
        (unsigned char)(100 + (f / 16) % 125), 255);
}

// Gives face f of mesh a strip of its own (in the document's scene) and writes
// the pattern into it.
inline void PaintPattern(CDrawDoc& doc, gomb::TMesh& mesh, int f)
{
    TexPaint& paint = mesh.GetTexPaint();
    ColorFace cf;
    cf.face = f;
    cf.colorIdx = paint.GetColorIdx(f);
    paint.TransDrawFacePos(f);
    paint.faceInfo.Edit()[f].painted = true;
    gomb::cvector<ColorFace> given;
    given.push_back(cf);
    painttexels::WriteStamp(mesh, doc.m_scene, doc.m_palette, given, gomb::cvector<DrawFace>(),
        gomb::ColorI(0, 0, 0, 255));
    const FacePaintInfo& info = paint.faceInfo[f];
    gomb::Texture* t = painttexels::ImageTexture(mesh, doc.m_scene, info.image);
    for (int r = 0; r < paint.blockWidth; ++r)
        for (int c = 0; c < 3 * paint.blockWidth; ++c)
            t->GetImage()(unsigned(info.x + c), unsigned(info.y + r)) = Pattern(f, c, r);
}

// Puts face f on the palette strip of colour index c (a plain recolour).
inline void PlainColour(gomb::TMesh& mesh, int f, int c)
{
    TexPaint& paint = mesh.GetTexPaint();
    FacePaintInfo& info = paint.faceInfo.Edit()[f];
    const int perRow = paint.StripsPerRow();
    info.x = (c % perRow) * 3 * paint.blockWidth;
    info.y = (c / perRow) * paint.blockWidth;
    paint.ComputeStripUV(f);
}

// Point q of block k of face f, in the order of the strip's texture
// coordinates: corner k, midpoint towards the next corner, centroid, midpoint
// from the previous corner.
inline Pnt3 BlockPoint(const gomb::TMeshBase& m, int f, int k, int q)
{
    auto V = [&](int c) { return m.GetV(m.GetF(f).p((c + 3) % 3)).Pos(); };
    switch (q) {
    case 0: return V(k);
    case 1: return (V(k) + V(k + 1)) * 0.5;
    case 2: return (V(0) + V(1) + V(2)) * (1.0 / 3.0);
    default: return (V(k - 1) + V(k)) * 0.5;
    }
}

// The texel under the texture coordinates of point q of block k of face f.
inline gomb::ColorI TexelUnder(gomb::TScene& scene, const gomb::TMesh& mesh, const TexPaint& paint, int f, int k,
    int q)
{
    const FacePaintInfo& info = paint.faceInfo[f];
    gomb::Texture* t = scene.GetTexture(unsigned(paint.imageTexIdx[info.image]));
    const StripUV strip = paint.FaceStripUV(f);
    const int x = int(strip.uv[k][q][0] * paint.texWidth);
    const int y = int(strip.uv[k][q][1] * paint.texWidth);
    (void)mesh;
    return t->GetImage()(unsigned(x), unsigned(y));
}

// Empty when each face of the atlas is listed once, in the face list of the
// image its own strip lies in, or in list 0 (the palette's) when it has none,
// each list in face order; else what is wrong first.
inline std::string FaceListFault(const TexPaint& paint)
{
    const int faces = int(paint.faceInfo.size());
    std::vector<std::vector<int>> expected(paint.imageFaces.size());
    for (int f = 0; f < faces; ++f) {
        const int image = paint.faceInfo[f].painted ? paint.faceInfo[f].image : 0;
        if (image < 0 || image >= int(expected.size()))
            return "face " + std::to_string(f) + " names image " + std::to_string(image) + " with no list";
        expected[unsigned(image)].push_back(f);
    }
    for (unsigned i = 0; i < expected.size(); ++i) {
        std::vector<int> listed(paint.imageFaces[int(i)].begin(), paint.imageFaces[int(i)].end());
        std::sort(listed.begin(), listed.end());
        if (listed != expected[i])
            return "list " + std::to_string(i) + " holds " + std::to_string(listed.size()) + " faces where "
                + std::to_string(expected[i].size());
    }
    return std::string();
}

inline bool Same(const gomb::ColorI& a, const gomb::ColorI& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Whether face i of `now` shows, at every point of every block, what face o of
// `before` showed at map(point). False also when the points do not match up
// (the face moved).
inline bool ShowsSourcePaint(gomb::TScene& scene, const gomb::TMesh& now, int i, const gomb::TMesh& before,
    const TexPaint& beforePaint, int o, const std::function<Pnt3(const Pnt3&)>& map, double eps = 1e-9)
{
    for (int k = 0; k < 3; ++k) {
        int k2 = -1;
        for (int j = 0; j < 3; ++j)
            if ((BlockPoint(before, o, j, 0) - map(BlockPoint(now, i, k, 0))).GetLength() < eps)
                k2 = j;
        if (k2 < 0)
            return false;
        for (int q = 0; q < 4; ++q) {
            const Pnt3 at = map(BlockPoint(now, i, k, q));
            int q2 = -1;
            for (int j = 0; j < 4; ++j)
                if ((BlockPoint(before, o, k2, j) - at).GetLength() < eps)
                    q2 = j;
            if (q2 < 0)
                return false;
            if (!Same(TexelUnder(scene, now, now.GetTexPaint(), i, k, q),
                    TexelUnder(scene, before, beforePaint, o, k2, q2)))
                return false;
        }
    }
    return true;
}

} // namespace paintfix
