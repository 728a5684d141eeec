// Writing a placed picture into a mesh's paint from a divided region: faces
// inside take the picture everywhere, crossed faces where their inside triangles
// cover, faces outside stay as they were, and palette faces keep their colour
// where the picture does not reach; a fill over the pasted picture then walks
// every block it wrote and stops at any other colour.
#include <gtest/gtest.h>

#include <cmath>

#include "app/tools/picture/picture_map_logic.h"
#include "app/tools/picture/picture_paste.h"
#include "foundation/scene.h"
#include "foundation/texture.h"
#include "kernel/editing/trim_records.h"
#include "kernel/mesh/tmesh.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::ColorI;
using gomb::Pnt2;
using gomb::Pnt3;

namespace {

constexpr int kB = 16;
constexpr int kPaletteIdx = 2;
constexpr int kPaletteColour = 0xFF204060; // red 0x20, green 0x40, blue 0x60

// A flat 4 x 4 grid of 10 x 10 squares (x and y 0..40) showing palette colour 2;
// the picture is 8 x 8 pixels, pixel (c, r) red 30c, green 30r, blue 200. The
// picture covers the grid: u = x / 40, v = 1 - y / 40.
struct PasteScene {
    gomb::TScene scene;
    gomb::TMesh mesh;
    gomb::cvector<int> palette;
    gomb::PixelImage picture{8, 8};
    picturepaste::Region region;

    PasteScene()
    {
        gomb::TMeshBase base = meshfix::Grid(4);
        for (int v = 0; v < base.GetVNum(); ++v)
            base.GetV(v).Pos() *= 10.0;
        mesh = gomb::TMesh(base);
        mesh.ComputeNormals();
        const unsigned swatches = scene.CreateTexture();
        scene.GetTexture(swatches)->Reload(false);
        mesh.InitTMeshTexPaint(512, kB, kPaletteIdx);
        palette = gomb::cvector<int>(4, int(0xFFFFFFFF));
        palette[kPaletteIdx] = kPaletteColour;
        for (unsigned r = 0; r < 8; ++r)
            for (unsigned c = 0; c < 8; ++c)
                picture(c, r) = ColorI((unsigned char)(30 * c), (unsigned char)(30 * r), 200, 255);

        // Squares (i, j) with i < 2 inside, i == 2 crossed, the rest outside.
        for (int f = 0; f < mesh.GetFNum(); ++f) {
            const int i = (f / 2) % 4;
            region.faceFlags.push_back(i < 2 ? 1 : (i == 2 ? 0 : -1));
        }
        for (int v = 0; v < mesh.GetVNum(); ++v) {
            const Pnt3 p = mesh.GetV(v).Pos();
            region.points.push_back(p);
            region.pointFlags.push_back(p.x <= 30 ? 1 : -1);
        }
        // The crossed faces' inside parts: the corner-0 triangle of each, cut at
        // the midpoints of its two edges from corner 0.
        for (int f = 0; f < mesh.GetFNum(); ++f) {
            if (region.faceFlags[f] != 0)
                continue;
            const gomb::TFace& face = mesh.GetF(f);
            const Pnt3 c0 = mesh.GetV(face.p(0)).Pos();
            const Pnt3 c1 = mesh.GetV(face.p(1)).Pos();
            const Pnt3 c2 = mesh.GetV(face.p(2)).Pos();
            const int first = int(region.points.size());
            region.points.push_back((c0 + c1) * 0.5);
            region.points.push_back((c0 + c2) * 0.5);
            region.pointFlags.push_back(1);
            region.pointFlags.push_back(1);
            gomb::_NewFace nf;
            nf.FaceId = f;
            nf.PointIds[0] = face.p(0);
            nf.PointIds[1] = first;
            nf.PointIds[2] = first + 1;
            region.newFaces.push_back(nf);
        }
        for (int i = 0; i < int(region.points.size()); ++i) {
            const Pnt3& p = region.points[i];
            region.uv.push_back(region.pointFlags[i] == -1 ? Pnt2() : Pnt2(p.x / 40, 1 - p.y / 40));
        }
    }

