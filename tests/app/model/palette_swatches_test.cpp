// Palette swatches in the first texture: layout, colour look-up and the limits
// that keep swatch writes inside the texture.
#include <gtest/gtest.h>

#include <cstring>

#include "app/model/palette_swatches.h"
#include "foundation/texture.h"

namespace {

// Reload(false) is expected to leave a 512 x 512 image, white all over; the tests below count
// every other colour as painted.
gomb::Texture WhiteTexture()
{
    gomb::Texture t;
    t.Reload(false);
    return t;
}

// Counts the pixels whose blue, green and red differ from white.
int PaintedPixels(const gomb::Texture& t)
{
    // Alpha is ignored here, and a swatch painted pure white would count as zero, so the tests
    // paint other colours.
    int n = 0;
    const gomb::PixelImage& im = t.GetImage();
    for (unsigned y = 0; y < im.Height(); ++y)
        for (unsigned x = 0; x < im.Width(); ++x) {
            const gomb::ColorI& p = im(x, y);
            if (p.r != 255 || p.g != 255 || p.b != 255)
                ++n;
        }
    return n;
}

// The rectangle is half open, x0 to x0 + w - 1, and must lie inside the image. Alpha must be 255,
// so a swatch also has to be opaque.
bool RectIs(const gomb::Texture& t, unsigned x0, unsigned y0, unsigned w, unsigned h, unsigned char r,
    unsigned char g, unsigned char b)
{
    for (unsigned y = y0; y < y0 + h; ++y)
        for (unsigned x = x0; x < x0 + w; ++x) {
            const gomb::ColorI& p = t.GetImage()(x, y);
            if (p.r != r || p.g != g || p.b != b || p.a != 255)
                return false;
        }
    return true;
}

} // namespace

TEST(PaletteSwatches, ElevenColoursFillTheFirstRowAndStartTheSecond)
{
    gomb::Texture t = WhiteTexture();
    gomb::cvector<int> palette;
    // Only the red byte (bits 16 to 23) varies, which keeps the colours distinct so that each call
    // appends: i = 10 gives 0xFF0B0203.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(palette::AddColor(palette, 0xFF000000u | std::uint32_t(i + 1) << 16 | 0x0203u, t, 512, 16), i);
    ASSERT_EQ(palette.size(), 11u);
    EXPECT_EQ(std::uint32_t(palette[10]), 0xFF0B0203u);
    // A swatch is three blocks wide and one high, 48 x 16, so 512 / 48 leaves room for 10 in a
    // row.
    EXPECT_TRUE(RectIs(t, 0, 0, 48, 16, 1, 2, 3));      // swatch 0
    EXPECT_TRUE(RectIs(t, 9 * 48, 0, 48, 16, 10, 2, 3)); // swatch 9, last of row 0
    EXPECT_TRUE(RectIs(t, 0, 16, 48, 16, 11, 2, 3));     // swatch 10: pixels 0..47, rows 16..31
    // The total also catches pixels written outside the swatches checked above.
    EXPECT_EQ(PaintedPixels(t), 11 * 48 * 16);
}

TEST(PaletteSwatches, SameColourWithOtherAlphaIsFoundAndWritesNothing)
{
    gomb::Texture t = WhiteTexture();
    gomb::cvector<int> palette;
    EXPECT_EQ(palette::AddColor(palette, 0xFF102030u, t, 512, 16), 0);
    gomb::Texture before = t;
    // Only the low 24 bits decide a match, so alpha 0 finds the entry stored with alpha 0xFF.
    EXPECT_EQ(palette::AddColor(palette, 0x00102030u, t, 512, 16), 0);
    EXPECT_EQ(palette.size(), 1u);
    EXPECT_EQ(PaintedPixels(t), PaintedPixels(before));
}

TEST(PaletteSwatches, PastTheLastSwatchTheNearestColourIsReturnedAndNothingWritten)
{
    gomb::Texture t = WhiteTexture();
    gomb::cvector<int> palette;
    // 10 swatches per row times 512 / 16 = 32 rows.
    ASSERT_EQ(palette::SwatchCapacity(t, 512, 16), 320);
    for (int i = 0; i < 320; ++i)
        ASSERT_EQ(palette::AddColor(palette, 0xFF000000u | std::uint32_t(i), t, 512, 16), i);
    const gomb::PixelImage before = t.GetImage();
    // Entries are (0, i / 256, i % 256). (0, 1, 0x40) is one step from both (0, 0, 0x40)
    // and (0, 1, 0x3F): the first of them wins.
    EXPECT_EQ(palette::AddColor(palette, 0xFF000140u, t, 512, 16), 0x40);
    // The last entry is 319, or (0, 1, 0x3F), which is 192 away in blue; (0, 0, 0xFF) at index 255
    // differs by one in green.
    EXPECT_EQ(palette::AddColor(palette, 0xFF0001FFu, t, 512, 16), 0xFF);
    EXPECT_EQ(palette.size(), 320u);
    EXPECT_EQ(0, std::memcmp(before.GetBuffer(), t.GetImage().GetBuffer(), 512 * 512 * 4));
}

TEST(PaletteSwatches, UnusableLayoutsWriteNothing)
{
    // A swatch needs three whole blocks across: 3 * 171 = 513 just misses. Widths 256 and 1024
    // disagree with the 512 pixel texture.
    struct Case {
        int texWidth, blockWidth;
    } cases[] = {{512, 0}, {512, -16}, {512, 200}, {256, 16}, {1024, 16}, {0, 16}, {512, 171}};
    for (const Case& c : cases) {
        gomb::Texture t = WhiteTexture();
        EXPECT_EQ(palette::SwatchCapacity(t, c.texWidth, c.blockWidth), 0) << c.texWidth << " " << c.blockWidth;
        EXPECT_FALSE(palette::PaintSwatch(t, c.texWidth, c.blockWidth, 0, 0xFF000000u));
        gomb::cvector<int> palette;
        // With no entry to fall back on as nearest, the result is -1.
        EXPECT_EQ(palette::AddColor(palette, 0xFF000000u, t, c.texWidth, c.blockWidth), -1);
        EXPECT_EQ(PaintedPixels(t), 0);
    }
    gomb::Texture empty;
    EXPECT_EQ(palette::SwatchCapacity(empty, 512, 16), 0);
    EXPECT_FALSE(palette::PaintSwatch(empty, 512, 16, 0, 0));
}

TEST(PaletteSwatches, LastSwatchOfAnOddLayoutStaysInside)
{
    // 512 / 170 = 3 blocks per row, one swatch per row, 3 rows of 170: 510 rows used.
    gomb::Texture t = WhiteTexture();
    EXPECT_EQ(palette::SwatchCapacity(t, 512, 170), 3);
    EXPECT_TRUE(palette::PaintSwatch(t, 512, 170, 2, 0xFF000000u));
    // Swatch 2 ends at row 509; swatch 3 would need rows 510 to 679.
    EXPECT_FALSE(palette::PaintSwatch(t, 512, 170, 3, 0xFF000000u));
    EXPECT_EQ(PaintedPixels(t), 510 * 170);
}
