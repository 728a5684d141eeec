// The picture codecs against an independent reader and writer (ImageMagick),
// their byte layouts, and hostile input.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/bmp_runs.h"
#include "tests/foundation/image_test_support.h"

using gomb::ColorI;
using gomb::PixelImage;
using namespace imagetest;

namespace {

class Codecs : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(HaveConvert()) << "ImageMagick's convert is needed (scripts/setup)"; }
    testsupport::TempDir dir;
};

// ---- writers, checked by an independent reader ----

enum class Compare { Exact, Rgb, FiveBits, Psnr };

struct WriterCase {
    const char* name;
    const char* file;
    std::function<bool(const std::string&, PixelImage&)> write;
    // What the independent reader should see for the written picture.
    std::function<PixelImage(const PixelImage&)> expected;
    Compare compare;
};

PixelImage AsIs(const PixelImage& p) { return p; }
PixelImage Grey(const PixelImage& p)
{
    PixelImage g(p);
    for (ColorI* c = g.GetBuffer(); c != g.GetBufferEnd(); ++c) {
        const unsigned char v = (unsigned char)((int(c->r) + c->g + c->b) / 3);
        *c = ColorI(v, v, v, 255);
    }
    return g;
}
PixelImage Paletted(const PixelImage& p)
{
    gomb::IndexImage idx(p, false);
    PixelImage out;
    idx.MapToPixelImage(out);
    return out;
}

TEST_F(Codecs, WrittenPicturesReadTheSameInAnIndependentReader)
{
    const std::vector<WriterCase> cases = {
        { "bmp24", "a.bmp", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::BMPImage>(f, p, 24, false, false); }, AsIs, Compare::Rgb },
        { "bmp32", "a.bmp", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::BMPImage>(f, p, 32, false, false); }, AsIs, Compare::Rgb },
        { "bmp16", "a.bmp", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::BMPImage>(f, p, 16, false, false); }, AsIs, Compare::FiveBits },
        { "bmp8", "a.bmp", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::BMPImage>(f, p, 8, false, false); }, Paletted, Compare::Rgb },
        { "tga16", "a.tga", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::TGAImage>(f, p, 16); }, AsIs, Compare::FiveBits },
        { "tga24", "a.tga", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::TGAImage>(f, p, 24); }, AsIs, Compare::Rgb },
        { "tga32", "a.tga", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::TGAImage>(f, p, 32); }, AsIs, Compare::Rgb },
        { "ppm", "a.ppm", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::PPMImage>(f, p); }, AsIs, Compare::Rgb },
        { "png rgb", "a.png", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::PNGImage>(f, p, false); }, Opaque, Compare::Exact },
        { "png rgba", "a.png", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::PNGImage>(f, p, true); }, AsIs, Compare::Exact },
        { "jpeg rgb", "a.jpg", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::JPGImage>(f, p, 90, 3); }, AsIs, Compare::Psnr },
        { "jpeg grey", "a.jpg", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::JPGImage>(f, p, 90, 1); }, Grey, Compare::Psnr },
    };
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.name);
        PixelImage img = c.compare == Compare::Psnr ? SmoothPicture() : OddPicture();
        const std::string path = dir.file(c.file);
        ASSERT_TRUE(c.write(path, img));
        const PixelImage want = c.expected(img);
        PixelImage seen;
        // ImageMagick keeps a TGA's rows in file order and their orientation apart.
        const bool tga = std::string(c.file).find(".tga") != std::string::npos;
        ASSERT_TRUE(ReadWithMagick(dir, path, img.Width(), img.Height(), seen, tga ? "-auto-orient" : ""));
        if (c.compare == Compare::Psnr) {
            EXPECT_GT(Psnr(seen, want), 30.0);
            continue;
        }
        for (unsigned y = 0; y < img.Height(); ++y) {
            for (unsigned x = 0; x < img.Width(); ++x) {
                const ColorI& s = seen(x, y);
                const ColorI& w = want(x, y);
                for (int k = 0; k < 3; ++k) {
                    if (c.compare == Compare::FiveBits) {
                        ASSERT_EQ(s[k] >> 3, w[k] >> 3) << x << "," << y << " channel " << k;
                    } else {
                        ASSERT_EQ(s[k], w[k]) << x << "," << y << " channel " << k;
                    }
                }
                if (c.compare == Compare::Exact) {
                    ASSERT_EQ(s.a, w.a) << x << "," << y;
                }
            }
        }
    }
}

// ---- round trips through the own readers ----

TEST_F(Codecs, OwnRoundTrips)
{
    PixelImage img = OddPicture();
    struct Case {
        const char* name;
        const char* file;
        std::function<bool(const std::string&, PixelImage&)> write;
        std::function<bool(const std::string&, PixelImage&)> read;
        bool alpha;
    };
    const Case cases[] = {
        { "bmp24", "r.bmp", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::BMPImage>(f, p, 24, false, false); },
            [](const std::string& f, PixelImage& p) { return ReadFileWith<gomb::BMPImage>(f, p, 24, false, false); }, false },
        { "bmp32", "r.bmp", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::BMPImage>(f, p, 32, false, false); },
            [](const std::string& f, PixelImage& p) { return ReadFileWith<gomb::BMPImage>(f, p, 32, false, false); }, true },
        { "tga24", "r.tga", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::TGAImage>(f, p, 24); },
            [](const std::string& f, PixelImage& p) { return ReadFileWith<gomb::TGAImage>(f, p, 24); }, false },
        { "tga32", "r.tga", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::TGAImage>(f, p, 32); },
            [](const std::string& f, PixelImage& p) { return ReadFileWith<gomb::TGAImage>(f, p, 32); }, true },
        { "ppm", "r.ppm", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::PPMImage>(f, p); },
            [](const std::string& f, PixelImage& p) { return ReadFileWith<gomb::PPMImage>(f, p); }, false },
        { "png rgba", "r.png", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::PNGImage>(f, p, true); },
            [](const std::string& f, PixelImage& p) { return ReadFileWith<gomb::PNGImage>(f, p, true); }, true },
        { "png rgb", "r.png", [](const std::string& f, PixelImage& p) { return WriteFileWith<gomb::PNGImage>(f, p, false); },
            [](const std::string& f, PixelImage& p) { return ReadFileWith<gomb::PNGImage>(f, p, false); }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.file);
        ASSERT_TRUE(c.write(path, img));
        PixelImage back;
        ASSERT_TRUE(c.read(path, back));
        ASSERT_EQ(back.Width(), img.Width());
        ASSERT_EQ(back.Height(), img.Height());
        for (unsigned y = 0; y < img.Height(); ++y)
            for (unsigned x = 0; x < img.Width(); ++x) {
                const ColorI want = c.alpha ? img(x, y) : ColorI(img(x, y).r, img(x, y).g, img(x, y).b, 255);
                ASSERT_EQ(Packed(back(x, y)), Packed(want)) << x << "," << y;
            }
    }
}

TEST_F(Codecs, JpegRoundTripKeepsThePicture)
{
    PixelImage img = SmoothPicture();
    const std::string path = dir.file("r.jpeg");
    ASSERT_TRUE(WriteFileWith<gomb::JPGImage>(path, img, 95, 3));
    PixelImage back;
    ASSERT_TRUE(ReadFileWith<gomb::JPGImage>(path, back, 75, 3));
    ASSERT_EQ(back.Width(), img.Width());
    EXPECT_GT(Psnr(back, img), 32.0);
    EXPECT_EQ(back(3, 3).a, 255);

    // Four components go out and come back as red, green, blue and alpha.
    PixelImage four = SmoothPicture(16, 16);
    for (ColorI* p = four.GetBuffer(); p != four.GetBufferEnd(); ++p)
        p->a = 128;
    ASSERT_TRUE(WriteFileWith<gomb::JPGImage>(path, four, 95, 4));
    ASSERT_TRUE(ReadFileWith<gomb::JPGImage>(path, back, 75, 3));
    EXPECT_GT(Psnr(back, four), 30.0);
    EXPECT_NEAR(back(8, 8).a, 128, 4);
}

