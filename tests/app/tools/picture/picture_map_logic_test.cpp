// The arithmetic of a picture placed over the model: frames, picture
// coordinates, the placement and its inverse, outline orientation and overlap,
// the dropped picture's frame and the texel-to-pixel rule of the paste.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/tools/picture/picture_map_logic.h"
#include "foundation/pixel_image.h"
#include "tests/support/window_points.h"

using gomb::Pnt2;
using gomb::Pnt3;
using namespace picturemap;

namespace {

using testsupport::WindowPoints;

// The tolerance is absolute and applies to each coordinate by itself; a NaN coordinate compares as
// not near.
bool Near(const Pnt2& a, const Pnt2& b, double tol = 1e-6)
{
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

} // namespace

TEST(PictureMapLogic, FrameAndPictureCoordinates)
{
    Frame f;
    // The half-height follows from the pixel proportions: 50 x 100 / 200 = 25. The frame therefore
    // spans x from -40 to 60 and y from -5 to 45.
    ASSERT_TRUE(PictureFrame(Pnt3(10, 20, 0), 50.0f, 200, 100, f));
    EXPECT_DOUBLE_EQ(f.halfHeight, 25.0);
    struct Case {
        const char* what;
        Pnt3 p;
        Pnt2 uv;
    };
    // u is (x + 40) / 100 and v is (45 - y) / 50, so v grows downwards while model y grows
    // upwards. z plays no part, and points outside the frame give values outside 0 to 1 instead of
    // being clamped: x = 110 gives 1.5.
    const Case cases[] = {
        {"top-left corner", Pnt3(-40, 45, 7), Pnt2(0, 0)},
        {"bottom-right corner", Pnt3(60, -5, 0), Pnt2(1, 1)},
        {"centre", Pnt3(10, 20, 0), Pnt2(0.5, 0.5)},
        {"beyond the right edge", Pnt3(110, 20, 0), Pnt2(1.5, 0.5)},
        {"quarter in from the left, top", Pnt3(-15, 45, 0), Pnt2(0.25, 0)},
    };
    for (const Case& c : cases) {
        Pnt2 uv;
        ASSERT_TRUE(PictureCoords(f, c.p, uv)) << c.what;
        EXPECT_TRUE(Near(uv, c.uv)) << c.what << ": " << uv.x << ", " << uv.y;
    }

    // No picture (no pixels, or a frame without width) has no frame and no
    // coordinates: nothing divides by zero.
    const struct {
        int w, h;
        float hw;
    } refused[] = {{0, 0, 512}, {0, 100, 512}, {100, 0, 512}, {100, 100, 0}, {100, 100, -5}};
    for (const auto& r : refused) {
        Frame untouched;
        // A marker value: a refused call must leave the caller's frame as it was.
        untouched.halfWidth = 3;
        EXPECT_FALSE(PictureFrame(Pnt3(), r.hw, r.w, r.h, untouched)) << r.w << " x " << r.h << " hw " << r.hw;
        EXPECT_EQ(untouched.halfWidth, 3);
    }
    Frame flat;
    // Only the width is set; the height keeps its default, and the coordinates must be refused
    // with uv still at its marker.
    flat.halfWidth = 10;
    Pnt2 uv(7, 7);
    EXPECT_FALSE(PictureCoords(flat, Pnt3(1, 1, 0), uv));
    EXPECT_TRUE(Near(uv, Pnt2(7, 7)));
}

TEST(PictureMapLogic, PlacementAndItsInverse)
{
    struct Case {
        float scale, angle;
    };
    // The scale of 0.001 makes sure that a strong reduction still counts as invertible; only a
    // truly singular matrix may be refused.
    const Case cases[] = {{1, 0}, {2.5f, 0.3f}, {0.5f, -2.0f}, {1.1f, 3.14159f}, {0.001f, 1.0f}};
    for (const Case& c : cases) {
        Placement pl;
        pl.centre = Pnt3(5, -3, 1000);
        pl.offset = Pnt3(20, 10, 4);
        pl.scale = c.scale;
        pl.angle = c.angle;
        // The placement turns anticlockwise by the angle and scales about the centre.
        const Pnt3 p(15, -3, 1000);
        // p lies 10 to the right of the centre, so turning and scaling take that arm to 10 x scale
        // x (cos, sin) before the offset is added. Scale 2.5 and angle 0.3 give about (48.88,
        // 14.39).
        const Pnt3 q = Place(pl, p);
        EXPECT_NEAR(q.x, 5 + 10 * c.scale * std::cos(c.angle) + 20, 1e-4);
        EXPECT_NEAR(q.y, -3 + 10 * c.scale * std::sin(c.angle) + 10, 1e-4);
        EXPECT_NEAR(q.z, 1004, 1e-9) << "z only moves";

        double m[9], inv[9];
        PlacementMatrix(pl, m);
        // The inversion works in place, so the original is kept for the product below.
        std::copy(m, m + 9, inv);
        ASSERT_TRUE(InvertMatrix3x3(inv)) << c.scale;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // Entry (i, j) of the row-major product of the matrix and its inverse, which must
                // be the identity.
                double s = 0;
                for (int k = 0; k < 3; ++k)
                    s += m[3 * i + k] * inv[3 * k + j];
                EXPECT_NEAR(s, i == j ? 1 : 0, 1e-9) << "scale " << c.scale << " (" << i << ", " << j << ")";
            }
    }

