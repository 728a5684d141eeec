// The picture codecs' writers against an independent reader (ImageMagick),
// their round trips through our own readers, and their byte layouts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/foundation/image_codec_fixture.h"

using gomb::ColorI;
using gomb::PixelImage;
using namespace imagetest;
using namespace codectest;

namespace {

// ---- writers, checked by an independent reader ----

enum class Compare { Exact, Rgb, FiveBits, Psnr };

// One row of the writer table. The loop writes a source picture with write, reads the file through
// ImageMagick and compares the result with what expected makes of the same source. compare also
// chooses the source: Psnr rows get SmoothPicture, the others OddPicture.
struct WriterCase {
    const char* name;
    const char* file;
    std::function<bool(const std::string&, PixelImage&)> write;
    // What the independent reader should see for the written picture.
    std::function<PixelImage(const PixelImage&)> expected;
    // Rgb leaves alpha out, Exact adds it, FiveBits compares the top five bits of red, green and
    // blue, and Psnr asks for more than 30 dB over the whole picture.
    Compare compare;
};

PixelImage Grey(const PixelImage& p)
{
    PixelImage g(p);
    for (ColorI* c = g.GetBuffer(); c != g.GetBufferEnd(); ++c) {
        // A plain truncated mean, not a luma weighting: the first pixel of SmoothPicture, (40, 60,
        // 200), gives 300 / 3 = 100. The grey JPEG is held to this.
        const unsigned char v = (unsigned char)((int(c->r) + c->g + c->b) / 3);
        *c = ColorI(v, v, v, 255);
    }
    return g;
}
PixelImage Paletted(const PixelImage& p)
{
    // Going through IndexImage and back puts the colour loss of the palette into the expectation,
    // so the 8-bit BMP is held to the palette's colours and not to the source's.
    gomb::IndexImage idx(p, false);
    PixelImage out;
    idx.MapToPixelImage(out);
    return out;
}

TEST_F(Codecs, WrittenPicturesReadTheSameInAnIndependentReader)
{
    // The extension matters: ImageMagick gets the bare path, and a TGA file begins with no
    // signature to go by. The "png rgb" row expects Opaque because a PNG without alpha reads back
    // as 255, which Exact then checks.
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
        // Made afresh for each row, so a writer that alters its picture cannot disturb the next
        // row.
        PixelImage img = c.compare == Compare::Psnr ? SmoothPicture() : OddPicture();
        const std::string path = dir.file(c.file);
        ASSERT_TRUE(c.write(path, img));
        const PixelImage want = c.expected(img);
        PixelImage seen;
        // ImageMagick keeps a TGA's rows in file order and their orientation apart.
        const bool tga = std::string(c.file).find(".tga") != std::string::npos;
        // ReadWithMagick also fails unless the raw output has exactly width * height * 4 bytes,
        // here 7 * 5 * 4 = 140 for OddPicture, so a wrong pixel count stops the test before pixels
        // are compared.
        ASSERT_TRUE(ReadWithMagick(dir, path, img.Width(), img.Height(), seen, tga ? "-auto-orient" : ""));
        if (c.compare == Compare::Psnr) {
            // 30 dB means a mean squared error of about 65 (255 * 255 / 65 is about 1000), or
            // roughly 8 levels per channel. Alpha does not enter into it.
            EXPECT_GT(Psnr(seen, want), 30.0);
            continue;
        }
        for (unsigned y = 0; y < img.Height(); ++y) {
            for (unsigned x = 0; x < img.Width(); ++x) {
                const ColorI& s = seen(x, y);
                const ColorI& w = want(x, y);
                for (int k = 0; k < 3; ++k) {
                    if (c.compare == Compare::FiveBits) {
                        // Readers widen five bits to eight in different ways: a full channel, 31,
                        // may come back as 248 or as 255. Both give 31 after the shift, so the
                        // stored bits are compared and not the widening.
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
    // The odd width matters: seven pixels at 24 bits take 21 bytes, so a BMP row must be padded to
    // 24, and a reader that forgot the padding would skew the rows after the first.
    PixelImage img = OddPicture();
    struct Case {
        const char* name;
        const char* file;
        std::function<bool(const std::string&, PixelImage&)> write;
        std::function<bool(const std::string&, PixelImage&)> read;
        // Whether alpha survives the trip. Where it is false, the reader must fill in 255 whatever
        // the source held.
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
        // The reader sizes back itself. The sizes are checked with ASSERT because the loops below
        // index back by the bounds of img.
        ASSERT_EQ(back.Width(), img.Width());
        ASSERT_EQ(back.Height(), img.Height());
        for (unsigned y = 0; y < img.Height(); ++y)
            for (unsigned x = 0; x < img.Width(); ++x) {
                // Pixel (1, 0) of OddPicture has alpha 255 - 9 = 246. A row with alpha must return
                // 246, a row without it 255.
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
    // Stricter than in the writer table, as the quality is 95 here: 32 dB allows a mean squared
    // error of about 41.
    EXPECT_GT(Psnr(back, img), 32.0);
    EXPECT_EQ(back(3, 3).a, 255);

    // Four components go out and come back as red, green, blue and alpha.
    PixelImage four = SmoothPicture(16, 16);
    // One alpha value all over leaves the lossy coding little to spoil, so the check below can be
    // as tight as 4 levels.
    for (ColorI* p = four.GetBuffer(); p != four.GetBufferEnd(); ++p)
        p->a = 128;
    ASSERT_TRUE(WriteFileWith<gomb::JPGImage>(path, four, 95, 4));
    // The reader is built with 3 although the file holds four components, and alpha must still
    // come back: the component count has to come from the file. Psnr ignores alpha, hence the
    // separate check on it.
    ASSERT_TRUE(ReadFileWith<gomb::JPGImage>(path, back, 75, 3));
    EXPECT_GT(Psnr(back, four), 30.0);
    EXPECT_NEAR(back(8, 8).a, 128, 4);
}

// A phone's picture stored sideways with the EXIF tag saying how to turn it:
// every orientation comes as ImageMagick shows it.
TEST_F(Codecs, JpegExifOrientationTurnsThePicture)
{
    // Unequal sides show whether width and height were exchanged, and colours that change along
    // both axes show a wrong mirroring or turn.
    const PixelImage src = SmoothPicture(13, 7);
    const std::string plain = dir.file("plain.jpg");
    ASSERT_TRUE(MakeFixture(dir, src, "-alpha off -quality 95", "JPG:" + plain));
    const std::string bytes = testsupport::ReadFile(plain);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        // TIFF data may come in either byte order, "MM" for big-endian and "II" for little-endian,
        // and the reader must honour both.
        for (bool bigEndian : { true, false }) {
            // APP1: "Exif", a TIFF header and one IFD entry (tag 0x0112, SHORT).
            std::string tiff = bigEndian ? std::string("MM\x00\x2A\x00\x00\x00\x08\x00\x01\x01\x12\x00\x03", 14)
                                         : std::string("II\x2A\x00\x08\x00\x00\x00\x01\x00\x12\x01\x03\x00", 14);
            // The entry goes on with a four-byte count of 1 and a four-byte value field in which a
            // SHORT sits at the front: orientation 6 is 00 06 00 00 in "MM" and 06 00 00 00 in
            // "II". The explicit lengths keep the zero bytes, at which a plain literal would end.
            tiff += bigEndian ? std::string("\x00\x00\x00\x01\x00", 5) + char(orientation) + std::string(2, '\0')
                              : std::string("\x01\x00\x00\x00", 4) + char(orientation) + std::string(3, '\0');
            // A zero offset to the next IFD ends the list.
            tiff += std::string(4, '\0');
            const std::string payload = std::string("Exif\0\0", 6) + tiff;
            // A JPEG segment's length counts its own two bytes but not the marker: 6 + 26 bytes of
            // payload make 34. It is big-endian whatever order the TIFF part uses.
            const std::size_t length = payload.size() + 2;
            const std::string app1 = std::string("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + payload;
            const std::string file = dir.file("turned.jpg");
            // The first two bytes are the start-of-image marker, which must stay in front; the new
            // segment goes straight after it, ahead of the rest.
            ASSERT_TRUE(testsupport::WriteFile(file, bytes.substr(0, 2) + app1 + bytes.substr(2)));
            PixelImage got, want;
            ASSERT_TRUE(ReadFileWith<gomb::JPGImage>(file, got, 75, 3));
            // Orientations 5 to 8 include a quarter turn, so the stored 13 x 7 picture comes out
            // as 7 x 13.
            const bool swaps = orientation >= 5;
            ASSERT_EQ(got.Width(), swaps ? src.Height() : src.Width());
            ASSERT_EQ(got.Height(), swaps ? src.Width() : src.Height());
            // Both sides decode the same JPEG data, so the tolerance of 1 below has to cover just
            // the rounding differences between decoders.
            ASSERT_TRUE(ReadWithMagick(dir, file, got.Width(), got.Height(), want, "-auto-orient"));
            for (unsigned y = 0; y < got.Height(); ++y)
                for (unsigned x = 0; x < got.Width(); ++x)
                    for (int k = 0; k < 4; ++k)
                        ASSERT_NEAR(got(x, y)[k], want(x, y)[k], 1) << x << "," << y;
        }
    }
}

// ---- byte layouts ----

TEST_F(Codecs, BmpLayout)
{
    PixelImage img = OddPicture(3, 2);
    gomb::CStreamMem mem;
    gomb::BMPImage bmp(img, 24, false, false);
    ASSERT_TRUE(bmp.Write(mem));
    const std::string b = Bytes(mem);
    // Three pixels take 9 bytes, padded to 12, and two rows make 24. They follow a 14-byte file
    // header and a 40-byte info header.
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
    // The bottom row fills bytes 54 to 62 and its padding 63 to 65, so the top row starts at 66.
    EXPECT_EQ(b.substr(63, 3), std::string(3, '\0'));
    EXPECT_EQ((unsigned char)b[66], img(0, 0).b);

    gomb::CStreamMem mem8;
    gomb::BMPImage bmp8(img, 8, false, false);
    ASSERT_TRUE(bmp8.Write(mem8));
    const std::string b8 = Bytes(mem8);
    // The palette size is read from the file, not assumed, and the offsets follow from it: 6
    // entries would put the pixels at 54 + 24 = 78. The 3-byte rows are padded to 4.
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
    // The writer changes the source picture itself, not just the file. The values fit the usual
    // luma weights: 0.299 * 255 = 76.2 for red and 0.114 * 255 = 29.1 for blue.
    EXPECT_EQ(Packed(img(0, 0)), Packed(ColorI(76, 76, 76, 255)));
    EXPECT_EQ(Packed(img(1, 0)), Packed(ColorI(29, 29, 29, 255)));
    const std::string b = Bytes(mem);
    EXPECT_EQ(U32(b, 46), 256u);
    // The full palette takes 256 * 4 = 1024 bytes, so the first pixel's index lies at 1078, and it
    // equals the grey value.
    EXPECT_EQ((unsigned char)b[54 + 1024], 76);
    PixelImage back;
    // Writing leaves the position at the end, so the stream must be rewound before it is read.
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
    // A zero descriptor means no alpha bits and a bottom-left origin, which is why the writer
    // table asks ImageMagick to orient TGA files.
    EXPECT_EQ(b[17], 0);
    EXPECT_EQ(U16(b, 18), 0x7C00u);
    PixelImage back;
    mem.set_position(0);
    gomb::TGAImage reader(back);
    ASSERT_TRUE(reader.Read(mem));
    // The reader shifts the five bits up without filling the low ones: 31 << 3 = 248, not 255.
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
    // Eight signature bytes and a four-byte chunk length come before the name. The header data
    // starts at 16 with width and height, which puts the bit depth at 24.
    EXPECT_EQ(s.substr(12, 4), "IHDR");
    EXPECT_EQ(s[24], 8); // bit depth
    EXPECT_EQ(s[25], 2); // RGB
    EXPECT_EQ(s[28], 0); // not interlaced
    const std::size_t gama = s.find("gAMA");
    ASSERT_NE(gama, std::string::npos);
    // File gamma 1/2.2, so that the reader's 2.2 leaves the pixels as they are.
    const uint8_t* g = reinterpret_cast<const uint8_t*>(s.data() + gama + 4);
    // PNG stores gamma times 100000 as a big-endian number: 1 / 2.2 = 0.45455 becomes 45455.
    EXPECT_EQ((uint32_t(g[0]) << 24) | (uint32_t(g[1]) << 16) | (uint32_t(g[2]) << 8) | g[3], 45455u);
}

} // namespace
