/*
 * Tests flood filling of painted triangles through TexPaintFillMesh. Painted builds a small mesh
 * plus a scene with two textures, a palette picture and a red image holding one strip of three
 * blocks per painted face. A test picks a seed, usually with SeedAt, runs the fill with a new and
 * an old palette index, then reads the result back texel by texel through Whole or Texel. The fill
 * changes both mesh and scene, so each test or case builds its own Painted.
 */
#include <gtest/gtest.h>

#include <functional>

#include "foundation/scene.h"
#include "foundation/texture.h"
#include "kernel/mesh/tmesh.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::ColorI;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TMesh;
using gomb::TScene;
using ::FacePaintInfo;
using ::FillFaceSeed;
using ::TexPaint;

namespace {

constexpr int kB = 16;

// Palette: 0 white, 1 red, 2 green, 5 red again (the unpainted faces' colour).
cvector<ColorI> Palette()
{
    // Eight entries, so index 99 used further down is out of range. Entries 1 and 5 must stay
    // equal in colour, since one test fills from unpainted faces showing 5 into painted ones
    // showing 1.
    cvector<ColorI> p(8, ColorI(255, 255, 255, 255));
    p[1] = ColorI(200, 0, 0, 255);
    p[2] = ColorI(0, 200, 0, 255);
    p[5] = ColorI(200, 0, 0, 255);
    return p;
}

// A flat 4 x 4 grid of 10 x 10 squares showing palette colour 5; the faces for
// which `paint(i, j)` holds (i, j the square) get strips in image 1, whose
// picture is all red (palette 1).
struct Painted {
    TScene scene;
    TMesh mesh;
    gomb::PixelImage* picture = nullptr;
    gomb::PixelImage palette;

    explicit Painted(const std::function<bool(int, int)>& paint)
    {
        gomb::TMeshBase base = meshfix::Grid(4);
        // Position and 2D position are scaled together, because SeedAt looks faces up by a 2D
        // point in these enlarged units.
        for (int v = 0; v < base.GetVNum(); ++v) {
            base.GetV(v).Pos() *= 10.0;
            base.GetV(v).Pos2d() *= 10.0;
        }
        mesh = TMesh(base);
        mesh.ComputeNormals();
        mesh.SetBoundaryFlag(0, 0, 0);
        mesh.InitTMeshTexPaint(512, kB, 5);
        // The palette texture has to be created first: the unpainted-face test reads it back as
        // texture 0. Its odd colour (1, 2, 3) appears in no palette entry, so a stray write shows
        // up.
        const unsigned pal = scene.CreateTexture();
        scene.GetTexture(pal)->GetImage().SetSize(512, 512);
        scene.GetTexture(pal)->GetImage().Fill(ColorI(1, 2, 3, 255));
        palette = scene.GetTexture(pal)->GetImage();
        const unsigned idx = scene.CreateTexture();
        // Points into the image owned by the scene, so it shows what the fill wrote. Copying a
        // Painted would copy this pointer and leave it aimed at the first object's scene.
        picture = &scene.GetTexture(idx)->GetImage();
        picture->SetSize(512, 512);
        picture->Fill(ColorI(200, 0, 0, 255));
        TexPaint& t = mesh.GetTexPaint();
        // This entry has to land at index 1, matching imageFaces[1]; a later test reaches the red
        // image's texture through imageTexIdx[1].
        t.imageTexIdx.push_back(static_cast<int>(idx));
        t.imageFaces.resize(2);
        t.imageFaces[1].clear();
        for (int f = 0; f < mesh.GetFNum(); ++f) {
            // Two triangles per square, numbered row by row: face 10 is in square 5, which is
            // column 1, row 1.
            const int square = f / 2;
            if (!paint(square % 4, square / 4))
                continue;
            t.TransDrawFacePos(f);
            t.faceInfo.Edit()[f].painted = true;
            t.imageFaces[1].push_back(f);
        }
    }