// A phone's picture stored sideways with the EXIF tag saying how to turn it:
// every orientation comes as ImageMagick shows it.
TEST_F(Codecs, JpegExifOrientationTurnsThePicture)
{
    const PixelImage src = SmoothPicture(13, 7);
    const std::string plain = dir.file("plain.jpg");
    ASSERT_TRUE(MakeFixture(dir, src, "-alpha off -quality 95", "JPG:" + plain));
    const std::string bytes = testsupport::ReadFile(plain);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        for (bool bigEndian : { true, false }) {
            // APP1: "Exif", a TIFF header and one IFD entry (tag 0x0112, SHORT).
            std::string tiff = bigEndian ? std::string("MM\x00\x2A\x00\x00\x00\x08\x00\x01\x01\x12\x00\x03", 14)
                                         : std::string("II\x2A\x00\x08\x00\x00\x00\x01\x00\x12\x01\x03\x00", 14);
            tiff += bigEndian ? std::string("\x00\x00\x00\x01\x00", 5) + char(orientation) + std::string(2, '\0')
                              : std::string("\x01\x00\x00\x00", 4) + char(orientation) + std::string(3, '\0');
            tiff += std::string(4, '\0');
            const std::string payload = std::string("Exif\0\0", 6) + tiff;
            const std::size_t length = payload.size() + 2;
            const std::string app1 = std::string("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + payload;
            const std::string file = dir.file("turned.jpg");
            ASSERT_TRUE(testsupport::WriteFile(file, bytes.substr(0, 2) + app1 + bytes.substr(2)));
            PixelImage got, want;
            ASSERT_TRUE(ReadFileWith<gomb::JPGImage>(file, got, 75, 3));
            const bool swaps = orientation >= 5;
            ASSERT_EQ(got.Width(), swaps ? src.Height() : src.Width());
            ASSERT_EQ(got.Height(), swaps ? src.Width() : src.Height());
            ASSERT_TRUE(ReadWithMagick(dir, file, got.Width(), got.Height(), want, "-auto-orient"));
            for (unsigned y = 0; y < got.Height(); ++y)
                for (unsigned x = 0; x < got.Width(); ++x)
                    for (int k = 0; k < 4; ++k)
                        ASSERT_NEAR(got(x, y)[k], want(x, y)[k], 1) << x << "," << y;
        }
    }
}

// ---- byte layouts ----

uint32_t U32(const std::string& b, std::size_t at) { return gomb::GetU32(reinterpret_cast<const uint8_t*>(b.data() + at)); }
uint32_t U16(const std::string& b, std::size_t at) { return gomb::GetU16(reinterpret_cast<const uint8_t*>(b.data() + at)); }

TEST_F(Codecs, BmpLayout)
{
    PixelImage img = OddPicture(3, 2);
    gomb::CStreamMem mem;
    gomb::BMPImage bmp(img, 24, false, false);
    ASSERT_TRUE(bmp.Write(mem));
    const std::string b = Bytes(mem);
    ASSERT_EQ(b.size(), 54u + 24u);
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(U32(b, 2), 78u);
    EXPECT_EQ(U32(b, 6), 0u);
    EXPECT_EQ(U32(b, 10), 54u);
    EXPECT_EQ(U32(b, 14), 40u);
    EXPECT_EQ(U32(b, 18), 3u);
    EXPECT_EQ(U32(b, 22), 2u);
    EXPECT_EQ(U16(b, 26), 1u);
    EXPECT_EQ(U16(b, 28), 24u);
    EXPECT_EQ(U32(b, 30), 0u);
    EXPECT_EQ(U32(b, 34), 0u);
    EXPECT_EQ(U32(b, 38), 2834u);
    EXPECT_EQ(U32(b, 42), 2834u);
    EXPECT_EQ(U32(b, 46), 0u);
    EXPECT_EQ(U32(b, 50), 0u);
    // Bottom row first: blue, green, red, then three bytes of padding.
    EXPECT_EQ((unsigned char)b[54], img(0, 1).b);
    EXPECT_EQ((unsigned char)b[55], img(0, 1).g);
    EXPECT_EQ((unsigned char)b[56], img(0, 1).r);
    EXPECT_EQ(b.substr(63, 3), std::string(3, '\0'));
    EXPECT_EQ((unsigned char)b[66], img(0, 0).b);

    gomb::CStreamMem mem8;
    gomb::BMPImage bmp8(img, 8, false, false);
    ASSERT_TRUE(bmp8.Write(mem8));
    const std::string b8 = Bytes(mem8);
    const uint32_t entries = U32(b8, 46);
    EXPECT_EQ(U32(b8, 50), entries);
    EXPECT_EQ(U16(b8, 28), 8u);
    EXPECT_EQ(U32(b8, 10), 54u + entries * 4);
    EXPECT_EQ(b8.size(), 54u + entries * 4 + 2 * 4);
    EXPECT_EQ(U32(b8, 2), b8.size());

    // 16 bits: pure red is 0x7C00.
    PixelImage red(1, 1);
    red.Fill(ColorI(255, 0, 0, 255));
    gomb::CStreamMem mem16;
    gomb::BMPImage bmp16(red, 16, false, false);
    ASSERT_TRUE(bmp16.Write(mem16));
    EXPECT_EQ(U16(Bytes(mem16), 54), 0x7C00u);

    gomb::CStreamMem bad;
    gomb::BMPImage bmp12(img, 12, false, false);
    EXPECT_FALSE(bmp12.Write(bad));
}

TEST_F(Codecs, BmpGreyHeightMapTurnsTheTargetGrey)
{
    PixelImage img(2, 1);
    img(0, 0) = ColorI(255, 0, 0, 255);
    img(1, 0) = ColorI(0, 0, 255, 255);
    gomb::CStreamMem mem;
    gomb::BMPImage bmp(img, 8, true, true);
    ASSERT_TRUE(bmp.Write(mem));
    EXPECT_EQ(Packed(img(0, 0)), Packed(ColorI(76, 76, 76, 255)));
    EXPECT_EQ(Packed(img(1, 0)), Packed(ColorI(29, 29, 29, 255)));
    const std::string b = Bytes(mem);
    EXPECT_EQ(U32(b, 46), 256u);
    EXPECT_EQ((unsigned char)b[54 + 1024], 76);
    PixelImage back;
    mem.set_position(0);
    gomb::BMPImage reader(back);
    ASSERT_TRUE(reader.Read(mem));
    EXPECT_EQ(Packed(back(1, 0)), Packed(ColorI(29, 29, 29, 255)));
}

TEST_F(Codecs, TgaLayout)
{
    PixelImage red(2, 1);
    red.Fill(ColorI(255, 0, 0, 255));
    gomb::CStreamMem mem;
    gomb::TGAImage tga(red, 16);
    ASSERT_TRUE(tga.Write(mem));
    const std::string b = Bytes(mem);
    ASSERT_EQ(b.size(), 18u + 4u);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[2], 2);
    EXPECT_EQ(b.substr(3, 9), std::string(9, '\0'));
    EXPECT_EQ(U16(b, 12), 2u);
    EXPECT_EQ(U16(b, 14), 1u);
    EXPECT_EQ(b[16], 16);
    EXPECT_EQ(b[17], 0);
    EXPECT_EQ(U16(b, 18), 0x7C00u);
    PixelImage back;
    mem.set_position(0);
    gomb::TGAImage reader(back);
    ASSERT_TRUE(reader.Read(mem));
    EXPECT_EQ(Packed(back(1, 0)), Packed(ColorI(248, 0, 0, 255)));
    gomb::TGAImage bad(red, 8);
    EXPECT_FALSE(bad.Write(mem));
}