    // A general matrix inverts too; a singular or broken one is refused and
    // left as it was.
    double general[9] = {2, 0, 1, 1, 3, 0, 0, 1, 4};
    // The determinant is 25. Entry 2 also pins the transposition of the cofactors: left
    // untransposed, they would put 1/25 there instead of -3/25.
    ASSERT_TRUE(InvertMatrix3x3(general));
    EXPECT_NEAR(general[0], 12.0 / 25, 1e-12);
    EXPECT_NEAR(general[2], -3.0 / 25, 1e-12);
    Placement zero;
    zero.scale = 0;
    double singular[9];
    PlacementMatrix(zero, singular);
    // A placement of scale 0, a matrix whose second row is twice its first, and one holding a NaN.
    // The NaN needs care because it makes ordinary comparisons with the determinant false.
    const std::vector<std::vector<double>> refused = {
        std::vector<double>(singular, singular + 9),
        {1, 2, 3, 2, 4, 6, 0, 0, 1},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0, 0, 1, 0, 0, 0, 1},
    };
    for (const std::vector<double>& r : refused) {
        double m[9];
        std::copy(r.begin(), r.end(), m);
        EXPECT_FALSE(InvertMatrix3x3(m));
        // NaN is unequal to itself, so an unchanged NaN entry needs its own check.
        for (int i = 0; i < 9; ++i)
            EXPECT_TRUE(m[i] == r[size_t(i)] || (std::isnan(m[i]) && std::isnan(r[size_t(i)])));
    }
}

TEST(PictureMapLogic, OutlinesRunAnticlockwiseOnTheScreen)
{
    // Window y grows downwards: right, down, left, up is clockwise on the screen.
    const std::vector<CPoint> clockwise = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    gomb::cvector<CPoint> a = WindowPoints(clockwise);
    EXPECT_LT(TurnSum(a), 0);
    // True reports that the order was reversed. The outline repeats its first point at the end, so
    // reversing keeps the start at (0, 0) and only swaps the points between.
    EXPECT_TRUE(MakeAnticlockwise(a));
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[1], CPoint(0, 100));
    EXPECT_EQ(a[3], CPoint(100, 0));
    EXPECT_GT(TurnSum(a), 0);

    const std::vector<CPoint> anticlockwise = {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}};
    gomb::cvector<CPoint> b = WindowPoints(anticlockwise);
    // An outline that already runs anticlockwise reports false and keeps its order.
    EXPECT_FALSE(MakeAnticlockwise(b));
    EXPECT_EQ(b[1], CPoint(0, 100));
    // Fewer than three points have no turn.
    EXPECT_EQ(TurnSum(WindowPoints({{0, 0}, {5, 5}})), 0);
}

