// The texel work of the painting tools without a window: colour packings, the
// images a stamp opens, what a stamp writes (and where it must not) and the
// record it leaves of where, reading a face's texel, and when a fill takes over
// a part's base colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "app/model/palette_swatches.h"
#include "app/tools/paint/paint_texels.h"
#include "foundation/scene.h"
#include "foundation/texture.h"
#include "kernel/mesh/tmesh.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::Pnt3;

namespace {

bool SameBgr(const gomb::ColorI& a, const gomb::ColorI& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// A mesh of two triangles with an atlas whose faces all show palette colour c.
gomb::TMesh TwoFaces(int c)
{
    gomb::TMesh m(meshfix::Make({Pnt3(0, 0, 0), Pnt3(1, 0, 0), Pnt3(1, 1, 0), Pnt3(0, 1, 0)}, {{0, 1, 2}, {0, 2, 3}}));
    m.InitTMeshTexPaint(512, 16, c);
    return m;
}

} // namespace

TEST(PaintTexels, ColoursMoveBetweenTheirThreePackings)
{
    struct Case {
        uint32_t colorRef;
        uint32_t packed;
    };
    for (const Case& c : {Case{0x000000FF, 0xFFFF0000}, Case{0x0000FF00, 0xFF00FF00}, Case{0x00FF0000, 0xFF0000FF},
             Case{0x00123456, 0xFF563412}}) {
        SCOPED_TRACE(c.colorRef);
        EXPECT_EQ(painttexels::PackedFromColorRef(c.colorRef), c.packed);
        const gomb::ColorI texel = painttexels::FromColorRef(c.colorRef);
        EXPECT_EQ(texel.a, 255);
        EXPECT_EQ(painttexels::ToColorRef(texel), c.colorRef);
        gomb::cvector<int> palette;
        palette.push_back(int(c.packed));
        EXPECT_TRUE(SameBgr(painttexels::PaletteColour(palette, 0), texel));
    }
    gomb::cvector<int> palette;
    EXPECT_TRUE(SameBgr(painttexels::PaletteColour(palette, 3), gomb::ColorI(0, 0, 0, 255)));
}

TEST(PaintTexels, AStampFillsNewStripsWithTheirFormerColourAndSetsOnlyMaskedTexels)
{
    gomb::TScene scene;
    scene.GetTexture(scene.CreateTexture())->Reload(false);
    const gomb::ColorI paletteTexel = scene.GetTexture(0)->GetImage()(0, 0);
    gomb::cvector<int> palette;
    palette.push_back(int(0xFF102030));
    palette.push_back(int(0xFF405060));
    gomb::TMesh mesh = TwoFaces(1);
    TexPaint& paint = mesh.GetTexPaint();
    paint.TransDrawFacePos(0);
    paint.faceInfo.Edit()[0].painted = true;
    ASSERT_EQ(paint.nImage, 2);

    gomb::cvector<ColorFace> given;
    ColorFace cf;
    cf.face = 0;
    cf.colorIdx = 1;
    given.push_back(cf);
    ColorFace stray;
    stray.face = 7; // no such face: skipped
    given.push_back(stray);
    gomb::cvector<DrawFace> drawn;
    DrawFace d;
    d.face = 0;
    const int b = paint.blockWidth;
    for (int k = 0; k < 3; ++k)
        d.block[k].mask.resize(unsigned(b * b), false);
    d.block[1].mask[3 * b + 5] = true; // texel (5, 3) of block 1
    d.block[2].mask[0] = true;
    drawn.push_back(d);
    DrawFace other;
    other.face = 1; // on the palette image: never written
    for (int k = 0; k < 3; ++k)
        other.block[k].mask.resize(unsigned(b * b), true);
    drawn.push_back(other);

    const gomb::ColorI brush(200, 100, 50, 255);
    EXPECT_TRUE(painttexels::WriteStamp(mesh, scene, palette, given, drawn, brush));
    ASSERT_EQ(paint.imageTexIdx.size(), 2u);
    EXPECT_EQ(scene.GetTextureCount(), 2u);
    ASSERT_EQ(paint.imageFaces.size(), 2u);
    EXPECT_EQ(paint.imageFaces[0].size(), 1u);
    EXPECT_EQ(paint.imageFaces[0][0], 1);
    ASSERT_EQ(paint.imageFaces[1].size(), 1u);
    EXPECT_EQ(paint.imageFaces[1][0], 0);

    const gomb::ColorI former = painttexels::PaletteColour(palette, 1);
    int brushed = 0;
    for (int y = 0; y < b; ++y)
        for (int x = 0; x < 3 * b; ++x) {
            gomb::ColorI t;
            ASSERT_TRUE(painttexels::ReadFaceTexel(mesh, scene, 0, x / b, CPoint(x % b, y), t));
            const bool masked = (x == b + 5 && y == 3) || (x == 2 * b && y == 0);
            EXPECT_TRUE(SameBgr(t, masked ? brush : former)) << x << " " << y;
            brushed += masked ? 1 : 0;
        }
    EXPECT_EQ(brushed, 2);
    // The palette image is not the mesh's to write.
    for (int y = 0; y < b; ++y)
        for (int x = 0; x < 3 * b; ++x)
            EXPECT_TRUE(SameBgr(scene.GetTexture(0)->GetImage()(unsigned(paint.faceInfo[1].x + x),
                                    unsigned(paint.faceInfo[1].y + y)),
                paletteTexel));

    // Nothing reported, nothing changed.
    EXPECT_FALSE(painttexels::WriteStamp(mesh, scene, palette, gomb::cvector<ColorFace>(), gomb::cvector<DrawFace>(),
        brush));
    gomb::ColorI none(1, 2, 3, 4);
    EXPECT_FALSE(painttexels::ReadFaceTexel(mesh, scene, 5, 0, CPoint(0, 0), none));
    EXPECT_FALSE(painttexels::ReadFaceTexel(mesh, scene, 0, 3, CPoint(0, 0), none));
    EXPECT_EQ(none.r, 1);
}

TEST(PaintTexels, AFillTakesOverTheBaseColourOnlyWithMoreFaces)
{
    // Palette faces in colours filled (1) and base (2), and one own strip that
    // never counts.
    struct Case {
        const char* name;
        int filled, base, other;
        bool takes;
    };
    const Case cases[] = {
        {"majority", 5, 2, 1, true},
        {"minority", 2, 5, 1, false},
        {"tie keeps the base", 3, 3, 0, false},
        {"none on palette strips", 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<meshfix::Tri> tris;
        std::vector<Pnt3> pts;
        const int n = c.filled + c.base + c.other + 1;
        for (int i = 0; i < n; ++i) {
            pts.push_back(Pnt3(i, 0, 0));
            pts.push_back(Pnt3(i + 1, 0, 0));
            pts.push_back(Pnt3(i, 1, 0));
            tris.push_back({3 * i, 3 * i + 1, 3 * i + 2});
        }
        gomb::TMesh mesh(meshfix::Make(pts, tris));
        mesh.InitTMeshTexPaint(512, 16, 0);
        TexPaint& paint = mesh.GetTexPaint();
        const int perRow = paint.StripsPerRow();
        auto colour = [&](int f, int idx) {
            paint.faceInfo.Edit()[f].x = (idx % perRow) * 48;
            paint.faceInfo.Edit()[f].y = (idx / perRow) * 16;
        };
        int f = 0;
        for (int i = 0; i < c.filled; ++i)
            colour(f++, 1);
        for (int i = 0; i < c.base; ++i)
            colour(f++, 2);
        for (int i = 0; i < c.other; ++i)
            colour(f++, 3);
        // The last face has a strip of its own, placed where colour 1 would be.
        colour(f, 1);
        paint.faceInfo.Edit()[f].painted = true;
        paint.imageFaces[0].pop_back();
        if (c.filled + c.base + c.other == 0)
            paint.imageFaces[0].clear();
        EXPECT_EQ(painttexels::FillOutnumbersBase(mesh, 1, 2), c.takes);
    }
}

TEST(PaintTexels, FacesGivenStripsLeaveThePaletteListWhichKeepsTheOrderOfTheRest)
{
    // A fan of eight faces, all on the palette image.
    std::vector<Pnt3> corners = {Pnt3(0, 0, 0)};
    std::vector<meshfix::Tri> fan;
    for (int i = 0; i < 9; ++i)
        corners.push_back(Pnt3(std::cos(i * 0.3), std::sin(i * 0.3), 0));
    for (int i = 0; i < 8; ++i)
        fan.push_back({0, i + 1, i + 2});
    struct Case {
        std::vector<int> faces; // given strips, in the stamp's order
    };
    for (const Case& c : {Case{{5}}, Case{{6, 1, 3}}, Case{{7, 0, 2, 4, 6, 1, 3, 5}}, Case{{2, 2, 4}}}) {
        SCOPED_TRACE(testing::PrintToString(c.faces));
        gomb::TScene scene;
        scene.GetTexture(scene.CreateTexture())->Reload(false);
        gomb::cvector<int> palette;
        palette.push_back(int(0xFF102030));
        gomb::TMesh mesh(meshfix::Make(corners, fan));
        mesh.InitTMeshTexPaint(512, 16, 0);
        TexPaint& paint = mesh.GetTexPaint();
        ASSERT_GE(paint.imageFaces.size(), 1u);
        std::vector<int> expected(paint.imageFaces[0].begin(), paint.imageFaces[0].end());
        ASSERT_EQ(expected.size(), 8u);
        gomb::cvector<ColorFace> given;
        for (int f : c.faces) {
            if (!paint.faceInfo[f].painted)
                paint.TransDrawFacePos(f);
            paint.faceInfo.Edit()[f].painted = true;
            ColorFace cf;
            cf.face = f;
            given.push_back(cf);
            const auto at = std::find(expected.begin(), expected.end(), f);
            if (at != expected.end())
                expected.erase(at);
        }
        EXPECT_TRUE(painttexels::WriteStamp(mesh, scene, palette, given, gomb::cvector<DrawFace>(),
            gomb::ColorI(1, 2, 3, 255)));
        EXPECT_EQ(std::vector<int>(paint.imageFaces[0].begin(), paint.imageFaces[0].end()), expected);
        ASSERT_GE(paint.imageFaces.size(), 2u);
        EXPECT_EQ(std::vector<int>(paint.imageFaces[1].begin(), paint.imageFaces[1].end()), c.faces);
    }
}

// The 3D view sends again only the tiles a picture's record names as written
// since the version it last sent; a texel changed outside them would stay
// wrong on screen. Random dabs of new and known colours, some on faces still
// on palette strips, some again on painted ones, with the view's marks taken
// now and then: every texel that differs from a marked copy lies in a tile
// the record names, for the pictures the stamps write and for the palette
// picture new colours are added to, pictures opened during the dabs included
// (they are compared with the blank picture they started as).
TEST(PaintTexels, TheRecordOfWhatStampsWroteCoversEveryTexelTheyChanged)
{
    // Strips 39 texels wide, thirteen a row: their ends fall all over a tile,
    // on its first column too, and so do the blocks' last rows.
    constexpr int kB = 13;
    constexpr int kTile = gomb::PixelWrites::kTile;
    gomb::TScene scene;
    scene.GetTexture(scene.CreateTexture())->Reload(false);
    gomb::cvector<int> swatches;
    palette::AddColor(swatches, 0xFF808080u, *scene.GetTexture(0), 512, kB);
    gomb::TMeshBase base = meshfix::Grid(12);
    for (int v = 0; v < base.GetVNum(); ++v) {
        base.GetV(v).Pos() *= 10.0;
        base.GetV(v).Pos2d() *= 10.0;
    }
    gomb::TMesh mesh(base);
    mesh.ComputeNormals();
    mesh.SetBoundaryFlag(0, 0, 0);
    mesh.InitTMeshTexPaint(512, kB, 0);

    struct Marked {
        gomb::PixelImage copy; // the pixels as the mark saw them
        uint64_t version = 0;
    };
    std::vector<Marked> marks; // by scene texture
    auto markAll = [&] {
        for (unsigned t = 0; t < scene.GetTextureCount(); ++t) {
            const gomb::PixelImage& image = static_cast<const gomb::Texture*>(scene.GetTexture(t))->GetImage();
            if (marks.size() <= t)
                marks.emplace_back();
            marks[t].copy = image;
            marks[t].version = image.MarkVersion();
        }
    };
    markAll();

    std::mt19937 rng(7501);
    std::uniform_real_distribution<double> along(0.5, 119.5), radius(0.3, 6.0), step(-8.0, 8.0);
    std::uniform_int_distribution<int> points(1, 4), colours(0, 11), markEvery(1, 4);
    int changedTexels = 0;
    int untilMark = markEvery(rng);
    for (int dab = 0; dab < 80; ++dab) {
        SCOPED_TRACE(dab);
        gomb::FreehandLine& line = mesh.GetTexPaint().brushLine;
        line.Clear();
        Pnt3 p(along(rng), along(rng), 0);
        for (int i = points(rng); i > 0; --i) {
            const int face = mesh.FindLoacatedFaceIn2D(p);
            if (face < 0)
                break;
            line.SurfacePts.push_back(p);
            line.FaceIdx.push_back(face);
            line.EdgeIdx.push_back(-1);
            line.BaryCoords.push_back(Pnt3());
            p = Pnt3(std::clamp(p.x + step(rng), 0.5, 119.5), std::clamp(p.y + step(rng), 0.5, 119.5), 0);
        }
        mesh.GetTexPaint().brushRadius = radius(rng);
        // Twelve colours in turn: the first dabs of each add a swatch.
        const uint32_t colour = 0xFF000000u | uint32_t(colours(rng)) * 0x151515u;
        palette::AddColor(swatches, colour, *scene.GetTexture(0), 512, kB);
        gomb::cvector<ColorFace> given;
        gomb::cvector<DrawFace> drawn;
        if (mesh.TexPaintDrawMesh(given, drawn))
            painttexels::WriteStamp(mesh, scene, swatches, given, drawn,
                painttexels::FromColorRef(colour & 0xFFFFFFu));

        for (unsigned t = 0; t < scene.GetTextureCount(); ++t) {
            const gomb::PixelImage& image = static_cast<const gomb::Texture*>(scene.GetTexture(t))->GetImage();
            // A picture opened since the last mark started as the blank one.
            const bool opened = t >= marks.size();
            const gomb::PixelImage& before = opened ? gomb::Texture::Blank() : marks[t].copy;
            const uint64_t since = opened ? gomb::Texture::Blank().Version() : marks[t].version;
            const gomb::PixelWrites::Tiles* tiles = image.WrittenSince(since);
            ASSERT_NE(tiles, nullptr) << "picture " << t;
            ASSERT_EQ(image.Width(), before.Width());
            ASSERT_EQ(image.Height(), before.Height());
            const int w = int(image.Width()), h = int(image.Height()), cols = (w + kTile - 1) / kTile;
            int outside = 0;
            const uint32_t* now = reinterpret_cast<const uint32_t*>(image.GetBuffer());
            const uint32_t* was = reinterpret_cast<const uint32_t*>(before.GetBuffer());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    if (now[size_t(y) * w + x] == was[size_t(y) * w + x])
                        continue;
                    ++changedTexels;
                    if (!gomb::PixelWrites::Has(*tiles, (y / kTile) * cols + x / kTile))
                        ++outside;
                }
            EXPECT_EQ(outside, 0) << "picture " << t;
        }
        if (--untilMark == 0) {
            markAll();
            untilMark = markEvery(rng);
        }
    }
    EXPECT_GT(changedTexels, 5000);
    EXPECT_EQ(scene.GetTextureCount(), 2u);
}