TEST_F(Codecs, PpmAndPngLayout)
{
    PixelImage img = OddPicture();
    gomb::CStreamMem ppm;
    gomb::PPMImage p(img);
    ASSERT_TRUE(p.Write(ppm));
    const std::string b = Bytes(ppm);
    EXPECT_EQ(b.substr(0, 11), "P6 7 5 255\n");
    EXPECT_EQ(b.size(), 11u + 7 * 5 * 3);
    EXPECT_EQ((unsigned char)b[11], img(0, 0).r);

    gomb::CStreamMem png;
    gomb::PNGImage q(img, false);
    ASSERT_TRUE(q.Write(png));
    const std::string s = Bytes(png);
    EXPECT_EQ(s.substr(1, 3), "PNG");
    EXPECT_EQ(s.substr(12, 4), "IHDR");
    EXPECT_EQ(s[24], 8); // bit depth
    EXPECT_EQ(s[25], 2); // RGB
    EXPECT_EQ(s[28], 0); // not interlaced
    const std::size_t gama = s.find("gAMA");
    ASSERT_NE(gama, std::string::npos);
    // File gamma 1/2.2, so that the reader's 2.2 leaves the pixels as they are.
    const uint8_t* g = reinterpret_cast<const uint8_t*>(s.data() + gama + 4);
    EXPECT_EQ((uint32_t(g[0]) << 24) | (uint32_t(g[1]) << 16) | (uint32_t(g[2]) << 8) | g[3], 45455u);
}

// ---- readers, on fixtures made by an independent writer ----

struct ReaderCase {
    const char* name;
    const char* options;
    const char* output;
    std::function<bool(const std::string&, PixelImage&)> read;
    // The pixels the reader should deliver for the source.
    std::function<PixelImage(const PixelImage&)> expected;
    int tolerance;
};

bool ReadBmp(const std::string& f, PixelImage& p) { return ReadFileWith<gomb::BMPImage>(f, p, 24, false, false); }
bool ReadTga(const std::string& f, PixelImage& p) { return ReadFileWith<gomb::TGAImage>(f, p, 32); }
bool ReadPpm(const std::string& f, PixelImage& p) { return ReadFileWith<gomb::PPMImage>(f, p); }
bool ReadPng(const std::string& f, PixelImage& p) { return ReadFileWith<gomb::PNGImage>(f, p, true); }
bool ReadJpg(const std::string& f, PixelImage& p) { return ReadFileWith<gomb::JPGImage>(f, p, 75, 3); }

PixelImage GreyOf(const PixelImage& p)
{
    // What ImageMagick makes of a colour for its grey types (Rec. 709 luma).
    PixelImage g(p);
    for (ColorI* c = g.GetBuffer(); c != g.GetBufferEnd(); ++c) {
        const int v = int(0.212656 * c->r + 0.715158 * c->g + 0.072186 * c->b + 0.5);
        *c = ColorI((unsigned char)v, (unsigned char)v, (unsigned char)v, 255);
    }
    return g;
}

// A picture of few colours (so that palette formats keep them exactly).
PixelImage FewColours()
{
    const ColorI colours[4] = { ColorI(255, 0, 0, 255), ColorI(0, 128, 0, 255), ColorI(0, 0, 255, 255),
        ColorI(250, 250, 250, 255) };
    PixelImage img(9, 5);
    for (unsigned y = 0; y < 5; ++y)
        for (unsigned x = 0; x < 9; ++x)
            img(x, y) = colours[(x * 3 + y) % 4];
    return img;
}

PixelImage BlackWhite()
{
    PixelImage img(11, 3);
    for (unsigned y = 0; y < 3; ++y)
        for (unsigned x = 0; x < 11; ++x)
            img(x, y) = (x + y) % 3 == 0 ? ColorI(255, 255, 255, 255) : ColorI(0, 0, 0, 255);
    return img;
}

TEST_F(Codecs, ReadersReadIndependentFixtures)
{
    const std::vector<ReaderCase> cases = {
        { "bmp 24 bottom-up", "-alpha off -type TrueColor", "BMP3:f.bmp", ReadBmp, Opaque, 0 },
        { "bmp 32 bit fields with alpha", "-type TrueColorAlpha", "BMP:f.bmp", ReadBmp, AsIs, 0 },
        { "bmp 16 bit fields 565", "-alpha off -define bmp:subtype=RGB565", "BMP:f.bmp", ReadBmp, Opaque, 8 },
        { "bmp 8 indexed", "-alpha off -type Palette -compress none", "BMP3:f.bmp", ReadBmp, Opaque, 0 },
        { "bmp 1 bit", "-alpha off -type Bilevel", "BMP3:f.bmp", ReadBmp, Opaque, 0 },
        { "bmp 4 bit palette", "-alpha off -colors 16 -type Palette", "BMP3:f.bmp", ReadBmp, Opaque, 0 },
        { "bmp os/2 24", "-alpha off -type TrueColor", "BMP2:f.bmp", ReadBmp, Opaque, 0 },
        { "bmp os/2 palette", "-alpha off -type Palette", "BMP2:f.bmp", ReadBmp, Opaque, 0 },
        { "tga 32 top-down", "-type TrueColorAlpha -orient TopLeft", "TGA:f.tga", ReadTga, AsIs, 0 },
        { "tga 24 top-down", "-alpha off -type TrueColor -orient TopLeft", "TGA:f.tga", ReadTga, Opaque, 0 },
        { "tga 24 bottom-up", "-alpha off -type TrueColor -flip -orient BottomLeft", "TGA:f.tga", ReadTga, Opaque, 0 },
        { "tga 32 bottom-up", "-type TrueColorAlpha -flip -orient BottomLeft", "TGA:f.tga", ReadTga, AsIs, 0 },
        { "tga 24 run-length", "-alpha off -type TrueColor -compress RLE -flip -orient BottomLeft", "TGA:f.tga", ReadTga, Opaque, 0 },
        { "tga 32 run-length", "-type TrueColorAlpha -compress RLE -orient TopLeft", "TGA:f.tga", ReadTga, AsIs, 0 },
        { "tga colour-mapped palette", "-alpha off -type Palette -flip -orient BottomLeft", "TGA:f.tga", ReadTga, Opaque, 0 },
        { "tga colour-mapped run-length palette", "-alpha off -type Palette -compress RLE -orient TopLeft", "TGA:f.tga", ReadTga, Opaque, 0 },
        { "tga grey", "-alpha off -type Grayscale -flip -orient BottomLeft", "TGA:f.tga", ReadTga, GreyOf, 1 },
        { "tga grey run-length", "-alpha off -type Grayscale -compress RLE -orient TopLeft", "TGA:f.tga", ReadTga, GreyOf, 1 },
        { "ppm binary", "-alpha off", "PPM:f.ppm", ReadPpm, Opaque, 0 },
        { "ppm plain", "-alpha off -compress none", "PPM:f.ppm", ReadPpm, Opaque, 0 },
        { "ppm 16-bit", "-alpha off -depth 16", "PPM:f.ppm", ReadPpm, Opaque, 1 },
        { "pgm binary", "-alpha off", "PGM:f.pgm", ReadPpm, GreyOf, 1 },
        { "pgm plain", "-alpha off -compress none", "PGM:f.pgm", ReadPpm, GreyOf, 1 },
        { "png rgba", "", "PNG32:f.png", ReadPng, AsIs, 0 },
        { "png rgb", "-alpha off", "PNG24:f.png", ReadPng, Opaque, 0 },
        { "png palette", "-alpha off", "PNG8:f.png", ReadPng, Opaque, 0 },
        { "png grey", "-alpha off -type Grayscale", "PNG:f.png", ReadPng, GreyOf, 1 },
        { "png grey alpha", "-type GrayscaleAlpha", "PNG:f.png", ReadPng, nullptr, 1 },
        { "png interlaced", "-interlace PNG", "PNG32:f.png", ReadPng, AsIs, 0 },
        { "png 16-bit", "", "PNG64:f.png", ReadPng, AsIs, 1 },
        { "jpeg", "-alpha off -quality 95", "JPG:f.jpg", ReadJpg, Opaque, 12 },
        { "jpeg grey", "-alpha off -colorspace Gray -quality 95", "JPG:f.jpg", ReadJpg, GreyOf, 12 },
        // Photoshop-style CMYK: the screen colours ImageMagick itself shows.
        { "jpeg cmyk", "-alpha off -colorspace CMYK -quality 95", "JPG:f.jpg", ReadJpg, nullptr, 1 },
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name(c.name);
        PixelImage src = name.find("palette") != std::string::npos ? FewColours()
            : name.find("1 bit") != std::string::npos                ? BlackWhite()
            : name.find("jpeg") != std::string::npos                 ? SmoothPicture()
                                                                     : OddPicture();
        const std::string output(c.output);
        const std::string file = dir.file(output.substr(output.find(':') + 1));
        ASSERT_TRUE(MakeFixture(dir, src, c.options, output.substr(0, output.find(':') + 1) + file));
        PixelImage got;
        ASSERT_TRUE(c.read(file, got));
        ASSERT_EQ(got.Width(), src.Width());
        ASSERT_EQ(got.Height(), src.Height());
        PixelImage want;
        if (c.expected) {
            want = c.expected(src);
        } else {
            // The colours as ImageMagick itself reads them back.
            ASSERT_TRUE(ReadWithMagick(dir, file, src.Width(), src.Height(), want));
        }
        for (unsigned y = 0; y < src.Height(); ++y)
            for (unsigned x = 0; x < src.Width(); ++x)
                for (int k = 0; k < 4; ++k)
                    ASSERT_NEAR(got(x, y)[k], want(x, y)[k], c.tolerance) << x << "," << y << " channel " << k;
    }
}

