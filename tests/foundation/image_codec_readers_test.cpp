// The picture readers on fixtures made by an independent writer (ImageMagick),
// on hand-made header variants and run-length codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/bmp_runs.h"

#include "tests/foundation/image_codec_fixture.h"

using gomb::ColorI;
using gomb::PixelImage;
using namespace imagetest;
using namespace codectest;

namespace {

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

// The origin bits of a TGA descriptor (bit 5: rows from the top, bit 4: pixels
// from the right), which ImageMagick writes but does not honour for the right:
// a 2 x 2 picture of four colours stored in file order A B C D, raw and as
// run-length packets, lands where the format puts each pixel.
TEST_F(Codecs, TgaOriginBitsPlaceEveryPixel)
{
    const ColorI a(255, 0, 0, 255), b(0, 255, 0, 255), c(0, 0, 255, 255), d(255, 255, 255, 255);
    auto bgr = [](const ColorI& p) { return std::string{char(p[0]), char(p[1]), char(p[2])}; }; // blue, green, red
    const std::string raw = bgr(a) + bgr(b) + bgr(c) + bgr(d);
    // One raw packet per row: count - 1 = 1, then the two pixels.
    const std::string runs = std::string(1, '\x01') + bgr(a) + bgr(b) + std::string(1, '\x01') + bgr(c) + bgr(d);
    const struct {
        const char* name;
        uint8_t descriptor;
        ColorI topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {"bottom-left origin", 0x00, c, d, a, b},
        {"bottom-right origin", 0x10, d, c, b, a},
        {"top-left origin", 0x20, a, b, c, d},
        {"top-right origin", 0x30, b, a, d, c},
    };
    for (const auto& o : cases)
        for (const bool rle : {false, true}) {
            SCOPED_TRACE(std::string(o.name) + (rle ? ", run-length" : ", raw"));
            std::string file(18, '\0');
            file[2] = rle ? 10 : 2;
            file[12] = 2;
            file[14] = 2;
            file[16] = 24;
            file[17] = char(o.descriptor);
            file += rle ? runs : raw;
            gomb::CStreamMem mem;
            Fill(mem, file);
            PixelImage got;
            gomb::TGAImage reader(got, 32);
            ASSERT_TRUE(reader.Read(mem));
            ASSERT_EQ(got.Width(), 2u);
            ASSERT_EQ(got.Height(), 2u);
            EXPECT_EQ(Packed(got(0, 0)), Packed(o.topLeft));
            EXPECT_EQ(Packed(got(1, 0)), Packed(o.topRight));
            EXPECT_EQ(Packed(got(0, 1)), Packed(o.bottomLeft));
            EXPECT_EQ(Packed(got(1, 1)), Packed(o.bottomRight));
        }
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

std::string Be32(uint32_t v)
{
    return std::string {char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
}

// A PNG chunk: its length, type, data and check sum.
std::string PngChunk(const std::string& type, const std::string& data)
{
    const std::string body = type + data;
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : body) {
        c ^= ch;
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return Be32(uint32_t(data.size())) + body + Be32(~c);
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
    b.replace(at - 4, 16, PngChunk("gAMA", Be32(100000)));
    gomb::CStreamMem foreign;
    Fill(foreign, b);
    PixelImage got;
    gomb::PNGImage reader(got);
    ASSERT_TRUE(reader.Read(foreign));
    // 255 x (128 / 255)^(1 / 2.2)
    EXPECT_NEAR(got(0, 0).r, 186, 1);
    EXPECT_EQ(got(0, 0).a, 255);
}

// The chunks of a PNG file, type and data, in their order.
std::vector<std::pair<std::string, std::string>> PngChunks(const std::string& b)
{
    std::vector<std::pair<std::string, std::string>> chunks;
    for (std::size_t at = 8; at + 12 <= b.size();) {
        const std::size_t n = std::size_t(uint8_t(b[at])) << 24 | std::size_t(uint8_t(b[at + 1])) << 16
            | std::size_t(uint8_t(b[at + 2])) << 8 | uint8_t(b[at + 3]);
        chunks.emplace_back(b.substr(at + 4, 4), b.substr(at + 8, n));
        at += 12 + n;
    }
    return chunks;
}

// Animated PNGs as browsers, apngasm and GIMP's plug-in write them: the
// picture of the IDAT chunks is the one a still reader shows, whether it is
// the animation's first frame or stands outside it; the later frames (fcTL and
// fdAT chunks) are passed over.
TEST_F(Codecs, AnimatedPngShowsItsDefaultPicture)
{
    const PixelImage still = OddPicture();
    PixelImage other(still.Width(), still.Height());
    other.Fill(ColorI(10, 200, 30, 255));
    const std::string stillFile = dir.file("still.png"), otherFile = dir.file("other.png");
    ASSERT_TRUE(MakeFixture(dir, still, "", "PNG32:" + stillFile));
    ASSERT_TRUE(MakeFixture(dir, other, "", "PNG32:" + otherFile));
    std::string otherData;
    for (const auto& chunk : PngChunks(testsupport::ReadFile(otherFile)))
        if (chunk.first == "IDAT")
            otherData += chunk.second;
    // A frame's control: its sequence number, size, place, delay 1/10 s, no
    // disposal, drawn over.
    auto control = [&](uint32_t sequence) {
        return PngChunk("fcTL", Be32(sequence) + Be32(still.Width()) + Be32(still.Height()) + Be32(0) + Be32(0)
                + std::string("\x00\x01\x00\x0A\x00\x00", 6));
    };
    for (const bool defaultIsFrame : {true, false}) {
        SCOPED_TRACE(defaultIsFrame ? "the picture is the first frame" : "the picture stands outside the animation");
        const std::string b = testsupport::ReadFile(stillFile);
        std::string apng = b.substr(0, 8);
        uint32_t sequence = 0;
        bool idatSeen = false;
        for (const auto& chunk : PngChunks(b)) {
            if (chunk.first == "IDAT" && !idatSeen && defaultIsFrame)
                apng += control(sequence++);
            if (chunk.first == "IEND") {
                apng += control(sequence++);
                apng += PngChunk("fdAT", Be32(sequence++) + otherData);
            }
            apng += PngChunk(chunk.first, chunk.second);
            if (chunk.first == "IHDR")
                apng += PngChunk("acTL", Be32(defaultIsFrame ? 2 : 1) + Be32(0));
            idatSeen = idatSeen || chunk.first == "IDAT";
        }
        const std::string file = dir.file("animated.png");
        ASSERT_TRUE(testsupport::WriteFile(file, apng));
        PixelImage got;
        ASSERT_TRUE(ReadPng(file, got));
        ASSERT_EQ(got.Width(), still.Width());
        ASSERT_EQ(got.Height(), still.Height());
        for (unsigned y = 0; y < still.Height(); ++y)
            for (unsigned x = 0; x < still.Width(); ++x)
                ASSERT_EQ(Packed(got(x, y)), Packed(still(x, y))) << x << "," << y;
    }
}

// BMPs behind the larger info headers (108 bytes, version 4; 124 bytes,
// version 5), as GIMP, Photoshop, Paint and browsers write them: colour space
// endpoints and gammas (read past), an embedded colour profile before or after
// the rows, bit fields in any order with and without alpha, 16-bit 5-6-5 and
// 5-5-5, rows top-down or bottom-up, a palette after the long header.
TEST_F(Codecs, BmpVersion4And5HeadersAsPaintProgramsWriteThem)
{
    enum class Alpha { Opaque, Kept, OneBit };
    enum class Profile { None, Before, After };
    struct Case {
        const char* name;
        uint32_t header;
        unsigned bits;
        uint32_t compression;
        uint32_t masks[4]; // red, green, blue, alpha
        uint32_t colourSpace;
        bool topDown;
        Profile profile;
        Alpha alpha;
        int tolerance;
    };
    const uint32_t sRGB = 0x73524742, calibrated = 0, embedded = 0x4D424544;
    const Case cases[] = {
        {"v4 24-bit, calibrated endpoints and gammas, bottom-up", 108, 24, 0, {}, calibrated, false, Profile::None,
            Alpha::Opaque, 0},
        {"v5 24-bit sRGB, top-down", 124, 24, 0, {}, sRGB, true, Profile::None, Alpha::Opaque, 0},
        {"v5 32-bit fields with an alpha mask (GIMP)", 124, 32, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}, sRGB, false,
            Profile::None, Alpha::Kept, 0},
        {"v4 32-bit fields in the other order, top-down", 108, 32, 3, {0xFF, 0xFF00, 0xFF0000, 0xFF000000u}, sRGB,
            true, Profile::None, Alpha::Kept, 0},
        {"v5 32-bit fields without alpha", 124, 32, 3, {0xFF0000, 0xFF00, 0xFF, 0}, sRGB, false, Profile::None,
            Alpha::Opaque, 0},
        {"v5 32-bit plain rows naming an alpha mask", 124, 32, 0, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}, sRGB, false,
            Profile::None, Alpha::Kept, 0},
        {"v4 16-bit 5-6-5, top-down", 108, 16, 3, {0xF800, 0x07E0, 0x001F, 0}, sRGB, true, Profile::None,
            Alpha::Opaque, 8},
        {"v5 16-bit 5-5-5 fields", 124, 16, 3, {0x7C00, 0x03E0, 0x001F, 0}, sRGB, false, Profile::None, Alpha::Opaque,
            8},
        {"v5 16-bit 1-5-5-5 with its alpha bit", 124, 16, 3, {0x7C00, 0x03E0, 0x001F, 0x8000}, sRGB, true,
            Profile::None, Alpha::OneBit, 8},
        {"v5 16-bit plain rows", 124, 16, 0, {}, sRGB, false, Profile::None, Alpha::Opaque, 8},
        {"v5 8-bit palette", 124, 8, 0, {}, sRGB, false, Profile::None, Alpha::Opaque, 0},
        {"v5 with its profile after the rows (Photoshop)", 124, 24, 0, {}, embedded, false, Profile::After,
            Alpha::Opaque, 0},
        {"v5 with its profile before the rows", 124, 32, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}, embedded, true,
            Profile::Before, Alpha::Kept, 0},
    };
    // Pixels that all differ, alpha of every kind; for the palette, few colours.
    const PixelImage odd = OddPicture();
    const ColorI few[4] = {ColorI(255, 0, 0, 255), ColorI(0, 128, 0, 255), ColorI(12, 34, 250, 255),
        ColorI(250, 250, 250, 255)};
    PixelImage indexed(odd.Width(), odd.Height());
    for (unsigned y = 0; y < odd.Height(); ++y)
        for (unsigned x = 0; x < odd.Width(); ++x)
            indexed(x, y) = few[(x + 2 * y) % 4];
    const std::string profile = std::string("\x00\x00\x01\x00" "acsp", 8) + std::string(248, '\x5A');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelImage& src = c.bits == 8 ? indexed : odd;
        const unsigned w = src.Width(), h = src.Height();
        const uint32_t rowSize = (w * c.bits + 31) / 32 * 4;
        std::string info(c.header, '\0');
        auto put32 = [&info](std::size_t at, uint32_t v) { gomb::PutU32(reinterpret_cast<uint8_t*>(&info[at]), v); };
        put32(0, c.header);
        put32(4, w);
        put32(8, c.topDown ? uint32_t(-int32_t(h)) : h);
        gomb::PutU16(reinterpret_cast<uint8_t*>(&info[12]), 1);
        gomb::PutU16(reinterpret_cast<uint8_t*>(&info[14]), c.bits);
        put32(16, c.compression);
        put32(20, rowSize * h);
        put32(24, 2835);
        put32(28, 2835);
        put32(32, c.bits == 8 ? 4 : 0);
        for (int k = 0; k < 4; ++k)
            put32(40 + 4 * std::size_t(k), c.masks[k]);
        put32(56, c.colourSpace);
        for (std::size_t at = 60; at < 96; at += 4) // endpoints, 2.30 fixed point
            put32(at, 0x10000000u + uint32_t(at) * 0x100000u);
        for (std::size_t at = 96; at < 108; at += 4) // gammas of 2.2, 16.16 fixed point
            put32(at, 0x00023333u);
        std::string palette;
        if (c.bits == 8)
            for (const ColorI& f : few)
                palette += std::string {char(f.b), char(f.g), char(f.r), '\0'};
        std::string rows;
        for (unsigned r = 0; r < h; ++r) {
            std::string row;
            const unsigned y = c.topDown ? r : h - 1 - r;
            for (unsigned x = 0; x < w; ++x) {
                const ColorI& p = src(x, y);
                if (c.bits == 8) {
                    row.push_back(char(std::find_if(few, few + 4, [&](const ColorI& f) { return Packed(f) == Packed(p); })
                        - few));
                } else if (c.bits == 24) {
                    row += std::string {char(p.b), char(p.g), char(p.r)};
                } else {
                    const uint32_t masks[4] = {c.compression == 3 ? c.masks[0] : c.bits == 16 ? 0x7C00u : 0xFF0000u,
                        c.compression == 3 ? c.masks[1] : c.bits == 16 ? 0x03E0u : 0xFF00u,
                        c.compression == 3 ? c.masks[2] : c.bits == 16 ? 0x001Fu : 0xFFu,
                        c.compression == 3 ? c.masks[3] : c.bits == 16 ? 0u : 0xFF000000u};
                    const unsigned char channel[4] = {p.r, p.g, p.b, p.a};
                    uint32_t v = 0;
                    for (int k = 0; k < 4; ++k) {
                        if (masks[k] == 0)
                            continue;
                        int shift = 0, width = 0;
                        while (!((masks[k] >> shift) & 1u))
                            ++shift;
                        while (shift + width < 32 && ((masks[k] >> (shift + width)) & 1u))
                            ++width;
                        v |= (uint32_t(channel[k]) >> (8 - width)) << shift;
                    }
                    for (unsigned k = 0; k < c.bits / 8; ++k)
                        row.push_back(char((v >> (8 * k)) & 0xFF));
                }
            }
            row.resize(rowSize, '\0');
            rows += row;
        }
        const uint32_t before = 14 + c.header + uint32_t(palette.size());
        const uint32_t offset = before + (c.profile == Profile::Before ? uint32_t(profile.size()) : 0);
        if (c.header >= 124 && c.profile != Profile::None) {
            // Counted from the start of the info header.
            put32(112, c.profile == Profile::Before ? c.header + uint32_t(palette.size())
                                                   : offset - 14 + uint32_t(rows.size()));
            put32(116, uint32_t(profile.size()));
        }
        std::string file(14, '\0');
        file[0] = 'B';
        file[1] = 'M';
        gomb::PutU32(reinterpret_cast<uint8_t*>(&file[2]), offset + uint32_t(rows.size()));
        gomb::PutU32(reinterpret_cast<uint8_t*>(&file[10]), offset);
        file += info + palette + (c.profile == Profile::Before ? profile : "") + rows
            + (c.profile == Profile::After ? profile : "");
        gomb::CStreamMem mem;
        Fill(mem, file);
        PixelImage got;
        gomb::BMPImage reader(got);
        ASSERT_TRUE(reader.Read(mem));
        ASSERT_EQ(got.Width(), w);
        ASSERT_EQ(got.Height(), h);
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x) {
                ColorI want = src(x, y);
                want.a = c.alpha == Alpha::Kept ? want.a : c.alpha == Alpha::Opaque ? 255 : want.a >= 128 ? 255 : 0;
                for (int k = 0; k < 4; ++k)
                    ASSERT_NEAR(got(x, y)[k], want[k], k == 3 ? 0 : c.tolerance) << x << "," << y << " channel " << k;
            }
    }
}

} // namespace