// The first two points of a case are the low and high corners of the outline's box. Sharing only
// an edge does not count, and the surrounding box shows that an overlap needs no corner inside the
// frame.
TEST(PictureMapLogic, OutlineMustOverlapTheFrameStrictly)
{
    Frame f;
    f.centre = Pnt3(0, 0, 0);
    f.halfWidth = 10;
    f.halfHeight = 5;
    struct Case {
        const char* what;
        Pnt3 lo, hi;
        bool overlaps;
    };
    const Case cases[] = {
        {"inside", Pnt3(-1, -1, 0), Pnt3(1, 1, 0), true},
        {"around", Pnt3(-100, -100, 0), Pnt3(100, 100, 0), true},
        {"touching the right edge", Pnt3(10, -1, 0), Pnt3(20, 1, 0), false},
        {"touching the top edge", Pnt3(-1, 5, 0), Pnt3(1, 9, 0), false},
        {"over the right edge", Pnt3(9.5, -1, 0), Pnt3(20, 1, 0), true},
        {"beside the left edge", Pnt3(-30, -1, 0), Pnt3(-10.5, 1, 0), false},
        {"below", Pnt3(-1, -30, 0), Pnt3(1, -5, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OverlapsFrame(c.lo, c.hi, f), c.overlaps) << c.what;
}

TEST(PictureMapLogic, DroppedPictureFrameIsOneModelUnitAPixel)
{
    Frame f;
    gomb::cvector<Pnt3> outline;
    gomb::cvector<Pnt2> uv;
    // Half of 101 pixels is taken as a whole number, 50, but the height still uses the full width
    // to keep the proportions: 50 x 50 / 101, about 24.75. The frame's centre lies 1000 above the
    // given point's z of 9, while the outline lies at z = 1000.
    ASSERT_TRUE(DroppedPictureOutline(101, 50, Pnt3(7, 8, 9), f, outline, uv));
    EXPECT_DOUBLE_EQ(f.halfWidth, 50) << "whole pixels";
    EXPECT_DOUBLE_EQ(f.halfHeight, 50.0 * 50 / 101);
    EXPECT_DOUBLE_EQ(f.centre.z, 1009);
    ASSERT_EQ(outline.size(), 5u);
    ASSERT_EQ(uv.size(), 5u);
    // From the top right corner over the top left, bottom left and bottom right back to the start:
    // a closed outline, anticlockwise as seen on the screen.
    const Pnt2 corners[5] = {Pnt2(1, 0), Pnt2(0, 0), Pnt2(0, 1), Pnt2(1, 1), Pnt2(1, 0)};
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(Near(uv[i], corners[i], 1e-5)) << i;
        EXPECT_DOUBLE_EQ(outline[i].z, 1000);
    }
    EXPECT_DOUBLE_EQ(outline[0].x, 57);
    EXPECT_DOUBLE_EQ(outline[2].x, -43);
    EXPECT_DOUBLE_EQ(outline[0].y, 8 + f.halfHeight);

    // A picture under two pixels wide or without rows has no frame.
    const int refused[][2] = {{1, 10}, {0, 10}, {10, 0}, {-4, 10}};
    for (const auto& r : refused) {
        gomb::cvector<Pnt3> o;
        // One point put in beforehand shows whether a refused call cleared or extended the
        // outline.
        o.push_back(Pnt3(1, 2, 3));
        EXPECT_FALSE(DroppedPictureOutline(r[0], r[1], Pnt3(), f, o, uv)) << r[0] << " x " << r[1];
        EXPECT_EQ(o.size(), 1u);
    }
}

// Each pixel changes the scale by 0.01, right and down enlarging. The longer of the two movements
// counts, so (-3, 5) gives 1.05, and on a tie dx decides, so (5, -5) gives 1.05 too. The factor
// stops at 0.1, which keeps a long drag from reaching zero or turning negative.
TEST(PictureMapLogic, AltDragScaleStep)
{
    const struct {
        int dx, dy;
        double factor;
    } cases[] = {{10, 0, 1.1}, {0, -10, 0.9}, {0, 10, 1.1}, {-3, 5, 1.05}, {5, -5, 1.05}, {0, 0, 1.0},
        {-90, 0, 0.1}, {-100, 0, 0.1}, {0, -300, 0.1}};
    for (const auto& c : cases)
        EXPECT_NEAR(DragScaleFactor(c.dx, c.dy), c.factor, 1e-12) << c.dx << ", " << c.dy;
}

// Each corner k of the face has its own square block of texels. The block's four corners map to
// K[k], the middles of the two edges meeting there, and the centroid, so the three blocks together
// cover the face.
TEST(PictureMapLogic, BlockTexelsShowTheirPartOfTheFace)
{
    const Pnt2 K[3] = {Pnt2(0.1, 0.2), Pnt2(0.9, 0.3), Pnt2(0.4, 0.8)};
    const Pnt2 centroid((0.1 + 0.9 + 0.4) / 3, (0.2 + 0.3 + 0.8) / 3);
    auto mid = [](const Pnt2& a, const Pnt2& b) { return Pnt2((a.x + b.x) / 2, (a.y + b.y) / 2); };
    const int b = 16;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(Near(BlockTexelCoords(K, k, b, 0, 0), K[k]));
        EXPECT_TRUE(Near(BlockTexelCoords(K, k, b, 0, b - 1), mid(K[k], K[(k + 1) % 3]), 1e-6));
        EXPECT_TRUE(Near(BlockTexelCoords(K, k, b, b - 1, b - 1), centroid, 1e-6));
        EXPECT_TRUE(Near(BlockTexelCoords(K, k, b, b - 1, 0), mid(K[(k + 2) % 3], K[k]), 1e-6));
    }
    // Both halves of the block meet on its diagonal.
    const Pnt2 a = BlockTexelCoords(K, 1, b, 5, 5);
    // Steps are counted in b - 1 = 15, so that the last texel lands exactly on the far corner.
    // Texel (5, 5) is a third of the way from K[1] to the centroid, about (0.7556, 0.3444).
    const Pnt2 expect(K[1].x + 5.0 / 15 * (centroid.x - K[1].x), K[1].y + 5.0 / 15 * (centroid.y - K[1].y));
    EXPECT_TRUE(Near(a, expect, 1e-6));
}