// Hand-made variants of an independent fixture: rows top-down, masks after a
// 40-byte header, a data offset with a gap, comments in a PPM header.
TEST_F(Codecs, BmpAndPpmHeaderVariants)
{
    const PixelImage src = Opaque(OddPicture());
    const std::string f24 = dir.file("v.bmp");
    ASSERT_TRUE(MakeFixture(dir, src, "-alpha off -type TrueColor", "BMP3:" + f24));
    const std::string b = testsupport::ReadFile(f24);
    const uint32_t offset = U32(b, 10);
    const uint32_t rowSize = (7 * 3 + 3) / 4 * 4;

    // Top-down rows: negative height, rows in the other order.
    std::string topDown = b.substr(0, offset);
    const int32_t negative = -5;
    std::memcpy(&topDown[22], &negative, 4);
    for (int r = 4; r >= 0; --r)
        topDown += b.substr(offset + r * rowSize, rowSize);
    // A gap between the headers and the rows, named by the data offset.
    std::string gap = b.substr(0, offset) + std::string(10, 'x') + b.substr(offset);
    const uint32_t newOffset = offset + 10;
    std::memcpy(&gap[10], &newOffset, 4);

    for (const std::string& bytes : { topDown, gap }) {
        gomb::CStreamMem mem;
        Fill(mem, bytes);
        PixelImage got;
        gomb::BMPImage reader(got);
        ASSERT_TRUE(reader.Read(mem));
        for (unsigned y = 0; y < 5; ++y)
            for (unsigned x = 0; x < 7; ++x)
                ASSERT_EQ(Packed(got(x, y)), Packed(src(x, y))) << x << "," << y;
    }

    // 16-bit bit fields with the masks after a 40-byte header (5-6-5).
    std::string f16;
    {
        uint8_t h[66] = {};
        h[0] = 'B';
        h[1] = 'M';
        gomb::PutU32(h + 10, 66);
        gomb::PutU32(h + 14, 40);
        gomb::PutU32(h + 18, 2);
        gomb::PutU32(h + 22, 1);
        gomb::PutU16(h + 26, 1);
        gomb::PutU16(h + 28, 16);
        gomb::PutU32(h + 30, 3);
        gomb::PutU32(h + 54, 0xF800);
        gomb::PutU32(h + 58, 0x07E0);
        gomb::PutU32(h + 62, 0x001F);
        f16.assign(reinterpret_cast<const char*>(h), sizeof h);
        const uint8_t px[4] = { 0x00, 0xF8, 0xE0, 0x07 }; // pure red, pure green
        f16.append(reinterpret_cast<const char*>(px), 4);
    }
    {
        gomb::CStreamMem mem;
        Fill(mem, f16);
        PixelImage got;
        gomb::BMPImage reader(got);
        ASSERT_TRUE(reader.Read(mem));
        EXPECT_EQ(Packed(got(0, 0)), Packed(ColorI(255, 0, 0, 255)));
        EXPECT_EQ(Packed(got(1, 0)), Packed(ColorI(0, 255, 0, 255)));
    }

    // Bit fields named but no masks: the rows follow the 40-byte header at once
    // (as ImageMagick's 16-bit BMP3 has them) and are read as 5-5-5.
    {
        std::string noMasks = f16.substr(0, 54);
        gomb::PutU32(reinterpret_cast<uint8_t*>(&noMasks[10]), 54);
        const uint8_t px[4] = { 0x00, 0x7C, 0xE0, 0x03 }; // pure red, pure green
        noMasks.append(reinterpret_cast<const char*>(px), 4);
        gomb::CStreamMem mem;
        Fill(mem, noMasks);
        PixelImage got;
        gomb::BMPImage reader(got);
        ASSERT_TRUE(reader.Read(mem));
        EXPECT_EQ(Packed(got(0, 0)), Packed(ColorI(255, 0, 0, 255)));
        EXPECT_EQ(Packed(got(1, 0)), Packed(ColorI(0, 255, 0, 255)));
    }

    // A 1-bit alpha field (ARGB 1-5-5-5 in a 56-byte header): set is opaque.
    {
        uint8_t h[14 + 56 + 4] = {};
        h[0] = 'B';
        h[1] = 'M';
        gomb::PutU32(h + 10, 14 + 56);
        gomb::PutU32(h + 14, 56);
        gomb::PutU32(h + 18, 2);
        gomb::PutU32(h + 22, 1);
        gomb::PutU16(h + 26, 1);
        gomb::PutU16(h + 28, 16);
        gomb::PutU32(h + 30, 3);
        gomb::PutU32(h + 54, 0x7C00);
        gomb::PutU32(h + 58, 0x03E0);
        gomb::PutU32(h + 62, 0x001F);
        gomb::PutU32(h + 66, 0x8000);
        gomb::PutU16(h + 70, 0xFC00); // opaque red
        gomb::PutU16(h + 72, 0x03E0); // transparent green
        gomb::CStreamMem mem;
        Fill(mem, std::string(reinterpret_cast<const char*>(h), sizeof h));
        PixelImage got;
        gomb::BMPImage reader(got);
        ASSERT_TRUE(reader.Read(mem));
        EXPECT_EQ(Packed(got(0, 0)), Packed(ColorI(255, 0, 0, 255)));
        EXPECT_EQ(Packed(got(1, 0)), Packed(ColorI(0, 255, 0, 0)));
    }

    // Comments and odd blanks in a PPM header.
    const std::string fppm = dir.file("v.ppm");
    ASSERT_TRUE(MakeFixture(dir, src, "-alpha off", "PPM:" + fppm));
    const std::string p = testsupport::ReadFile(fppm);
    const std::size_t raster = p.size() - 7 * 5 * 3;
    const std::string commented = "P6\n# made by hand\n7\t# width\n\r\n5 #height\n255\n" + p.substr(raster);
    gomb::CStreamMem mem;
    Fill(mem, commented);
    PixelImage got;
    gomb::PPMImage reader(got);
    ASSERT_TRUE(reader.Read(mem));
    for (unsigned y = 0; y < 5; ++y)
        for (unsigned x = 0; x < 7; ++x)
            ASSERT_EQ(Packed(got(x, y)), Packed(src(x, y))) << x << "," << y;

    // Run-length rows (ImageMagick's choice for an indexed BMP) are decoded,
    // never read as raw rows.
    const std::string rle = dir.file("rle.bmp");
    ASSERT_TRUE(MakeFixture(dir, src, "-alpha off -type Palette", "BMP3:" + rle));
    ASSERT_EQ(U32(testsupport::ReadFile(rle), 30), 1u);
    ASSERT_TRUE(ReadFileWith<gomb::BMPImage>(rle, got, 24, false, false));
    for (unsigned y = 0; y < 5; ++y)
        for (unsigned x = 0; x < 7; ++x)
            ASSERT_EQ(Packed(got(x, y)), Packed(src(x, y))) << x << "," << y;

    // A maximum below 255 is widened to the full range.
    gomb::CStreamMem small;
    Fill(small, std::string("P5 2 1 15\n") + char(15) + char(5));
    gomb::PPMImage smallReader(got);
    ASSERT_TRUE(smallReader.Read(small));
    EXPECT_EQ(Packed(got(0, 0)), Packed(ColorI(255, 255, 255, 255)));
    EXPECT_EQ(Packed(got(1, 0)), Packed(ColorI(85, 85, 85, 255)));
}

