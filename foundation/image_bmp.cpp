/*
 * Converts between a PixelImage and BMP bytes on a stream, in both directions. Write chooses the
 * layout from bpp: 8 goes through a palette, while 16, 24 and 32 store packed pixels, and both
 * paths share WriteHeaders and then emit rows from the bottom of the image up. Read takes the
 * headers, masks, palette and pixels strictly forward, counting the bytes consumed so that it can
 * skip ahead to the pixel data. It resizes the image only once all the pixel data has been read,
 * so a refused or short file leaves the target as it was.
 */
#include "foundation/image_bmp.h"

#include <cstdint>
#include <vector>

#include "foundation/bmp_runs.h"
#include "foundation/stream_bytes.h"

namespace gomb {

namespace {

constexpr uint16_t kBmpType = 0x4D42; // "BM"
constexpr uint32_t kPixelsPerMetre = 2834;
constexpr uint32_t kRunLength8 = 1;
constexpr uint32_t kRunLength4 = 2;
constexpr uint32_t kBitFields = 3;
// OS/2's and Windows 2's header: 16-bit sizes, palette entries of three bytes.
constexpr uint32_t kCoreHeader = 12;
constexpr uint32_t kLargestInfoHeader = 1024;

// Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
// words, so 12 bytes. The 64-bit width keeps the product from wrapping.
inline uint64_t RowSize(uint64_t width, unsigned bpp) { return ((width * bpp + 31) / 32) * 4; }

// One channel of a bit-field pixel: its bits found by the mask, widened to a byte.
struct Field {
    uint32_t mask = 0;
    // Position of the mask's lowest set bit; 0x03E0 gives shift 5 and width 5. A width of 0 marks
    // an absent channel, which Get reads as 0.
    int shift = 0;
    int width = 0;

    explicit Field(uint32_t m = 0) : mask(m)
    {
        // An empty mask has no set bit to stop the search below.
        if (mask == 0)
            return;
        while (!((mask >> shift) & 1u))
            ++shift;
        // Counts only the unbroken run of ones, so bits above a gap are ignored: mask 0x5 gives
        // width 1. The bound of 32 ends the run for a mask that reaches the top bit.
        while (shift + width < 32 && ((mask >> (shift + width)) & 1u))
            ++width;
    }

    int Get(uint32_t v) const
    {
        if (width == 0)
            return 0;
        uint32_t c = (v & mask) >> shift;
        // Drops mask bits that lie above a gap. Width 32 is apart because shifting a 32-bit value
        // by 32 is undefined.
        c &= width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u);
        if (width > 8)
            return int(c >> (width - 8));
        // The bits repeated down the byte, so that all ones is 255 even for a
        // field of one or two bits (a 1-bit alpha).
        uint32_t out = 0;
        // For 5 bits, at is 3 and then -2, so 16 becomes 128 | 4 = 132 and 31 becomes 248 | 7 =
        // 255.
        for (int at = 8 - width; at > -width; at -= width)
            out |= at >= 0 ? c << at : c >> -at;
        return int(out & 0xFF);
    }
};

} // namespace

BMPImage::BMPImage(PixelImage& target, int bpp_, bool heightMap_, bool toGrey_)
    : ImageIO(target), bpp(bpp_), heightMap(heightMap_), toGrey(toGrey_)
{
}

// Copies the settings only. The base part is not assigned, so this object stays bound to its own
// image.
BMPImage& BMPImage::operator=(const BMPImage& o)
{
    bpp = o.bpp;
    heightMap = o.heightMap;
    toGrey = o.toGrey;
    return *this;
}

