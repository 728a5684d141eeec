/*
 * Pins the integer and float colours to known results: packing, channel flags, inversion, HSV, YUV
 * in both directions, and the scaling of float weights to bytes. The tests build their own colours
 * and share no state, so they may run in any order. Packed values and bytes are compared exactly,
 * while HSV and YUV doubles get a tolerance. Several outputs start from odd values so that a
 * channel the conversion leaves alone, or fails to write, shows up.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/color.h"

using gomb::ColorF;
using gomb::ColorI;

namespace {

TEST(Color, PackingAndByteOrder)
{
    ColorI c(1, 2, 3, 4);
    // Arguments come as r, g, b, a but pack as a, r, g, b from the top byte down, so (1, 2, 3, 4)
    // gives 0x04010203; index 0 is the lowest byte.
    EXPECT_EQ((unsigned long)c, 0x04010203ul);
    EXPECT_EQ(c[0], 3); // blue
    EXPECT_EQ(c[1], 2);
    EXPECT_EQ(c[2], 1);
    EXPECT_EQ(c[3], 4);
    // In memory the pixel is blue, green, red, alpha.
    unsigned char bytes[4];
    std::memcpy(bytes, &c, 4);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[3], 4);

    ColorI p(0xAABBCCDDul);
    EXPECT_EQ(p.a, 0xAA);
    EXPECT_EQ(p.r, 0xBB);
    EXPECT_EQ(p.g, 0xCC);
    EXPECT_EQ(p.b, 0xDD);
    EXPECT_EQ((unsigned long)p, 0xAABBCCDDul);
    // Only the low 32 bits count, and the packed value never exceeds them.
    ColorI wide(0x12345678AABBCCDDul);
    EXPECT_EQ((unsigned long)wide, 0xAABBCCDDul);
    EXPECT_EQ((unsigned long)ColorI(255, 255, 255, 255), 0xFFFFFFFFul);

    c.Set(10, 20, 30, 40);
    EXPECT_EQ(c.r, 10);
    EXPECT_EQ(c.b, 30);
    c[3] = 99;
    EXPECT_EQ(c.a, 99);
    const ColorI k = c;
    EXPECT_EQ(k[2], 10);
}

TEST(Color, FlagsIgnoreAlpha)
{
    EXPECT_TRUE(ColorI(0, 0, 0, 200).IsBlack());
    EXPECT_FALSE(ColorI(0, 0, 1, 0).IsBlack());
    // White and transparent at once: IsWhite looks at r, g and b, and IsTrans at a zero alpha.
    const ColorI w(255, 255, 255, 0);
    EXPECT_TRUE(w.IsWhite());
    EXPECT_TRUE(w.IsTrans());
    EXPECT_FALSE(ColorI(255, 254, 255, 0).IsWhite());
    EXPECT_FALSE(ColorI(0, 0, 0, 1).IsTrans());
}

TEST(Color, InvertKeepsAlpha)
{
    ColorI c(16, 32, 48, 128);
    const ColorI copy = c.GetInvertRGB();
    EXPECT_EQ(c.r, 16); // the copy form leaves the original alone
    c.InvertRGB();
    for (const ColorI& x : {c, copy}) {
        EXPECT_EQ(x.r, 239);
        EXPECT_EQ(x.g, 223);
        EXPECT_EQ(x.b, 207);
        EXPECT_EQ(x.a, 128);
    }
}

TEST(Color, HSV)
{
    // Hue is in degrees, saturation and value run from 0 to 1. With red highest the hue is 60 * (g
    // - b) / (max - min), plus 360 when negative: (255, 0, 128) gives -30.12 + 360 = 329.88. Greys
    // report hue 240 with saturation 0.
    struct Case {
        ColorI c;
        double h, s, v;
    } cases[] = {
        {ColorI(255, 0, 0, 0), 0, 1, 1},
        {ColorI(0, 255, 0, 0), 120, 1, 1},
        {ColorI(0, 0, 255, 0), 240, 1, 1},
        {ColorI(255, 255, 0, 0), 60, 1, 1},
        {ColorI(255, 0, 255, 0), 300, 1, 1},
        {ColorI(255, 0, 128, 0), 60 * (0 - 128) / 255.0 + 360, 1, 1},
        {ColorI(128, 128, 128, 0), 240, 0, 128 / 255.0},
        {ColorI(255, 255, 255, 0), 240, 0, 1},
        {ColorI(100, 50, 0, 0), 30, 1, 100 / 255.0},
        {ColorI(0, 0, 0, 255), 240, 0, 0}, // black: the grey result, no NaN
    };
    for (const Case& c : cases) {
        // No case expects -7, so an output left unwritten fails.
        double h = -7, s = -7, v = -7;
        c.c.HSV(h, s, v);
        SCOPED_TRACE(testing::Message() << int(c.c.r) << "," << int(c.c.g) << "," << int(c.c.b));
        EXPECT_NEAR(h, c.h, 1e-9);
        EXPECT_NEAR(s, c.s, 1e-9);
        EXPECT_NEAR(v, c.v, 1e-6);
    }
}

TEST(Color, YUV)
{
    double y, u, v;
    ColorI(255, 255, 255, 0).YUV(y, u, v);
    EXPECT_NEAR(y, 255, 1e-4);
    EXPECT_NEAR(u, 128, 1e-4);
    EXPECT_NEAR(v, 128, 1e-4);
    ColorI(255, 0, 0, 0).YUV(y, u, v);
    EXPECT_NEAR(y, 0.299 * 255, 1e-4);
    EXPECT_NEAR(u, (0 - 0.299 * 255) * 0.492 + 128, 1e-4);
    // Comes to about 284.77: YUV does not hold its results to the byte range.
    EXPECT_NEAR(v, (255 - 0.299 * 255) * 0.877 + 128, 1e-4);

    // Back and forth stays within a step or two of each byte.
    const ColorI samples[] = {ColorI(200, 100, 50, 7), ColorI(10, 240, 30, 7),
        ColorI(60, 60, 200, 7), ColorI(128, 64, 192, 7)};
    for (const ColorI& c : samples) {
        c.YUV(y, u, v);
        ColorI back(0, 0, 0, 0);
        back.FromYUV(y, u, v);
        EXPECT_NEAR(back.r, c.r, 2);
        EXPECT_NEAR(back.g, c.g, 2);
        EXPECT_NEAR(back.b, c.b, 2);
        // The colour started with alpha 0, so FromYUV itself makes it opaque.
        EXPECT_EQ(back.a, 255);
    }
}

TEST(Color, FromYUVGreysAndClamping)
{
    for (int y = 0; y <= 255; ++y) {
        ColorI c(1, 2, 3, 4);
        c.FromYUV(y, 128, 128);
        ASSERT_EQ(c.r, y);
        ASSERT_EQ(c.g, y);
        ASSERT_EQ(c.b, y);
        ASSERT_EQ(c.a, 255);
    }
    ColorI c;
    c.FromYUV(300, 128, 128);
    EXPECT_TRUE(c.IsWhite());
    c.FromYUV(-20, 128, 128);
    EXPECT_TRUE(c.IsBlack());
    // With v 127 above neutral, red would be 128 + 127 / 0.877, about 273. Blue depends on u,
    // which is neutral here, and stays 128.
    c.FromYUV(128, 128, 255); // strong red: red clamps high
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.b, 128);
}

TEST(Color, FloatToBytes)
{
    ColorF f(1, 1, 2, 0.5f);
    EXPECT_EQ(f[3], 0.5f);
    ColorI out(9, 9, 9, 77);
    // A byte is the element's share of the first three, times 255, cut down: the sum is 4, so 1
    // gives 63.75 -> 63 and 2 gives 127.5 -> 127. Element 0 feeds blue and element 2 red; the
    // target's alpha stays.
    f.ConvertToColorI(out);
    EXPECT_EQ(out.b, 63);
    EXPECT_EQ(out.g, 63);
    EXPECT_EQ(out.r, 127);
    EXPECT_EQ(out.a, 77);

    f.Set(0, 0, 3, 1);
    f.ConvertToColorI(out);
    EXPECT_EQ(out.b, 0);
    EXPECT_EQ(out.r, 255);

    // A zero sum gives black instead of dividing by zero.
    ColorF zero(0, 0, 0, 1);
    ColorI z(9, 9, 9, 5);
    zero.ConvertToColorI(z);
    EXPECT_TRUE(z.IsBlack());
    EXPECT_EQ(z.a, 5);

    // Negative elements push shares out of range: held to the byte range.
    ColorF odd(-1, 1, 1, 0);
    // The sum is 1, so the shares are -255, 255 and 255 before clamping.
    odd.ConvertToColorI(z);
    EXPECT_EQ(z.b, 0);
    EXPECT_EQ(z.g, 255);
    EXPECT_EQ(z.r, 255);

    ColorF g;
    g = f;
    g[0] = 7;
    EXPECT_EQ(g[0], 7);
    EXPECT_EQ(g[2], 3);
}

} // namespace