// Run-length codes no independent writer makes: 4-bit runs of two alternating
// indices, uneven literal runs with their padding, a jump (pixels left as index
// 0), rows ended early; the independent reader gives the same pixels.
TEST_F(Codecs, BmpRunLengthCodesReadAsAnIndependentReaderReadsThem)
{
    using namespace std::string_literals;
    const std::string pal4 = std::string("\x00\x00\x00\x00\x00\x00\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00\x00", 16)
        + std::string(12 * 4, '\x7F');
    const struct {
        const char* name;
        uint16_t bits;
        uint32_t compression;
        std::string palette;
        std::string runs;
    } cases[] = {
        { "rle4", 4, 2, pal4,
          "\x05\x12" "\x00\x03\x31\x20" "\x00\x00"s // run 1 2 1 2 1, literal 3 1 2, end of row
          "\x00\x02\x02\x01" "\x03\x33" "\x00\x00"s // jump 2 right and 1 up, run 3 3 3, end of row
          "\x00\x05\x12\x31\x20\x00" "\x03\x21" "\x00\x01"s }, // literal 1 2 3 1 2 and its pad, run 2 1 2, end
        { "rle8", 8, 1, pal4,
          "\x02\x01" "\x00\x03\x02\x03\x01\x00" "\x03\x02" "\x00\x00"s
          "\x00\x02\x01\x01" "\x02\x03" "\x00\x00"s
          "\x00\x04\x01\x02\x03\x00" "\x04\x02" "\x00\x01"s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t h[54] = {};
        h[0] = 'B';
        h[1] = 'M';
        const uint32_t offset = 54 + uint32_t(c.palette.size());
        gomb::PutU32(h + 2, offset + uint32_t(c.runs.size()));
        gomb::PutU32(h + 10, offset);
        gomb::PutU32(h + 14, 40);
        gomb::PutU32(h + 18, 8);
        gomb::PutU32(h + 22, 4);
        gomb::PutU16(h + 26, 1);
        gomb::PutU16(h + 28, c.bits);
        gomb::PutU32(h + 30, c.compression);
        gomb::PutU32(h + 34, uint32_t(c.runs.size()));
        gomb::PutU32(h + 46, uint32_t(c.palette.size() / 4));
        const std::string file = dir.file("runs.bmp");
        ASSERT_TRUE(testsupport::WriteFile(file, std::string(reinterpret_cast<const char*>(h), sizeof h) + c.palette + c.runs));
        PixelImage got, want;
        ASSERT_TRUE(ReadFileWith<gomb::BMPImage>(file, got, 24, false, false));
        ASSERT_TRUE(ReadWithMagick(dir, file, 8, 4, want, "-alpha off"));
        for (unsigned y = 0; y < 4; ++y)
            for (unsigned x = 0; x < 8; ++x)
                ASSERT_EQ(Packed(got(x, y)), Packed(want(x, y))) << x << "," << y;
        // Cut inside the codes: refused.
        const std::string cut = dir.file("cut.bmp");
        ASSERT_TRUE(testsupport::WriteFile(cut, testsupport::ReadFile(file).substr(0, offset + 9)));
        EXPECT_FALSE(ReadFileWith<gomb::BMPImage>(cut, got, 24, false, false));
    }
}

// A run-length picture may claim up to the size cap in a few bytes of header;
// cut short, it must end in false before anything near that size is reserved
// (only what the codes that came can fill), whichever code leads it there.
TEST_F(Codecs, BmpRunsCutShortReserveOnlyWhatTheirCodesFill)
{
    using namespace std::string_literals;
    std::string jumps; // to the last row of the claimed picture, 255 rows at a time
    for (int k = 0; k < 32; ++k)
        jumps += "\x00\x02\x00\xFF"s;
    const struct {
        const char* name;
        unsigned bits;
        std::string codes;
    } cases[] = {
        { "rle8 a few runs", 8, "\x10\x01\x10\x02\x00\x00\x10\x03"s },
        { "rle4 a few runs", 4, "\x10\x12\x00\x00\x10\x34"s },
        { "rle8 jumps to the last row, one run", 8, jumps + "\x04\x01"s },
        { "rle8 rows ended one by one", 8, [] { std::string r; for (int k = 0; k < 300; ++k) r += "\x01\x05\x00\x00"s; return r; }() },
        { "rle8 cut inside a literal", 8, "\x00\x20\x01\x02"s },
        { "nothing at all", 8, "" },
    };
    const uint32_t side = 8192; // within the cap: 64 M pixels
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gomb::CStreamMem mem;
        Fill(mem, c.codes);
        std::vector<uint8_t> indices;
        EXPECT_FALSE(gomb::DecodeBmpRuns(mem, c.bits, side, side, indices));
        EXPECT_LE(indices.capacity(), std::size_t(1) << 20);
    }
}

TEST_F(Codecs, ForeignPngGammaIsCorrectedForTheScreen)
{
    // One of our PNGs with its gamma chunk changed to a file gamma of 1.0, as a
    // linear-light file from elsewhere would carry: it reads back brighter.
    PixelImage grey(1, 1);
    grey.Fill(ColorI(128, 128, 128, 255));
    gomb::CStreamMem mem;
    gomb::PNGImage writer(grey, false);
    ASSERT_TRUE(writer.Write(mem));
    std::string b = Bytes(mem);
    const std::size_t at = b.find("gAMA");
    ASSERT_NE(at, std::string::npos);
    const std::string body = std::string("gAMA") + std::string("\x00\x01\x86\xa0", 4);
    b.replace(at, 8, body);
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : body) {
        c ^= ch;
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    c = ~c;
    for (int k = 0; k < 4; ++k)
        b[at + 8 + std::size_t(k)] = char((c >> (24 - 8 * k)) & 0xFF);
    gomb::CStreamMem foreign;
    Fill(foreign, b);
    PixelImage got;
    gomb::PNGImage reader(got);
    ASSERT_TRUE(reader.Read(foreign));
    // 255 x (128 / 255)^(1 / 2.2)
    EXPECT_NEAR(got(0, 0).r, 186, 1);
    EXPECT_EQ(got(0, 0).a, 255);
}

// ---- hostile input ----

std::string Bmp(int32_t w, int32_t h, uint16_t bpp, uint32_t compression, uint32_t colours, const std::string& tail,
    uint32_t offset = 0)
{
    uint8_t b[54] = {};
    b[0] = 'B';
    b[1] = 'M';
    gomb::PutU32(b + 10, offset);
    gomb::PutU32(b + 14, 40);
    gomb::PutU32(b + 18, uint32_t(w));
    gomb::PutU32(b + 22, uint32_t(h));
    gomb::PutU16(b + 26, 1);
    gomb::PutU16(b + 28, bpp);
    gomb::PutU32(b + 30, compression);
    gomb::PutU32(b + 46, colours);
    return std::string(reinterpret_cast<const char*>(b), sizeof b) + tail;
}

std::string Tga(uint16_t w, uint16_t h, uint8_t type, uint8_t depth, const std::string& tail, uint8_t idLength = 0)
{
    uint8_t b[18] = {};
    b[0] = idLength;
    b[2] = type;
    gomb::PutU16(b + 12, w);
    gomb::PutU16(b + 14, h);
    b[16] = depth;
    return std::string(reinterpret_cast<const char*>(b), sizeof b) + tail;
}