// Writes the 14-byte file header and 40-byte info header, taking the depth from the bpp member,
// which must be right before the call. Nothing is written when it returns false.
bool BMPImage::WriteHeaders(CStreamO& out, unsigned paletteEntries, uint64_t rowSize)
{
    const PixelImage& img = *image;
    const uint64_t offset = 54 + uint64_t(paletteEntries) * 4;
    const uint64_t fileSize = offset + rowSize * img.Height();
    // The format stores width and height as signed 32-bit numbers and the file size as an unsigned
    // one.
    if (img.Width() > 0x7FFFFFFFu || img.Height() > 0x7FFFFFFFu || fileSize > 0xFFFFFFFFull)
        return false;
    uint8_t h[54] = {};
    PutU16(h + 0, kBmpType);
    PutU32(h + 2, uint32_t(fileSize));
    PutU32(h + 10, uint32_t(offset));
    PutU32(h + 14, 40);
    PutU32(h + 18, img.Width());
    // A positive height declares the rows bottom-up, which the row loops of both writers must
    // match.
    PutU32(h + 22, img.Height());
    PutU16(h + 26, 1);
    PutU16(h + 28, uint32_t(bpp));
    PutU32(h + 30, 0);
    PutU32(h + 34, 0);
    PutU32(h + 38, kPixelsPerMetre);
    PutU32(h + 42, kPixelsPerMetre);
    PutU32(h + 46, paletteEntries);
    PutU32(h + 50, paletteEntries);
    out.write(h, sizeof h);
    return true;
}