    int FaceOf(int i, int j, int half) const { return 2 * (j * 4 + i) + half; }
    ColorI& Texel(int f, int k, int c, int r)
    {
        const FacePaintInfo& info = mesh.GetTexPaint().faceInfo[f];
        const TexPaint& paint = mesh.GetTexPaint();
        gomb::PixelImage& img = scene.GetTexture(unsigned(paint.imageTexIdx[info.image]))->GetImage();
        return img(unsigned(info.x + k * kB + c), unsigned(info.y + r));
    }
    // The picture pixel at the model point's picture coordinates.
    ColorI PictureAt(const Pnt3& p) const
    {
        uint32_t pixel = 0;
        EXPECT_TRUE(picturemap::PicturePixel(picture, Pnt2(p.x / 40, 1 - p.y / 40), pixel));
        return ColorI((unsigned long)pixel);
    }
    Pnt3 Corner(int f, int k) const { return mesh.GetV(mesh.GetF(f).p(k)).Pos(); }
};

bool Same(const ColorI& a, const ColorI& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool InList(const gomb::cvector<int>& list, int v)
{
    for (int i = 0; i < int(list.size()); ++i)
        if (list[i] == v)
            return true;
    return false;
}

} // namespace

TEST(PicturePaste, InsideCrossedAndOutsideFaces)
{
    PasteScene s;
    ASSERT_TRUE(picturepaste::PastePicture(s.mesh, s.scene, s.palette, s.picture, s.region));
    const TexPaint& paint = s.mesh.GetTexPaint();
    ASSERT_GE(paint.nImage, 2);
    ASSERT_EQ(int(paint.imageTexIdx.size()), paint.nImage) << "every paint image has its texture";
    ASSERT_EQ(int(paint.imageFaces.size()), paint.nImage);
    for (int i = 1; i < paint.nImage; ++i) {
        const gomb::Texture* t = s.scene.GetTexture(unsigned(paint.imageTexIdx[i]));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->GetImage().Width(), 512u);
    }

    // Faces wholly inside: the corners, edge midpoints and centroid of each block
    // show the picture there.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 2; ++i)
            for (int half = 0; half < 2; ++half) {
                const int f = s.FaceOf(i, j, half);
                SCOPED_TRACE(f);
                const FacePaintInfo& info = paint.faceInfo[f];
                ASSERT_TRUE(info.painted);
                EXPECT_TRUE(InList(paint.imageFaces[info.image], f));
                EXPECT_FALSE(InList(paint.imageFaces[0], f));
                const Pnt3 c0 = s.Corner(f, 0), c1 = s.Corner(f, 1), c2 = s.Corner(f, 2);
                const Pnt3 centroid = (c0 + c1 + c2) * (1.0 / 3);
                const Pnt3 corners[3] = {c0, c1, c2};
                for (int k = 0; k < 3; ++k) {
                    // Just inside the corner and the centroid, away from pixel edges.
                    const Pnt3 nearCorner = corners[k] + (centroid - corners[k]) * (1.0 / 15);
                    EXPECT_TRUE(Same(s.Texel(f, k, 1, 1), s.PictureAt(nearCorner))) << "block " << k;
                    const Pnt3 nearCentroid = corners[k] + (centroid - corners[k]) * (14.0 / 15);
                    EXPECT_TRUE(Same(s.Texel(f, k, kB - 2, kB - 2), s.PictureAt(nearCentroid))) << "block " << k;
                }
            }

    // Crossed faces: the corner-0 block's corner texel shows the picture; the
    // other corners lie outside the inside triangle and keep the palette colour.
    const ColorI paletteColour((unsigned long)uint32_t(kPaletteColour));
    for (int j = 0; j < 4; ++j)
        for (int half = 0; half < 2; ++half) {
            const int f = s.FaceOf(2, j, half);
            SCOPED_TRACE(f);
            ASSERT_TRUE(paint.faceInfo[f].painted);
            EXPECT_TRUE(Same(s.Texel(f, 0, 0, 0), s.PictureAt(s.Corner(f, 0))));
            for (int k = 1; k < 3; ++k) {
                const ColorI t = s.Texel(f, k, 0, 0);
                EXPECT_EQ(t.r, paletteColour.r);
                EXPECT_EQ(t.g, paletteColour.g);
                EXPECT_EQ(t.b, paletteColour.b);
                EXPECT_EQ(t.a, 255) << "the alpha byte is not written";
            }
        }