uint32_t Crc32(const std::string& s)
{
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : s) {
        c ^= b;
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

std::string PngWithHeader(uint32_t w, uint32_t h, char colourType = 6)
{
    // A valid signature and IHDR (with its CRC computed by zlib) and nothing after.
    std::string ihdr = "IHDR";
    for (uint32_t v : { w, h })
        for (int s = 24; s >= 0; s -= 8)
            ihdr += char((v >> s) & 0xFF);
    ihdr += std::string("\x08") + colourType + std::string("\x00\x00\x00", 3);
    const uint32_t crc = Crc32(ihdr);
    std::string s("\x89PNG\r\n\x1a\n", 8);
    s += std::string("\x00\x00\x00\x0d", 4) + ihdr;
    for (int k = 24; k >= 0; k -= 8)
        s += char((crc >> k) & 0xFF);
    return s;
}

// A PNG header followed by an image-data chunk holding bytes (its CRC right):
// the reader gets past the header and finds its rows short.
std::string PngWithHeaderAndData(uint32_t w, uint32_t h, const std::string& bytes, char colourType = 6)
{
    std::string chunk = "IDAT" + bytes;
    const uint32_t crc = Crc32(chunk);
    std::string s = PngWithHeader(w, h, colourType);
    for (int k = 24; k >= 0; k -= 8)
        s += char((bytes.size() >> k) & 0xFF);
    s += chunk;
    for (int k = 24; k >= 0; k -= 8)
        s += char((crc >> k) & 0xFF);
    return s;
}

// raw as a zlib stream of one stored block, as image data.
std::string ZlibStored(const std::string& raw)
{
    std::string z("\x78\x01\x01", 3);
    const uint32_t n = uint32_t(raw.size());
    for (uint32_t v : { n, ~n & 0xFFFFu }) {
        z += char(v & 0xFF);
        z += char((v >> 8) & 0xFF);
    }
    z += raw;
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    const uint32_t adler = (b << 16) | a;
    for (int k = 24; k >= 0; k -= 8)
        z += char((adler >> k) & 0xFF);
    return z;
}

std::string JpegWithSize(uint16_t w, uint16_t h)
{
    // SOI, a baseline frame header and nothing of the scan.
    std::string s("\xFF\xD8\xFF\xC0\x00\x11\x08", 7);
    s += char(h >> 8);
    s += char(h & 0xFF);
    s += char(w >> 8);
    s += char(w & 0xFF);
    s += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return s;
}

// The start of a JPEG up to its Huffman tables: the start marker, a table of
// ones for quantisation and a frame header of the given marker (0xC0 baseline,
// 0xC2 progressive) and size with its components (three bytes each: id,
// sampling, quantisation table).
std::string JpegFrame(char marker, uint16_t w, uint16_t h, const std::string& components)
{
    std::string s("\xFF\xD8", 2);
    s += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01');
    s += std::string("\xFF", 1) + marker + '\0' + char(8 + components.size()) + '\x08';
    for (uint16_t v : { h, w }) {
        s += char(v >> 8);
        s += char(v & 0xFF);
    }
    return s + char(components.size() / 3) + components;
}

// A progressive grey JPEG whose first scan codes AC coefficients before any DC
// one (which the format forbids): one code, an end-of-band run of 16384 blocks
// with zero extra bits, so the scan is a few zero bytes however large the frame.
std::string JpegOpeningWithAnAcScan(uint16_t w, uint16_t h)
{
    std::string s = JpegFrame('\xC2', w, h, std::string("\x01\x11\x00", 3));
    s += std::string("\xFF\xC4\x00\x14\x10\x01", 6) + std::string(15, '\0') + "\xE0";
    s += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x01\x3F\x00", 10);
    const std::size_t blocks = std::size_t((w + 7) / 8) * std::size_t((h + 7) / 8);
    s += std::string((blocks / 16384 + 1) * 15 / 8 + 1, '\0');
    return s + std::string("\xFF\xD9", 2);
}

// A baseline JPEG of three components, the first sampled at a quarter of the
// others each way, whose only scan codes that first one: a DC and an AC table of
// one code each, two zero bits a block, and nothing of the other two.
std::string JpegCodingItsSmallestComponent(uint16_t w, uint16_t h)
{
    std::string s = JpegFrame('\xC0', w, h, std::string("\x01\x11\x00\x02\x44\x00\x03\x44\x00", 9));
    for (char tableClass : { '\x00', '\x10' })
        s += std::string("\xFF\xC4\x00\x14", 4) + tableClass + '\x01' + std::string(16, '\0');
    s += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
    const std::size_t blocks = std::size_t((w / 4 + 7) / 8) * std::size_t((h / 4 + 7) / 8);
    s += std::string(blocks * 2 / 8, '\0');
    return s + std::string("\xFF\xD9", 2);
}

// A whole JPEG whose frame header claims another size: its scan ends, with a
// proper end marker, long before the picture the header promises.
std::string JpegClaimingSize(std::string jpg, uint16_t w, uint16_t h)
{
    const std::string::size_type sof = jpg.find("\xFF\xC0");
    if (sof == std::string::npos || sof + 9 > jpg.size())
        return std::string();
    jpg[sof + 5] = char(h >> 8);
    jpg[sof + 6] = char(h & 0xFF);
    jpg[sof + 7] = char(w >> 8);
    jpg[sof + 8] = char(w & 0xFF);
    return jpg;
}

enum class Reader { Bmp, Tga, Ppm, Png, Jpg };

bool ReadStream(Reader r, gomb::CStreamI& in, PixelImage& img)
{
    switch (r) {
    case Reader::Bmp: { gomb::BMPImage c(img); return c.Read(in); }
    case Reader::Tga: { gomb::TGAImage c(img); return c.Read(in); }
    case Reader::Ppm: { gomb::PPMImage c(img); return c.Read(in); }
    case Reader::Png: { gomb::PNGImage c(img); return c.Read(in); }
    default: { gomb::JPGImage c(img); return c.Read(in); }
    }
}

bool ReadBytes(Reader r, const std::string& bytes, PixelImage& img)
{
    gomb::CStreamMem mem;
    Fill(mem, bytes);
    return ReadStream(r, mem, img);
}

TEST_F(Codecs, HostilePicturesEndInFalse)
{
    // A small valid picture of each kind, cut short below.
    PixelImage img = OddPicture();
    auto encode = [&](gomb::ImageIO& codec) {
        gomb::CStreamMem mem;
        EXPECT_TRUE(codec.Write(mem));
        return Bytes(mem);
    };
    gomb::BMPImage bmpW(img, 24);
    gomb::TGAImage tgaW(img, 32);
    gomb::PPMImage ppmW(img);
    gomb::PNGImage pngW(img, true);
    gomb::JPGImage jpgW(img, 80, 3);
    const std::string bmp = encode(bmpW), tga = encode(tgaW), ppm = encode(ppmW), png = encode(pngW),
                      jpg = encode(jpgW);

    struct Case {
        const char* name;
        Reader reader;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        { "empty bmp", Reader::Bmp, "" },
        { "empty tga", Reader::Tga, "" },
        { "empty ppm", Reader::Ppm, "" },
        { "empty png", Reader::Png, "" },
        { "empty jpeg", Reader::Jpg, "" },
        { "bmp wrong type", Reader::Bmp, "XM" + bmp.substr(2) },
        { "bmp huge with tiny body", Reader::Bmp, Bmp(100000, 100000, 24, 0, 0, "abc") },
        { "bmp near the cap with tiny body", Reader::Bmp, Bmp(8192, 8192, 32, 0, 0, "abc") },
        { "bmp negative width", Reader::Bmp, Bmp(-4, 4, 24, 0, 0, std::string(64, 'a')) },
        { "bmp lowest height", Reader::Bmp, Bmp(4, INT32_MIN, 24, 0, 0, std::string(64, 'a')) },
        { "bmp zero height", Reader::Bmp, Bmp(4, 0, 24, 0, 0, std::string(64, 'a')) },
        { "bmp run-length 8", Reader::Bmp, Bmp(4, 4, 8, 1, 0, std::string(2000, '\1')) },
        { "bmp run-length 4", Reader::Bmp, Bmp(4, 4, 4, 2, 0, std::string(2000, '\1')) },
        { "bmp 2 bits", Reader::Bmp, Bmp(4, 4, 2, 0, 0, std::string(2000, '\1')) },
        { "bmp bit fields at 24 bits", Reader::Bmp, Bmp(4, 4, 24, 3, 0, std::string(2000, '\1')) },
        { "bmp data offset past the end", Reader::Bmp, Bmp(1, 1, 24, 0, 0, std::string(4, '\1'), 0x7FFFFFF0u) },
        { "bmp truncated rows", Reader::Bmp, bmp.substr(0, bmp.size() - 5) },
        { "bmp truncated palette", Reader::Bmp, Bmp(4, 4, 8, 0, 200, std::string(100, '\1')) },
        { "bmp short info header", Reader::Bmp, bmp.substr(0, 30) },
        { "tga huge", Reader::Tga, Tga(65535, 65535, 2, 32, "abc") },
        { "tga short body", Reader::Tga, Tga(1000, 1000, 2, 24, std::string(100, 'a')) },
        { "tga run-length cut in a packet", Reader::Tga, Tga(2, 2, 10, 24, "\x83" "ab") },
        { "tga run-length rows short", Reader::Tga, Tga(3, 3, 10, 24, "\x85" "abc\x01" "abcabc") },
        { "tga colour-mapped without its map", Reader::Tga, Tga(2, 2, 1, 8, std::string(100, 'a')) },
        { "tga run-length huge", Reader::Tga, Tga(65535, 1024, 10, 32, std::string(64, '\xFF')) },
        { "tga 8 bits", Reader::Tga, Tga(2, 2, 2, 8, std::string(100, 'a')) },
        { "tga zero width", Reader::Tga, Tga(0, 2, 2, 24, std::string(100, 'a')) },
        { "tga identification past the end", Reader::Tga, Tga(1, 1, 2, 24, "abc", 200) },
        { "tga truncated", Reader::Tga, tga.substr(0, tga.size() - 1) },
        { "ppm P4", Reader::Ppm, "P4 2 2\n\x00\x00" },
        { "ppm P7", Reader::Ppm, "P7\nWIDTH 2\n" },
        { "ppm huge", Reader::Ppm, "P6 100000 100000 255\nabc" },
        { "ppm near the cap", Reader::Ppm, "P6 8192 8192 255\nabc" },
        { "ppm plain near the cap", Reader::Ppm, "P3 8192 8192 255\n1 2 3 4 5" },
        { "ppm zero width", Reader::Ppm, "P6 0 2 255\nabcdef" },
        { "ppm zero maximum", Reader::Ppm, "P6 1 1 0\nabc" },
        { "ppm maximum above 16 bits", Reader::Ppm, "P6 1 1 70000\nabcdef" },
        { "ppm number overflow", Reader::Ppm, "P6 99999999999999999999 1 255\nabc" },
        { "ppm negative", Reader::Ppm, "P6 -2 1 255\nabcdef" },
        { "ppm missing blank before raster", Reader::Ppm, "P6 1 1 255abc" },
        { "ppm truncated raster", Reader::Ppm, ppm.substr(0, ppm.size() - 1) },
        { "ppm plain truncated", Reader::Ppm, "P3 2 1 255\n1 2 3 4 5" },
        { "ppm plain junk", Reader::Ppm, "P2 2 1 255\n1 x" },
        { "ppm comment to the end", Reader::Ppm, "P6 2 # 1 255" },
        { "ppm 16-bit truncated", Reader::Ppm, "P6 1 1 65535\nabcde" },
        { "png huge", Reader::Png, PngWithHeader(1u << 30, 1u << 30) },
        { "png near the cap", Reader::Png, PngWithHeader(8192, 8192) },
        { "png truncated", Reader::Png, png.substr(0, png.size() / 2) },
        { "png no data", Reader::Png, png.substr(0, 33) },
        { "png bad signature", Reader::Png, "\x89PNX" + png.substr(4) },
        { "png bad crc", Reader::Png, png.substr(0, 29) + "\xff\xff\xff\xff" + png.substr(33) },
        { "jpeg garbage", Reader::Jpg, "\xFF\xD8 this is not a jpeg at all" },
        { "jpeg huge", Reader::Jpg, JpegWithSize(65000, 65000) },
        { "jpeg no scan", Reader::Jpg, JpegWithSize(16, 16) },
        { "jpeg truncated", Reader::Jpg, jpg.substr(0, jpg.size() / 2) },
        { "jpeg header only", Reader::Jpg, jpg.substr(0, 20) },
        { "jpeg scan shorter than its frame", Reader::Jpg, JpegClaimingSize(jpg, 8192, 8192) },
        { "jpeg scan rows short", Reader::Jpg,
          JpegClaimingSize(jpg, uint16_t(img.Width()), uint16_t(img.Height() + 32)) },
    };
    for (const Case& c : cases) {
        PixelImage got;
        EXPECT_FALSE(ReadBytes(c.reader, c.bytes, got)) << c.name;
    }
}

// A header that claims a picture near the size cap over no rows at all, or
// over data that could fill only a sliver of it, is refused before the picture
// is made: the target keeps what it held, and no picture of the claimed size
// is ever reserved or cleared.
TEST_F(Codecs, HeadersOverNoRowsLeaveTheTargetAsItWas)
{
    PixelImage small = OddPicture();
    gomb::CStreamMem jpgMem;
    gomb::JPGImage jpgW(small, 80, 1); // grey: the first row comes out of the first row of blocks alone
    ASSERT_TRUE(jpgW.Write(jpgMem));
    const std::string jpg = Bytes(jpgMem);
    const struct {
        const char* name;
        Reader reader;
        std::string bytes;
    } cases[] = {
        { "png", Reader::Png, PngWithHeader(8192, 8192) },
        { "png with a little image data", Reader::Png, PngWithHeaderAndData(8192, 8192, "\x78\x9c") },
        { "png image data cut short", Reader::Png, PngWithHeaderAndData(8192, 8192, "\x78\x9c\x63") },
        { "jpeg", Reader::Jpg, JpegWithSize(8192, 8192) },
        { "bmp", Reader::Bmp, Bmp(8192, 8192, 32, 0, 0, "abc") },
        { "png whose data fills its first row of 8.8 million", Reader::Png,
          PngWithHeaderAndData(7, 8847365, ZlibStored(std::string(22, '\0')), 2) },
        { "jpeg whose scan fills its first row of blocks", Reader::Jpg,
          JpegClaimingSize(jpg, uint16_t(small.Width()), 65000) },
        { "progressive jpeg opening with an AC scan", Reader::Jpg, JpegOpeningWithAnAcScan(8192, 8192) },
        { "jpeg whose one scan codes its smallest component", Reader::Jpg, JpegCodingItsSmallestComponent(8192, 8192) },
        { "bmp run-length", Reader::Bmp, Bmp(8192, 8192, 8, 1, 0, std::string(1024, '\0') + "\x10\x01") },
        { "bmp run-length ended after one run", Reader::Bmp,
          Bmp(8192, 8192, 8, 1, 0, std::string(1024, '\0') + std::string("\x10\x05\x00\x01", 4)) },
        { "bmp run-length skipping to its last row", Reader::Bmp,
          Bmp(4096, 4096, 8, 1, 0, std::string(1024, '\0') + [] {
              std::string jumps;
              for (int k = 0; k < 17; ++k)
                  jumps += std::string("\x00\x02\x00\xFF", 4);
              return jumps + std::string("\x00\x00\x00\x01", 4);
          }()) },
        { "tga", Reader::Tga, Tga(8192, 8192, 2, 32, "abc") },
        { "ppm", Reader::Ppm, "P6 8192 8192 255\nabc" },
    };
    // From memory and, as the program reads them, from a file.
    const std::string file = dir.file("claim.bin");
    for (const auto& c : cases)
        for (bool fromFile : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (fromFile ? " (file)" : ""));
            PixelImage got(2, 2);
            got.Fill(ColorI(1, 2, 3, 4));
            if (fromFile) {
                ASSERT_TRUE(testsupport::WriteFile(file, c.bytes));
                gomb::CStreamFile f(file.c_str(), gomb::CStreamFile::modeRead);
                EXPECT_FALSE(ReadStream(c.reader, f, got));
            } else {
                EXPECT_FALSE(ReadBytes(c.reader, c.bytes, got));
            }
            EXPECT_EQ(got.Width(), 2u);
            EXPECT_EQ(got.Height(), 2u);
            if (got.Width() == 2 && got.Height() == 2) {
                EXPECT_EQ(Packed(got(1, 1)), Packed(ColorI(1, 2, 3, 4)));
            }
        }
}