TEST(PictureMapLogic, PicturePixelUsesThePicturesOwnSize)
{
    // 4 wide, 2 high: pixel (c, r) is red c, green r.
    gomb::PixelImage picture(4, 2);
    // Every pixel gets its own colour, so a wrong column or row cannot pass; the unequal sides
    // also expose a swap of width and height.
    for (unsigned r = 0; r < 2; ++r)
        for (unsigned c = 0; c < 4; ++c)
            picture(c, r) = gomb::ColorI((unsigned char)(c * 50), (unsigned char)(r * 50), 7, 255);
    struct Case {
        Pnt2 uv;
        bool taken;
        int col, row;
    };
    // The column is u x 4 and the row v x 2, both cut down: (0.3, 0.6) gives 1.2 and 1.2, so pixel
    // (1, 1). Exactly 1 would give column 4 and is brought back to 3, whereas anything beyond 1,
    // below 0 or NaN is refused.
    const Case cases[] = {
        {Pnt2(0, 0), true, 0, 0},
        {Pnt2(0.3, 0.6), true, 1, 1},
        {Pnt2(0.99, 0.49), true, 3, 0},
        {Pnt2(1, 1), true, 3, 1},      // the last column and row, not one past them
        {Pnt2(1, 0.2), true, 3, 0},
        {Pnt2(1.0001, 0.5), false, 0, 0},
        {Pnt2(0.5, -0.01), false, 0, 0},
        {Pnt2(std::nan(""), 0.5), false, 0, 0},
    };
    for (const Case& c : cases) {
        // A marker that must survive a refused lookup.
        uint32_t pixel = 0xDEADBEEF;
        EXPECT_EQ(PicturePixel(picture, c.uv, pixel), c.taken) << c.uv.x << ", " << c.uv.y;
        if (c.taken)
            EXPECT_EQ(pixel, uint32_t((unsigned long)picture(unsigned(c.col), unsigned(c.row))))
                << c.uv.x << ", " << c.uv.y;
        else
            EXPECT_EQ(pixel, 0xDEADBEEFu);
    }
    uint32_t pixel = 0;
    // With no pixels there is no last column or row to fall back on, so even the middle of the
    // picture is refused.
    EXPECT_FALSE(PicturePixel(gomb::PixelImage(), Pnt2(0.5, 0.5), pixel));
}