    // Faces outside stay on the palette.
    for (int j = 0; j < 4; ++j)
        for (int half = 0; half < 2; ++half) {
            const int f = s.FaceOf(3, j, half);
            EXPECT_FALSE(paint.faceInfo[f].painted) << f;
            EXPECT_TRUE(InList(paint.imageFaces[0], f)) << f;
        }
}

TEST(PicturePaste, PaintedFacesKeepTheirTexelsAndPastingAgainWritesTheSame)
{
    PasteScene s;
    // A crossed face painted before: its strip holds a colour of its own.
    TexPaint& paint = s.mesh.GetTexPaint();
    const int painted = s.FaceOf(2, 1, 0);
    paint.TransDrawFacePos(painted);
    paint.faceInfo.Edit()[painted].painted = true;
    paint.imageTexIdx.push_back(int(s.scene.CreateTexture()));
    s.scene.GetTexture(unsigned(paint.imageTexIdx[1]))->Reload(false);
    paint.imageFaces.push_back(gomb::cvector<int>());
    paint.imageFaces[1].push_back(painted);
    const ColorI own(9, 99, 199, 77);
    for (int r = 0; r < kB; ++r)
        for (int c = 0; c < 3 * kB; ++c)
            s.Texel(painted, 0, c, r) = own;
    const int stripX = paint.faceInfo[painted].x;

    ASSERT_TRUE(picturepaste::PastePicture(s.mesh, s.scene, s.palette, s.picture, s.region));
    EXPECT_EQ(paint.faceInfo[painted].x, stripX) << "no second strip";
    EXPECT_TRUE(Same(s.Texel(painted, 1, 0, 0), own));
    EXPECT_TRUE(Same(s.Texel(painted, 2, 0, 0), own));
    EXPECT_TRUE(Same(s.Texel(painted, 0, 0, 0), s.PictureAt(s.Corner(painted, 0))));

    // The same region again: same strips, same texels.
    const int strips = paint.nDrawFace;
    const gomb::PixelImage before = s.scene.GetTexture(unsigned(paint.imageTexIdx[1]))->GetImage();
    ASSERT_TRUE(picturepaste::PastePicture(s.mesh, s.scene, s.palette, s.picture, s.region));
    EXPECT_EQ(paint.nDrawFace, strips);
    const gomb::PixelImage& after = s.scene.GetTexture(unsigned(paint.imageTexIdx[1]))->GetImage();
    EXPECT_TRUE(std::equal(before.GetBuffer(), before.GetBufferEnd(), after.GetBuffer(),
        [](const ColorI& a, const ColorI& b) { return Same(a, b); }));
}

TEST(PicturePaste, OutsideThePictureTexelsKeepTheirColour)
{
    PasteScene s;
    // The picture covers only x 0..20: the rest of the inside lies beyond u = 1.
    for (int i = 0; i < int(s.region.uv.size()); ++i)
        if (s.region.pointFlags[i] != -1)
            s.region.uv[i] = Pnt2(s.region.points[i].x / 20, s.region.uv[i].y);
    ASSERT_TRUE(picturepaste::PastePicture(s.mesh, s.scene, s.palette, s.picture, s.region));
    const ColorI paletteColour((unsigned long)uint32_t(kPaletteColour));
    // Square (1, 0) spans x 10..20, u 0.5..1: its far corner texel at x = 20 takes
    // the last column; the crossed square (2, 0) at x 20..30 is beyond the picture.
    const int f = s.FaceOf(2, 0, 0);
    for (int k = 0; k < 3; ++k) {
        const ColorI t = s.Texel(f, k, 3, 5);
        EXPECT_EQ(t.r, paletteColour.r) << k;
        EXPECT_EQ(t.b, paletteColour.b) << k;
    }
    const int g = s.FaceOf(1, 0, 0);
    uint32_t last = 0;
    ASSERT_TRUE(picturemap::PicturePixel(s.picture, Pnt2(1, 1), last));
    EXPECT_EQ(s.Texel(g, 1, 0, 0).r, ColorI((unsigned long)last).r) << "u = 1 takes the last column";
}