// The size checks against the data go by what each format's codes could fill
// at best: blank pictures compressed as far as their writers go still read.
TEST_F(Codecs, BlankPicturesAtTheirBestCompressionStillRead)
{
    PixelImage blank(1024, 2048);
    blank.Fill(ColorI(0, 0, 0, 0));
    auto encode = [&](gomb::ImageIO&& codec) {
        gomb::CStreamMem mem;
        EXPECT_TRUE(codec.Write(mem));
        return Bytes(mem);
    };
    // Run-length rows of 255-pixel runs, each row ended: 12 bytes a row.
    std::string runs;
    for (int row = 0; row < 2048; ++row) {
        for (int k = 0; k < 4; ++k)
            runs += std::string("\xFF\x00", 2);
        runs += std::string("\x04\x00\x00\x00", 4);
    }
    const struct {
        const char* name;
        Reader reader;
        std::string bytes;
    } cases[] = {
        { "png", Reader::Png, encode(gomb::PNGImage(blank, true)) },
        { "jpeg", Reader::Jpg, encode(gomb::JPGImage(blank, 75, 3)) },
        { "jpeg grey", Reader::Jpg, encode(gomb::JPGImage(blank, 75, 1)) },
        { "bmp run-length", Reader::Bmp, Bmp(1024, 2048, 8, 1, 0, std::string(1024, '\0') + runs) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PixelImage got;
        ASSERT_TRUE(ReadBytes(c.reader, c.bytes, got));
        EXPECT_EQ(got.Width(), 1024u);
        EXPECT_EQ(got.Height(), 2048u);
        EXPECT_EQ(got(1023, 2047).r, 0);
    }
}

TEST_F(Codecs, HostileButReadablePicturesStayInside)
{
    // An 8-bit picture with a 2-entry palette whose indices point past it:
    // the missing entries are black.
    std::string pal = std::string("\x10\x20\x30\x00\x40\x50\x60\x00", 8);
    const std::string rows = std::string("\x01\xC8\xFF\x00", 4);
    PixelImage got;
    ASSERT_TRUE(ReadBytes(Reader::Bmp, Bmp(3, 1, 8, 0, 2, pal + rows), got));
    EXPECT_EQ(Packed(got(0, 0)), Packed(ColorI(0x60, 0x50, 0x40, 255)));
    EXPECT_EQ(Packed(got(1, 0)), Packed(ColorI(0, 0, 0, 255)));
    EXPECT_EQ(Packed(got(2, 0)), Packed(ColorI(0, 0, 0, 255)));

    // A palette that claims 5000 colours: only 256 are read.
    std::string bigPal(256 * 4, '\x07');
    ASSERT_TRUE(ReadBytes(Reader::Bmp, Bmp(1, 1, 8, 0, 5000, bigPal + std::string(4, '\x05'), 54 + 1024), got));
    EXPECT_EQ(Packed(got(0, 0)), Packed(ColorI(7, 7, 7, 255)));

    // 16-bit bit fields with a zero mask and an over-wide one.
    uint8_t masks[12];
    gomb::PutU32(masks, 0xFFFF);  // red takes all sixteen bits
    gomb::PutU32(masks + 4, 0);   // no green
    gomb::PutU32(masks + 8, 0xFFFF0000u); // blue entirely outside a 16-bit pixel
    const std::string m(reinterpret_cast<const char*>(masks), 12);
    ASSERT_TRUE(ReadBytes(Reader::Bmp, Bmp(2, 1, 16, 3, 0, m + std::string("\xff\xff\x00\x80", 4)), got));
    EXPECT_EQ(Packed(got(0, 0)), Packed(ColorI(255, 0, 0, 255)));
    EXPECT_EQ(Packed(got(1, 0)), Packed(ColorI(128, 0, 0, 255)));

    // The smallest binary PPM: each number followed by one blank or line end.
    ASSERT_TRUE(ReadBytes(Reader::Ppm, std::string("P6 2\n1 255\n") + "\x01\x02\x03\xfa\xfb\xfc", got));
    ASSERT_EQ(got.Width(), 2u);
    ASSERT_EQ(got.Height(), 1u);
    EXPECT_EQ(Packed(got(1, 0)), Packed(ColorI(0xfa, 0xfb, 0xfc, 255)));

    // A PPM sample above the maximum is held to it.
    ASSERT_TRUE(ReadBytes(Reader::Ppm, "P2 1 1 100\n250\n", got));
    EXPECT_EQ(Packed(got(0, 0)), Packed(ColorI(255, 255, 255, 255)));
}

// ---- faults inside the libraries' callbacks ----

// A sink that fails every write.
class FailingSink : public gomb::CStreamO {
protected:
    bool write_buffer(const unsigned char*, unsigned) override { return false; }
};

// 32-bit pictures whose fourth byte is zero everywhere (Windows' own BMPs,
// many TGA writers) are opaque; one pixel with alpha keeps every alpha as stored.
TEST_F(Codecs, ABlankFourthByteIsPaddingNotTransparency)
{
    const std::string blank = std::string("\x10\x20\x30\x00\x40\x50\x60\x00", 8);
    const std::string some = std::string("\x10\x20\x30\x00\x40\x50\x60\x80", 8);
    const struct {
        const char* name;
        Reader reader;
        std::string bytes;
        int alpha0, alpha1;
    } cases[] = {
        { "bmp blank", Reader::Bmp, Bmp(2, 1, 32, 0, 0, blank), 255, 255 },
        { "bmp with alpha", Reader::Bmp, Bmp(2, 1, 32, 0, 0, some), 0, 0x80 },
        { "tga blank", Reader::Tga, Tga(2, 1, 2, 32, blank), 255, 255 },
        { "tga with alpha", Reader::Tga, Tga(2, 1, 2, 32, some), 0, 0x80 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PixelImage got;
        ASSERT_TRUE(ReadBytes(c.reader, c.bytes, got));
        EXPECT_EQ(Packed(got(0, 0)), Packed(ColorI(0x30, 0x20, 0x10, (unsigned char)c.alpha0)));
        EXPECT_EQ(Packed(got(1, 0)), Packed(ColorI(0x60, 0x50, 0x40, (unsigned char)c.alpha1)));
    }
}

TEST_F(Codecs, StreamFaultsPassThroughTheLibrariesCleanly)
{
    PixelImage img = SmoothPicture();
    {
        FailingSink sink;
        gomb::JPGImage jpg(img, 80, 3);
        EXPECT_THROW(jpg.Write(sink), gomb::IOException);
    }
    {
        FailingSink sink;
        gomb::PNGImage png(img, true);
        EXPECT_THROW(png.Write(sink), gomb::IOException);
    }
    {
        // A file stream that failed to open throws at its first read.
        gomb::CStreamFile missing;
        EXPECT_FALSE(missing.open(dir.file("missing.jpg").c_str(), 0x4));
        PixelImage got;
        gomb::JPGImage jpg(got);
        EXPECT_THROW(jpg.Read(missing), gomb::IOException);
    }
    {
        gomb::CStreamFile missing;
        EXPECT_FALSE(missing.open(dir.file("missing.png").c_str(), 0x4));
        PixelImage got;
        gomb::PNGImage png(got);
        EXPECT_THROW(png.Read(missing), gomb::IOException);
    }
}

TEST_F(Codecs, LibraryErrorsWhileWritingEndInFalse)
{
    // Wider than the JPEG format allows: the library refuses, the process lives on.
    PixelImage wide(65501, 1);
    gomb::CStreamMem mem;
    gomb::JPGImage jpg(wide, 80, 3);
    EXPECT_FALSE(jpg.Write(mem));
    gomb::JPGImage two(wide, 80, 2);
    EXPECT_FALSE(two.Write(mem));
    PixelImage empty;
    gomb::PNGImage png(empty, true);
    EXPECT_FALSE(png.Write(mem));
}

} // namespace
