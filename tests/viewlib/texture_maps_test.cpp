// Pixel work of the texture utilities.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "viewlib/texture_maps.h"

using namespace panorel;

namespace {

std::vector<uint8_t> HeightMap(int w, int h, const std::vector<int>& heights)
{
    std::vector<uint8_t> px(size_t(w) * h * 4, 0);
    for (size_t i = 0; i < heights.size(); ++i) {
        px[4 * i + 2] = uint8_t(heights[i]);
        px[4 * i + 3] = 77;
    }
    return px;
}

} // namespace

TEST(TextureMaps, NormalMapSlopesAndEdges)
{
    // 3 x 2 heights; rows in memory order.
    std::vector<int> hts = {10, 40, 100, 20, 20, 20};
    auto px = HeightMap(3, 2, hts);
    MakeNormalMap(px.data(), 3, 2, 10.0);
    auto expect = [&](int x, int y, double dx, double dy) {
        const uint8_t* p = &px[4 * (size_t(y) * 3 + x)];
        double len = std::sqrt(dx * dx + dy * dy + 100);
        EXPECT_EQ(p[2], int(dx * 127.5 / len + 127.5)) << x << "," << y;
        EXPECT_EQ(p[1], int(dy * 127.5 / len + 127.5)) << x << "," << y;
        EXPECT_EQ(p[0], int(10 * 127.5 / len + 127.5)) << x << "," << y;
        EXPECT_EQ(p[3], hts[size_t(y) * 3 + x]) << x << "," << y;
    };
    expect(0, 0, 10 - 40, 10 - 20);
    expect(1, 0, 40 - 100, 40 - 20);
    expect(2, 0, 40 - 100, 100 - 20); // last column: to the previous pixel
    expect(0, 1, 0, 10 - 20);         // last row: from the previous row
    expect(2, 1, 0, 100 - 20);
}

TEST(TextureMaps, NormalMapOfAOnePixelPictureAndNoScale)
{
    auto px = HeightMap(1, 1, {200});
    MakeNormalMap(px.data(), 1, 1, 10.0);
    EXPECT_EQ(px[2], 127);
    EXPECT_EQ(px[1], 127);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[3], 200);
    auto flat = HeightMap(2, 1, {5, 5});
    MakeNormalMap(flat.data(), 2, 1, 0.0);
    EXPECT_EQ(flat[0], 127);
    EXPECT_EQ(flat[2], 127);
}

TEST(TextureMaps, CubeFacesPointOutwards)
{
    const unsigned size = 4;
    std::vector<uint8_t> rgb(size * size * 3);
    // Every texel of a face points to that face's side of the cube along the
    // face's main axis; the two y faces hold (v, -c, u) and (v, c, -u).
    const int axis[6] = {0, 0, 1, 1, 2, 2};
    const bool positive[6] = {true, false, false, true, true, false};
    for (int f = 0; f < 6; ++f) {
        NormalizationCubeFace(f, size, rgb.data());
        for (unsigned i = 0; i < size * size; ++i) {
            const uint8_t* t = &rgb[3 * i];
            if (positive[f])
                EXPECT_GT(t[axis[f]], 190) << f;
            else
                EXPECT_LT(t[axis[f]], 65) << f;
        }
    }
    // Face +x, row 0, column 0: (c, u, -v) with c = 2, u = v = -1.5.
    NormalizationCubeFace(0, size, rgb.data());
    const double len = std::sqrt(4 + 2.25 + 2.25);
    EXPECT_EQ(rgb[0], int((2 / len * 0.5 + 0.5) * 255));
    EXPECT_EQ(rgb[1], int((-1.5 / len * 0.5 + 0.5) * 255));
    EXPECT_EQ(rgb[2], int((1.5 / len * 0.5 + 0.5) * 255));
}

TEST(TextureMaps, StitchWhiteningAndTrenchMixing)
{
    std::vector<uint8_t> stitch = {1, 2, 3, 0, 9, 8, 7, 255};
    WhitenTransparent(stitch.data(), 2, 1);
    EXPECT_EQ(stitch, (std::vector<uint8_t>{255, 255, 255, 0, 9, 8, 7, 255}));
    std::vector<uint8_t> trench = {100, 200, 51, 33, 100, 200, 51, 33};
    std::vector<uint8_t> bump = {10, 20, 30, 40, 10, 20, 31, 40};
    MixTrenchAndStitch(trench.data(), stitch.data(), bump.data(), 2, 1);
    EXPECT_EQ(trench, (std::vector<uint8_t>{50, 100, 25, 33, 55, 110, 40, 33}));
}
