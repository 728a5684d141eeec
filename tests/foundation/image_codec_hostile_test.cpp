// The picture codecs on hostile input, and faults inside the libraries they
// call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/foundation/image_codec_fixture.h"

using gomb::ColorI;
using gomb::PixelImage;
using namespace imagetest;
using namespace codectest;

namespace {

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