bool BMPImage::Write(CStreamO& out)
{
    PixelImage& img = *image;
    if (bpp == 8) {
        if (heightMap && toGrey) {
            // Works on the target image itself, so it stays grey after the call. Channel 2 is red
            // and 0 is blue; pure red gives 76. Alpha is kept.
            for (ColorI* p = img.GetBuffer(); p != img.GetBufferEnd(); ++p) {
                const int grey = int(0.299f * (*p)[2] + 0.587f * (*p)[1] + 0.114f * (*p)[0]);
                (*p)[0] = (*p)[1] = (*p)[2] = (unsigned char)grey;
            }
        }
        return WriteIndexed(out, heightMap);
    }
    if (bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    const uint64_t rowSize = RowSize(img.Width(), unsigned(bpp));
    if (!WriteHeaders(out, 0, rowSize))
        return false;
    std::vector<uint8_t> row(std::size_t(rowSize), 0);
    // Testing before the decrement lets the unsigned counter reach row 0 and stop: height 2 visits
    // 1, then 0.
    for (unsigned y = img.Height(); y-- > 0;) {
        PackPixelRow(img, y, bpp, row.data());
        out.write(row.data(), unsigned(row.size()));
    }
    return true;
}

bool BMPImage::WriteIndexed(CStreamO& out, bool heightMapPalette)
{
    const PixelImage& img = *image;
    IndexImage indexed(img, heightMapPalette);
    const unsigned entries = indexed.PaletteSize();
    const uint64_t rowSize = RowSize(img.Width(), 8);
    const int savedBpp = bpp;
    // WriteHeaders reads the depth from the member, so it is set for that call and restored before
    // either return.
    bpp = 8;
    const bool ok = WriteHeaders(out, entries, rowSize);
    bpp = savedBpp;
    if (!ok)
        return false;
    std::vector<uint8_t> pal(std::size_t(entries) * 4);
    for (unsigned k = 0; k < entries; ++k) {
        const ColorI& c = indexed.Palette(int(k));
        pal[k * 4 + 0] = c[0];
        pal[k * 4 + 1] = c[1];
        pal[k * 4 + 2] = c[2];
        // The fourth byte carries the alpha, though Read ignores it and makes palette entries
        // opaque.
        pal[k * 4 + 3] = c[3];
    }
    if (!pal.empty())
        out.write(pal.data(), unsigned(pal.size()));
    // The loop fills only Width() bytes, so the padding at the end stays zero.
    std::vector<uint8_t> row(std::size_t(rowSize), 0);
    for (unsigned y = img.Height(); y-- > 0;) {
        for (unsigned x = 0; x < img.Width(); ++x)
            row[x] = indexed(x, y);
        out.write(row.data(), unsigned(row.size()));
    }
    return true;
}

bool BMPImage::Read(CStreamI& in)
{
    uint8_t fh[14];
    if (!ReadExact(in, fh, sizeof fh) || GetU16(fh) != kBmpType)
        return false;
    const uint32_t dataOffset = GetU32(fh + 10);

    uint32_t headerSize = 0;
    // The lower bound keeps the fixed offsets read below inside the header; the upper one limits
    // what a damaged size can allocate.
    if (!ReadU32(in, headerSize) || (headerSize < 40 && headerSize != kCoreHeader) || headerSize > kLargestInfoHeader)
        return false;
    std::vector<uint8_t> ih;
    if (!ReadBytes(in, ih, headerSize - 4))
        return false;
    // Offsets below count from the start of the info header, whose first four
    // bytes (its size) were read apart.
    auto p = [&ih](std::size_t offset) { return ih.data() + (offset - 4); };
    const bool core = headerSize == kCoreHeader;
    const int32_t width = core ? int32_t(GetU16(p(4))) : GetI32(p(4));
    const int32_t height = core ? int32_t(GetU16(p(6))) : GetI32(p(8));
    const unsigned bitCount = GetU16(p(core ? 10 : 14));
    const uint32_t compression = core ? 0 : GetU32(p(16));
    const uint32_t colorsUsed = core ? 0 : GetU32(p(32));
    // Bytes taken from the start of the file so far; every later read before the pixels must add
    // to it, or the skip to dataOffset lands wrong.
    uint64_t consumed = 14 + uint64_t(headerSize);

    // INT32_MIN is refused because negating it for a top-down image would overflow.
    if (width <= 0 || height == 0 || height == INT32_MIN)
        return false;
    const bool topDown = height < 0;
    const uint32_t w = uint32_t(width), h = uint32_t(topDown ? -height : height);
    if (!ImageSizeAllowed(w, h))
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    // Other compressions (JPEG or PNG inside, Huffman) are refused rather than
    // read as raw rows.
    const bool fields = compression == kBitFields;
    const bool runs = (compression == kRunLength8 && bitCount == 8) || (compression == kRunLength4 && bitCount == 4);
    if (compression != 0 && !runs && !(fields && (bitCount == 16 || bitCount == 32)))
        return false;

    Field red, green, blue, alpha;
    bool hasAlphaField = false;
    if (fields) {
        uint8_t m[12];
        // Headers this long hold the masks themselves, so nothing more is read and consumed stays
        // put.
        if (headerSize >= 52) {
            std::memcpy(m, p(40), 12);
        } else if (dataOffset == consumed) {
            // Some writers name bit fields but put the rows right after the
            // header, without masks: the usual layouts then.
            PutU32(m, bitCount == 16 ? 0x7C00 : 0xFF0000);
            PutU32(m + 4, bitCount == 16 ? 0x03E0 : 0x00FF00);
            PutU32(m + 8, bitCount == 16 ? 0x001F : 0x0000FF);
        } else {
            // With a shorter header the masks follow it, ahead of the pixels.
            if (!ReadExact(in, m, 12))
                return false;
            consumed += 12;
        }
        red = Field(GetU32(m));
        green = Field(GetU32(m + 4));
        blue = Field(GetU32(m + 8));
        if (headerSize >= 56 && GetU32(p(52)) != 0) {
            alpha = Field(GetU32(p(52)));
            hasAlphaField = true;
        }
        if (bitCount == 16) {
            // Only the low 16 bits exist in a 16-bit pixel.
            red = Field(red.mask & 0xFFFFu);
            green = Field(green.mask & 0xFFFFu);
            blue = Field(blue.mask & 0xFFFFu);
            alpha = Field(alpha.mask & 0xFFFFu);
            // An alpha mask lying wholly in the upper half is empty by now; treating it as absent
            // makes the pixels opaque instead of transparent.
            hasAlphaField = hasAlphaField && alpha.mask != 0;
        }
    } else if (bitCount == 16) {
        red = Field(0x7C00);
        green = Field(0x03E0);
        blue = Field(0x001F);
    }

    // The palette always has 256 entries, so no index can read past it.
    std::vector<ColorI> palette(256, ColorI(0, 0, 0, 255));
    if (bitCount <= 8) {
        // Zero means the full palette for the depth: 2, 16 or 256 entries. Entries past 256 are
        // not stored, and the skip below passes them when dataOffset lies beyond.
        uint64_t entries = colorsUsed != 0 ? colorsUsed : (uint64_t(1) << bitCount);
        if (entries > 256)
            entries = 256;
        const unsigned entrySize = core ? 3 : 4;
        std::vector<uint8_t> pal;
        if (!ReadBytes(in, pal, entries * entrySize))
            return false;
        consumed += entries * entrySize;
        for (uint64_t k = 0; k < entries; ++k) {
            const uint8_t* e = pal.data() + k * entrySize;
            palette[std::size_t(k)] = ColorI(e[2], e[1], e[0], 255);
        }
    }

    // An offset at or before the bytes consumed skips nothing, and the pixels are read from where
    // the stream stands.
    if (dataOffset > consumed && !SkipBytes(in, dataOffset - consumed))
        return false;

    PixelImage& img = *image;
    if (runs) {
        std::vector<uint8_t> indices;
        if (!DecodeBmpRuns(in, bitCount, w, h, indices))
            return false;
        img.SetSizeToFill(w, h); // every row below is written
        for (uint32_t r = 0; r < h; ++r) {
            // Decoded indices take one byte per pixel without row padding, for 4-bit images too.
            const uint8_t* s = indices.data() + std::size_t(w) * r;
            ColorI* o = &img(0, topDown ? r : h - 1 - r);
            for (uint32_t x = 0; x < w; ++x)
                o[x] = palette[s[x]];
        }
        return true;
    }

    const uint64_t rowSize = RowSize(w, bitCount);
    std::vector<uint8_t> data;
    if (!ReadBytes(in, data, rowSize * h))
        return false;

    img.SetSizeToFill(w, h); // every pixel is written below
    for (uint32_t r = 0; r < h; ++r) {
        const uint8_t* s = data.data() + rowSize * r;
        // Bottom-up files start with the last row: with h = 3, file rows 0, 1, 2 land on 2, 1, 0.
        const uint32_t y = topDown ? r : h - 1 - r;
        ColorI* o = &img(0, y);
        for (uint32_t x = 0; x < w; ++x) {
            switch (bitCount) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
                o[x] = palette[(s[x >> 3] >> (7 - (x & 7))) & 1u];
                break;
            case 4:
                // Even x takes the high half of the byte, odd x the low half.
                o[x] = palette[(s[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu];
                break;
            case 8:
                o[x] = palette[s[x]];
                break;
            case 16: {
                const uint32_t v = GetU16(s + 2 * x);
                o[x] = ColorI((unsigned char)red.Get(v), (unsigned char)green.Get(v), (unsigned char)blue.Get(v),
                    (unsigned char)(hasAlphaField ? alpha.Get(v) : 255));
                break;
            }
            case 24:
                o[x] = ColorI(s[3 * x + 2], s[3 * x + 1], s[3 * x], 255);
                break;
            default: { // 32
                const uint8_t* q = s + 4 * x;
                if (fields) {
                    const uint32_t v = GetU32(q);
                    o[x] = ColorI((unsigned char)red.Get(v), (unsigned char)green.Get(v), (unsigned char)blue.Get(v),
                        (unsigned char)(hasAlphaField ? alpha.Get(v) : 255));
                } else {
                    // The header does not say whether the fourth byte is alpha, so it is kept
                    // until the whole image can be judged after the loop.
                    o[x] = ColorI(q[2], q[1], q[0], q[3]);
                }
                break;
            }
            }
        }
    }
    // An image with an alpha mask skips this and keeps its decoded alpha, even if that is all
    // zero.
    if (bitCount == 32 && !hasAlphaField)
        OpaqueWhenAlphaIsBlank(img);
    return true;
}

} // namespace gomb