    // Coordinates are local to block k. The three blocks lie side by side, so k = 2, x = 5 is
    // column r.x + 37. Only meaningful for faces given a strip, as it reads the red image.
    ColorI Texel(int f, int k, int x, int y) const
    {
        const FacePaintInfo& r = mesh.GetTexPaint().faceInfo[f];
        return (*picture)(static_cast<unsigned>(r.x + k * kB + x), static_cast<unsigned>(r.y + y));
    }
    // Every texel of every block of face f has colour c.
    bool Whole(int f, const ColorI& c) const
    {
        for (int k = 0; k < 3; ++k)
            for (int y = 0; y < kB; ++y)
                for (int x = 0; x < kB; ++x) {
                    const ColorI t = Texel(f, k, x, y);
                    if (t.r != c.r || t.g != c.g || t.b != c.b)
                        return false;
                }
        return true;
    }
    void Recolour(int f, const ColorI& c)
    {
        for (int k = 0; k < 3; ++k)
            for (int y = 0; y < kB; ++y)
                for (int x = 0; x < kB; ++x) {
                    const FacePaintInfo& r = mesh.GetTexPaint().faceInfo[f];
                    (*picture)(static_cast<unsigned>(r.x + k * kB + x), static_cast<unsigned>(r.y + y)) = c;
                }
    }
    FillFaceSeed SeedAt(const Pnt3& p)
    {
        // The face must be found first, because GetFillSeed works out the seed texel for that
        // face.
        FillFaceSeed s;
        s.face = mesh.FindLoacatedFaceIn2D(p);
        s.seeds.push_back(mesh.GetFillSeed(s.face, p, s.blockIdx));
        return s;
    }
};

const ColorI kRed(200, 0, 0, 255);
const ColorI kGreen(0, 200, 0, 255);

} // namespace

TEST(RegionFill, FillsEveryBlockOfEveryConnectedFace)
{
    Painted p([](int, int) { return true; });
    cvector<ColorI> palette = Palette();
    FillFaceSeed seed = p.SeedAt(Pnt3(13, 12, 0));
    ASSERT_TRUE(p.mesh.TexPaintFillMesh(palette, seed, 2, 1, p.scene));
    EXPECT_EQ(p.mesh.GetTexPaint().fillColorIdx, 2);
    EXPECT_EQ(p.mesh.GetTexPaint().oldColorIdx, 1);
    // Strips are 48 texels wide, so ten fit in 512 columns and take up 480; column 500 is in no
    // strip and must stay red.
    for (int f = 0; f < p.mesh.GetFNum(); ++f)
        EXPECT_TRUE(p.Whole(f, kGreen)) << f;
    // Texels outside every strip keep their colour: the last 32 columns.
    EXPECT_EQ((*p.picture)(500, 3).r, 200);
}