TEST(PicturePaste, RefusedRegionsChangeNothing)
{
    struct Case {
        const char* what;
        void (*spoil)(PasteScene&);
    };
    const Case cases[] = {
        {"face flags short", [](PasteScene& s) { s.region.faceFlags.pop_back(); }},
        {"coordinates short", [](PasteScene& s) { s.region.uv.pop_back(); }},
        {"point flags short", [](PasteScene& s) { s.region.pointFlags.pop_back(); }},
        {"new face of no face", [](PasteScene& s) { s.region.newFaces[0].FaceId = 999; }},
        {"new face of no point", [](PasteScene& s) { s.region.newFaces[0].PointIds[2] = -1; }},
        {"empty picture", [](PasteScene& s) { s.picture.Clear(); }},
        {"no atlas", [](PasteScene& s) { s.mesh.GetTexPaint().faceInfo.clear(); }},
    };
    for (const Case& c : cases) {
        PasteScene s;
        c.spoil(s);
        const int strips = s.mesh.GetTexPaint().nDrawFace;
        const unsigned textures = TexPaint::SceneTextureCount(s.scene);
        EXPECT_FALSE(picturepaste::PastePicture(s.mesh, s.scene, s.palette, s.picture, s.region)) << c.what;
        EXPECT_EQ(s.mesh.GetTexPaint().nDrawFace, strips) << c.what;
        EXPECT_EQ(TexPaint::SceneTextureCount(s.scene), textures) << c.what;
    }
}

// The paste writes only the smaller side of its curve, judged by area. A small
// outline inside one face of a box of twelve faces brings dozens of curve
// points, every one inside, against eight vertices: counted by points it
// seemed most of the box, and the paste did nothing.
TEST(PicturePaste, TheSmallerSideIsJudgedByAreaNotByPoints)
{
    gomb::TMesh box(meshfix::Cube(10));
    // A small closed outline of 40 points inside face 0, each point on it
    // inside; the face's corners are flagged inside too, as the trim flags the
    // corners of a crossed face.
    auto smallOutline = [&box](picturepaste::Region& r, int face) {
        const Pnt3 c[3] = {box.GetV(box.GetF(face).p(0)).Pos(), box.GetV(box.GetF(face).p(1)).Pos(),
            box.GetV(box.GetF(face).p(2)).Pos()};
        const Pnt3 centre = (c[0] + c[1] + c[2]) * (1.0 / 3);
        const int first = int(r.points.size());
        for (int i = 0; i < 40; ++i) {
            const double a = 6.283185307179586 * i / 40;
            r.points.push_back(centre + (c[1] - c[0]) * (0.05 * std::cos(a)) + (c[2] - c[0]) * (0.05 * std::sin(a)));
            r.pointFlags.push_back(1);
        }
        for (int k = 0; k < 3; ++k)
            r.pointFlags[box.GetF(face).p(k)] = 1;
        for (int i = 1; i + 1 < 40; ++i) {
            gomb::_NewFace nf;
            nf.FaceId = face;
            nf.PointIds[0] = first;
            nf.PointIds[1] = first + i;
            nf.PointIds[2] = first + i + 1;
            r.newFaces.push_back(nf);
        }
        r.faceFlags[face] = 0;
    };
    const struct {
        const char* what;
        int insideFaces; // faces 1 .. insideFaces wholly inside
        bool smaller;
    } cases[] = {
        {"a small outline in one face", 0, true},
        {"that outline and five faces beside it", 5, true},
        {"that outline and seven faces beside it", 7, false},
        {"every face but the one of the outline", 11, false},
    };
    for (const auto& c : cases) {
        picturepaste::Region r;
        for (int v = 0; v < box.GetVNum(); ++v) {
            r.points.push_back(box.GetV(v).Pos());
            r.pointFlags.push_back(-1);
        }
        r.faceFlags = gomb::cvector<int>(unsigned(box.GetFNum()), -1);
        smallOutline(r, 0);
        for (int f = 1; f <= c.insideFaces; ++f) {
            r.faceFlags[f] = 1;
            for (int k = 0; k < 3; ++k)
                r.pointFlags[box.GetF(f).p(k)] = 1;
        }
        EXPECT_EQ(picturepaste::InsideIsTheSmallerSide(box, r), c.smaller) << c.what;
    }
}

