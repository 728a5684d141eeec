/*
 * Checks hue arithmetic, HLS to RGB conversion, rounding and string conversion against small
 * tables of fixed results. The conversion test also covers refused input, which reports one
 * message and leaves the outputs alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "kernel/geometry/colour_conv.h"
#include "tests/kernel/message_log.h"

TEST(ColourConv, ValueRampsAndWraps)
{
    struct Case {
        float hue, expected;
    };
    // m1 = 0.2, m2 = 0.8.
    const Case cases[] = {
        {0, 0.2f},   {30, 0.5f},   {60, 0.8f},   {179, 0.8f},  {180, 0.8f}, {210, 0.5f},
        {240, 0.2f}, {300, 0.2f},  {360, 0.2f},  // 360 is not wrapped
        {420, 0.8f},                            // wraps to 60
        {-30, 0.2f},                            // wraps to 330
        {-340, 0.4f},                           // wraps to 20
        {380, 0.4f},                            // wraps to 20
    };
    // Hue 20 is a third of the way up the first 60 degrees: 0.2 + 0.6 * 20 / 60 = 0.4.
    for (const Case& c : cases)
        EXPECT_NEAR(Value(0.2f, 0.8f, c.hue), c.expected, 1e-6) << "hue " << c.hue;
}

TEST(ColourConv, HlsToRgb)
{
    struct Case {
        float h, l, s, r, g, b;
    };
    // In the light row the levels are 0.75 + 0.5 - 0.375 = 0.875 and 1.5 - 0.875 = 0.625; red, at
    // hue 90 + 120 = 210, lies halfway between them.
    const Case cases[] = {
        {0, 0.5f, 1, 1, 0, 0},                   // pure red
        {120, 0.25f, 0.5f, 0.125f, 0.375f, 0.125f}, // dark green, lightness below half
        {90, 0.75f, 0.5f, 0.75f, 0.875f, 0.625f},   // light, lightness above half
        {0, 0.3f, 0, 0.3f, 0.3f, 0.3f},          // grey
    };
    kerneltest::MessageLog log;
    for (const Case& c : cases) {
        float r = -1, g = -1, b = -1;
        HLS_TO_RGB(c.h, c.l, c.s, &r, &g, &b);
        EXPECT_NEAR(r, c.r, 1e-6) << c.h << " " << c.l << " " << c.s;
        EXPECT_NEAR(g, c.g, 1e-6) << c.h << " " << c.l << " " << c.s;
        EXPECT_NEAR(b, c.b, 1e-6) << c.h << " " << c.l << " " << c.s;
    }
    // The same log receives the refused call's message below, so this check must come first.
    EXPECT_TRUE(log.texts.empty());

    // A hue without saturation is refused with a message; the outputs stay.
    float r = 7, g = 8, b = 9;
    HLS_TO_RGB(30, 0.5f, 0, &r, &g, &b);
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_EQ(log.texts[0], "错误！");
    EXPECT_EQ(r, 7);
    EXPECT_EQ(g, 8);
    EXPECT_EQ(b, 9);
}

TEST(ColourConv, RoundAndTextConversions)
{
    // Halves go upwards: -2.5 gives -2, where std::round would give -3.
    const double in[] = {-2.5, -2.4, -0.5, 0.49, 2.5, 3.7};
    const int out[] = {-2, -2, 0, 0, 3, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Round(in[i]), out[i]) << in[i];

    const std::string text = "Größe 3";
    const gomb::String s = ConvCStrToStr(text);
    EXPECT_STREQ(s.getbuf(), text.c_str());
    EXPECT_EQ(ConvStrToCStr(s), text);
    EXPECT_EQ(ConvStrToCStr(ConvCStrToStr("")), "");
}