TEST(RegionFill, StopsAtAColourOneStepAway)
{
    // Each wall differs from the red (200, 0, 0) by one in a single channel, so a match with any
    // tolerance, or one that skips a channel, would leak through.
    const struct {
        const char* name;
        ColorI wall;
    } cases[] = {{"red", ColorI(199, 0, 0, 255)}, {"green", ColorI(200, 1, 0, 255)}, {"blue", ColorI(200, 0, 1, 255)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Painted p([](int, int) { return true; });
        // Column 2 of squares is a wall that column 3 touches nowhere else.
        for (int f = 0; f < p.mesh.GetFNum(); ++f)
            if ((f / 2) % 4 == 2)
                p.Recolour(f, c.wall);
        cvector<ColorI> palette = Palette();
        // The seed lies left of the wall. Columns 0 and 1 turn green, the wall keeps its near-red,
        // and column 3 stays red although its colour matches, because the fill can't reach it.
        FillFaceSeed seed = p.SeedAt(Pnt3(3, 35, 0));
        p.mesh.TexPaintFillMesh(palette, seed, 2, 1, p.scene);
        for (int f = 0; f < p.mesh.GetFNum(); ++f) {
            const int column = (f / 2) % 4;
            const ColorI want = column < 2 ? kGreen : (column == 2 ? c.wall : kRed);
            EXPECT_TRUE(p.Whole(f, want)) << f;
        }
    }
}

TEST(RegionFill, InsideOneBlockTheFillFollowsTheColour)
{
    Painted p([](int, int) { return true; });
    const int f = 10;
    // A white ring around texel (8, 8) of block 0 keeps the fill inside it.
    for (int y = 5; y <= 11; ++y)
        for (int x = 5; x <= 11; ++x)
            if (x == 5 || x == 11 || y == 5 || y == 11) {
                const FacePaintInfo& r = p.mesh.GetTexPaint().faceInfo[f];
                (*p.picture)(static_cast<unsigned>(r.x + x), static_cast<unsigned>(r.y + y)) = ColorI(255, 255, 255, 255);
            }
    cvector<ColorI> palette = Palette();
    // The seed is set by hand in block coordinates, since the test needs an exact texel inside the
    // ring.
    FillFaceSeed seed;
    seed.face = f;
    seed.blockIdx = 0;
    seed.seeds.push_back(CPoint(8, 8));
    p.mesh.TexPaintFillMesh(palette, seed, 2, 1, p.scene);
    int green = 0;
    for (int y = 0; y < kB; ++y)
        for (int x = 0; x < kB; ++x)
            green += p.Texel(f, 0, x, y).g == 200 ? 1 : 0;
    // The ring occupies 5 and 11 on both axes, leaving 6 to 10 inside: 5 x 5 = 25 texels. Fewer
    // means the fill stopped early, more means it crossed the ring.
    EXPECT_EQ(green, 25);
    // Face 11 is the other triangle of the same square, so it would be an early victim of a leak.
    EXPECT_TRUE(p.Whole(11, kRed));
}

TEST(RegionFill, UnpaintedFacesAreRecolouredAsAWholeAndTheFillGoesOnIntoPaintedOnes)
{
    // Only column 3 is painted; the rest shows palette colour 5 (red as well).
    Painted p([](int i, int) { return i == 3; });
    cvector<ColorI> palette = Palette();
    FillFaceSeed seed = p.SeedAt(Pnt3(5, 5, 0));
    ASSERT_FALSE(p.mesh.GetTexPaint().faceInfo[seed.face].painted);
    // The old index is 5 here, not 1, as the seed face is unpainted. Painted faces hold the same
    // red as texels, so the fill has to carry on by colour rather than by index.
    p.mesh.TexPaintFillMesh(palette, seed, 2, 5, p.scene);
    for (int f = 0; f < p.mesh.GetFNum(); ++f) {
        const FacePaintInfo& r = p.mesh.GetTexPaint().faceInfo[f];
        if ((f / 2) % 4 == 3) {
            EXPECT_TRUE(r.painted);
            EXPECT_TRUE(p.Whole(f, kGreen)) << f; // reached through the shared corners
        } else {
            EXPECT_FALSE(r.painted);
            EXPECT_EQ(r.image, 0);
            EXPECT_EQ(p.mesh.GetTexPaint().GetColorIdx(f), 2) << f;
            // An unpainted face takes its texture coordinates from the palette strip of its colour
            // index. Index 2 starts at column 2 * 48 = 96, and the half addresses the texel's
            // centre: 96.5 / 512.
            EXPECT_DOUBLE_EQ(p.mesh.GetTexPaint().FaceStripUV(f).uv[0][0][0], (2 * 3 * kB + 0.5) / 512);
        }
    }
    // The palette picture is never written.
    const gomb::PixelImage& pal = p.scene.GetTexture(0)->GetImage();
    // Samples every seventh row and column, which keeps the check quick; ASSERT ends it at the
    // first mismatch.
    for (unsigned y = 0; y < 512; y += 7)
        for (unsigned x = 0; x < 512; x += 7)
            ASSERT_EQ(pal(x, y).r, 1);
}

// Each call must return true yet change nothing. The inputs are a face number beyond the 32 in the
// mesh, an old colour index beyond the palette, a seed texel outside its 16 x 16 block, and an
// image whose texture index isn't in the scene.
TEST(RegionFill, HostileSeedsAndIndicesDoNothing)
{
    Painted p([](int, int) { return true; });
    cvector<ColorI> palette = Palette();
    FillFaceSeed bad;
    bad.face = 1000;
    EXPECT_TRUE(p.mesh.TexPaintFillMesh(palette, bad, 2, 1, p.scene));
    FillFaceSeed seed = p.SeedAt(Pnt3(13, 12, 0));
    EXPECT_TRUE(p.mesh.TexPaintFillMesh(palette, seed, 2, 99, p.scene));
    seed.seeds[0] = CPoint(40, -3);
    EXPECT_TRUE(p.mesh.TexPaintFillMesh(palette, seed, 2, 1, p.scene));
    // An image without its texture is passed over.
    p.mesh.GetTexPaint().imageTexIdx[1] = 77;
    // The seed is taken afresh because its texel was overwritten above; otherwise the bad texel,
    // not the absent texture, could be what stops the fill.
    seed = p.SeedAt(Pnt3(13, 12, 0));
    EXPECT_TRUE(p.mesh.TexPaintFillMesh(palette, seed, 2, 1, p.scene));
    // One check at the end covers all four calls, since a write by any of them would leave green
    // behind.
    for (int f = 0; f < p.mesh.GetFNum(); ++f)
        EXPECT_TRUE(p.Whole(f, kRed)) << f;
}
