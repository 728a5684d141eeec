/*
 * Checks how platform::ReadPicture turns picture files into 32-bit pixels through whichever reader
 * is installed for the process. Fixtures are made by running ImageMagick on raw RGB bytes in a
 * temporary folder; the result is compared with those same bytes as 0xAARRGGBB values, row after
 * row. Reading needs StartImagingService, or a reader set by hand, to come first. The refusal
 * cases expect false together with an empty pixel buffer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "platform/imaging.h"
#include "tests/support/test_support.h"

namespace {

// ImageMagick makes the fixtures, from raw RGB bytes written here.
bool MakePicture(const testsupport::TempDir& dir, const std::string& rgb, unsigned w, unsigned h,
    const std::string& output)
{
    // Raw RGB has no header, so rgb must hold exactly w * h * 3 bytes. Callers give its length
    // explicitly because the zero bytes in it would otherwise end the string early.
    const std::string raw = dir.file("src.rgb");
    if (!testsupport::WriteFile(raw, rgb))
        return false;
    // The output argument may carry options ahead of the format and file name. The shell splits
    // them, which is why parentheses in an option string need a backslash.
    const std::string cmd = "/usr/bin/convert -size " + std::to_string(w) + "x" + std::to_string(h) + " -depth 8 rgb:"
        + raw + " " + output + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

class Imaging : public testing::Test {
protected:
    // The installed reader outlives a single test, and the start/stop test expects none at its
    // beginning. TearDown also runs after a failed ASSERT.
    void TearDown() override { platform::StopImagingService(); }
    testsupport::TempDir dir;
};

TEST_F(Imaging, WithoutAServiceNothingIsRead)
{
    platform::StopImagingService();
    platform::PictureData d;
    // A stale width shows that a failed read resets the caller's structure instead of leaving it
    // untouched.
    d.width = 9;
    EXPECT_FALSE(platform::ReadPicture(dir.file("any.gif"), d));
    EXPECT_EQ(d.width, 0u);
    EXPECT_TRUE(d.pixels.empty());
}

TEST_F(Imaging, StartAndStopInstallTheQtReader)
{
    EXPECT_EQ(platform::GetPictureReader(), nullptr);
    platform::StartImagingService();
    EXPECT_EQ(platform::GetPictureReader(), &platform::ReadPictureWithQt);
    platform::StopImagingService();
    EXPECT_EQ(platform::GetPictureReader(), nullptr);
}

TEST_F(Imaging, ReadsTypesTheOwnCodecsDoNotAndMakesThemOpaque)
{
    ASSERT_EQ(std::system("/usr/bin/convert -version >/dev/null 2>&1"), 0) << "ImageMagick is needed (scripts/setup)";
    // Three colours in a 3 x 2 picture, one of them transparent in the GIF.
    const std::string rgb("\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\x00\x00\x00\xff\x00\x00\x00\xff", 18);
    const std::string gif = dir.file("p.gif");
    // Blue is the last pixel of both rows, so indices 2 and 5 become transparent.
    ASSERT_TRUE(MakePicture(dir, rgb, 3, 2, "-transparent blue GIF:" + gif));
    platform::StartImagingService();
    platform::PictureData d;
    ASSERT_TRUE(platform::ReadPicture(gif, d));
    ASSERT_EQ(d.width, 3u);
    ASSERT_EQ(d.height, 2u);
    ASSERT_EQ(d.pixels.size(), 6u);
    EXPECT_EQ(d.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(d.pixels[1], 0xFF00FF00u);
    // Index 3 is row 1, column 0 (1 * 3 + 0): finding red there shows that rows follow each other
    // without padding.
    EXPECT_EQ(d.pixels[3], 0xFFFF0000u);
    EXPECT_EQ(d.pixels[2] >> 24, 0xFFu); // the transparent colour comes out opaque
}

// TIFF as scanners, cameras and editors write it: every depth, sample format,
// compression and layout comes in with the picture's colours, opaque.
TEST_F(Imaging, TiffsInTheFormsOtherProgramsWrite)
{
    ASSERT_EQ(std::system("/usr/bin/convert -version >/dev/null 2>&1"), 0) << "ImageMagick is needed (scripts/setup)";
    // Six colours in a 3 x 2 picture: black, white and four in between.
    const std::string rgb("\x00\x00\x00\xff\xff\xff\xc0\x40\x20\x20\x80\xe0\x60\xa0\x10\x80\x80\x80", 18);
    struct Case {
        const char* what;
        // These follow the raw input on the command line, so they act on the picture already
        // loaded.
        const char* options; // before the output name
        // Zero where the stored form is lossless, 1 or 2 for rounding in conversions, 40 for JPEG
        // loss.
        int tolerance;       // per channel
        // Must match any scaling in the options: 800% turns 3 x 2 into 24 x 16, so the second
        // 16-pixel tile is half outside.
        unsigned scale = 1;  // each colour a square of this side
    } cases[] = {
        {"8 bits, no compression", "-compress None", 0},
        {"16 bits a sample", "-depth 16", 0},
        {"half-float samples, deflate", "-compress Zip -define quantum:format=floating-point -depth 16", 1},
        {"LZW with predictor", "-compress LZW -define tiff:predictor=2", 0},
        {"deflate", "-compress Zip", 0},
        {"PackBits", "-compress RLE", 0},
        {"JPEG inside", "-compress JPEG -quality 98", 40},
        {"tiles, the last ones partly outside", "-scale 800% -compress LZW -define tiff:tile-geometry=16x16", 0, 8},
        {"big-endian", "-endian MSB", 0},
        {"a palette", "-type Palette", 0},
        {"samples in planes", "-interlace Plane", 0},
        {"an alpha channel that hides nothing", "-alpha on", 0},
        {"colours at half cover, multiplied by it",
            "-define tiff:alpha=associated -alpha set -channel A -evaluate set 50% +channel", 2},
        {"CMYK", "-colorspace CMYK", 2},
        {"JPEG inside, colours as YCbCr at half resolution", "-compress JPEG -sampling-factor 2x2 -quality 98", 40},
        {"two pages: the first is read", "\\( +clone -negate \\)", 0},
    };
    platform::StartImagingService();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string tif = dir.file("p.tif");
        ASSERT_TRUE(MakePicture(dir, rgb, 3, 2, std::string(c.options) + " TIFF:" + tif));
        platform::PictureData d;
        ASSERT_TRUE(platform::ReadPicture(tif, d));
        ASSERT_EQ(d.width, 3 * c.scale);
        ASSERT_EQ(d.height, 2 * c.scale);
        ASSERT_EQ(d.pixels.size(), std::size_t(d.width) * d.height);
        for (std::size_t k = 0; k < 6; ++k) {
            // Takes the top left pixel of each colour's square. For k = 4 at scale 8 and width 24,
            // (1 * 24 + 1) * 8 = 200, which is row 8, column 8.
            const std::uint32_t pixel = d.pixels[(k / 3 * d.width + k % 3) * c.scale];
            EXPECT_EQ(pixel >> 24, 0xFFu) << k;
            for (int ch = 0; ch < 3; ++ch) {
                // Plain char may be signed, which would turn 0xFF into -1.
                const int want = static_cast<unsigned char>(rgb[k * 3 + std::size_t(ch)]);
                const int got = int(pixel >> (16 - 8 * ch) & 0xFF);
                EXPECT_NEAR(got, want, c.tolerance) << "pixel " << k << ", channel " << ch;
            }
        }
    }
}

TEST_F(Imaging, RefusesWhatItCannotOrMustNotRead)
{
    const std::string fifo = dir.file("pipe.gif");
    // Nothing ever writes to this pipe, so a reader that simply opened it would block and hang the
    // test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string junk = dir.file("junk.gif");
    ASSERT_TRUE(testsupport::WriteFile(junk, "GIF89a but nothing else"));
    // A PNG header that claims 100000 x 100000 pixels.
    const std::string huge = dir.file("huge.png");
    // The length 33 is the 8-byte signature plus a 25-byte IHDR chunk; 0x000186A0 is 100000. No
    // pixel data follows.
    ASSERT_TRUE(testsupport::WriteFile(huge,
        std::string("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x01\x86\xa0\x00\x01\x86\xa0\x08\x02\x00\x00\x00"
                    "\x00\x00\x00\x00",
            33)));
    platform::StartImagingService();
    for (const std::string& f : { dir.file("missing.gif"), fifo, junk, huge, dir.path().string() }) {
        platform::PictureData d;
        EXPECT_FALSE(platform::ReadPicture(f, d)) << f;
        EXPECT_TRUE(d.pixels.empty());
    }
}

// Reports success for 100 x 100 pixels but supplies 10 instead of 10000.
bool Liar(const std::string&, platform::PictureData& out)
{
    out.width = 100;
    out.height = 100;
    out.pixels.resize(10);
    return true;
}

TEST_F(Imaging, AReaderThatLiesAboutItsSizeIsRefused)
{
    // Liar ignores the path and returns true, so no file is needed and the refusal has to come
    // from ReadPicture itself.
    platform::SetPictureReader(Liar);
    platform::PictureData d;
    EXPECT_FALSE(platform::ReadPicture("x", d));
    EXPECT_TRUE(d.pixels.empty());
}

} // namespace