// A fill started on the pasted picture replaces the texels that show the seed's
// colour in every block and face the paste wrote, across inside and crossed
// faces, and stops at any other colour: the part's own colour around the piece,
// and picture pixels that differ from the seed's by one unit of blue (as a
// picture resampled for its texture may).
TEST(PicturePaste, FillOverThePastedPictureReachesEveryTexelOfItsColour)
{
    const ColorI blue(0, 0, 255, 255), shade(0, 0, 254, 255), green(0, 255, 0, 255);
    struct Case {
        const char* what;
        bool shadedColumns; // odd picture columns one unit darker
    };
    for (const Case& c : {Case{"one colour", false}, Case{"alternate columns a unit apart", true}}) {
        SCOPED_TRACE(c.what);
        PasteScene s;
        for (unsigned r = 0; r < 8; ++r)
            for (unsigned col = 0; col < 8; ++col)
                s.picture(col, r) = c.shadedColumns && col % 2 ? shade : blue;
        ASSERT_TRUE(picturepaste::PastePicture(s.mesh, s.scene, s.palette, s.picture, s.region));

        // The document's palette with the picture's colour and the fill colour.
        gomb::cvector<ColorI> palette;
        for (int i = 0; i < int(s.palette.size()); ++i)
            palette.push_back(ColorI((unsigned long)uint32_t(s.palette[i])));
        const int oldIdx = int(palette.size()), fillIdx = oldIdx + 1;
        palette.push_back(blue);
        palette.push_back(green);
        // Seed: a texel of square (0, 1), near x = 2.5, where the picture is blue.
        FillFaceSeed seed;
        seed.face = s.FaceOf(0, 1, 0);
        seed.seeds.push_back(s.mesh.GetFillSeed(seed.face, Pnt3(2.5, 12.5, 0), seed.blockIdx));
        ASSERT_TRUE(Same(s.Texel(seed.face, seed.blockIdx, seed.seeds[0].x, seed.seeds[0].y), blue));

        // The inside faces' texels, counted by colour before and after.
        auto count = [&s](const ColorI& colour) {
            int n = 0;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 2; ++i)
                    for (int half = 0; half < 2; ++half)
                        for (int k = 0; k < 3; ++k)
                            for (int r = 0; r < kB; ++r)
                                for (int col = 0; col < kB; ++col)
                                    n += Same(s.Texel(s.FaceOf(i, j, half), k, col, r), colour);
            return n;
        };
        const int shaded = count(shade);
        s.mesh.TexPaintFillMesh(palette, seed, fillIdx, oldIdx, s.scene);
        EXPECT_EQ(count(green) + count(blue) + count(shade), 16 * 3 * kB * kB);
        EXPECT_GT(count(green), 0);
        EXPECT_EQ(count(shade), shaded) << "a unit apart is another colour";
        if (c.shadedColumns)
            EXPECT_GT(count(blue), 0) << "the blue beyond the first shaded column is not reached";
        else
            EXPECT_EQ(count(blue), 0) << "one colour is filled everywhere";
        // Crossed faces: their pasted corner texel is filled when it showed blue,
        // and the part's colour beside the piece stays.
        const ColorI paletteColour((unsigned long)uint32_t(kPaletteColour));
        for (int j = 0; j < 4; ++j)
            for (int half = 0; half < 2; ++half) {
                const int f = s.FaceOf(2, j, half);
                if (!c.shadedColumns) {
                    EXPECT_TRUE(Same(s.Texel(f, 0, 0, 0), green)) << f;
                }
                for (int k = 1; k < 3; ++k)
                    EXPECT_TRUE(Same(s.Texel(f, k, 0, 0), paletteColour)) << f;
            }
    }
}
