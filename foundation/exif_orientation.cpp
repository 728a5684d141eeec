/*
 * Finds the orientation tag in an EXIF block and turns a picture accordingly. The block is a
 * 6-byte signature and a TIFF structure whose offsets count from the byte after that signature.
 * The value found can go straight to the second function, which leaves the picture alone for 1 and
 * for values outside 2 to 8.
 */
#include "foundation/exif_orientation.h"

#include <utility>

namespace gomb {

namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShortType = 3;

struct TiffReader {
    const uint8_t* p;
    std::size_t size;
    bool bigEndian;

    // Subtracts instead of adding, so a huge offset cannot wrap around. With size 20, 2 bytes at
    // 18 fit and 12 do not. U16 and U32 check nothing themselves; their callers must.
    bool Has(std::size_t at, std::size_t n) const { return at <= size && n <= size - at; }
    uint32_t U16(std::size_t at) const
    {
        return bigEndian ? uint32_t(p[at] << 8 | p[at + 1]) : uint32_t(p[at] | p[at + 1] << 8);
    }
    uint32_t U32(std::size_t at) const
    {
        return bigEndian ? (uint32_t(p[at]) << 24 | uint32_t(p[at + 1]) << 16 | uint32_t(p[at + 2]) << 8 | p[at + 3])
                         : (uint32_t(p[at + 3]) << 24 | uint32_t(p[at + 2]) << 16 | uint32_t(p[at + 1]) << 8 | p[at]);
    }
};

} // namespace

int ExifOrientation(const uint8_t* data, std::size_t size)
{
    static const uint8_t kExif[6] = { 'E', 'x', 'i', 'f', 0, 0 };
    // Signature plus the 8-byte TIFF header, which makes the fixed reads up to U32(4) stay inside
    // the block.
    if (size < 6 + 8)
        return 1;
    for (int k = 0; k < 6; ++k)
        if (data[k] != kExif[k])
            return 1;
    TiffReader t{ data + 6, size - 6, false };
    if (t.p[0] == 'M' && t.p[1] == 'M')
        t.bigEndian = true;
    else if (!(t.p[0] == 'I' && t.p[1] == 'I'))
        return 1;
    if (t.U16(2) != 42)
        return 1;
    const std::size_t ifd = t.U32(4);
    if (!t.Has(ifd, 2))
        return 1;
    const std::size_t entries = t.U16(ifd);
    for (std::size_t k = 0; k < entries; ++k) {
        // A directory is a 2-byte count and 12-byte entries: tag at 0, type at 2, value at 8.
        const std::size_t e = ifd + 2 + 12 * k;
        if (!t.Has(e, 12))
            return 1;
        if (t.U16(e) != kOrientationTag)
            continue;
        if (t.U16(e + 2) != kShortType)
            return 1;
        // A short sits in the first two bytes of the value field in either byte order.
        const uint32_t v = t.U16(e + 8);
        return v >= 1 && v <= 8 ? int(v) : 1;
    }
    return 1;
}

void ApplyExifOrientation(PixelImage& img, int orientation)
{
    if (orientation < 2 || orientation > 8 || img.Empty())
        return;
    const unsigned w = img.Width(), h = img.Height();
    const bool swaps = orientation >= 5;
    PixelImage out(swaps ? h : w, swaps ? w : h);
    out.SetResolution(img.GetResX(), img.GetResY());
    const PixelImage& src = img;
    for (unsigned Y = 0; Y < out.Height(); ++Y) {
        ColorI* o = &out(0, Y);
        for (unsigned X = 0; X < out.Width(); ++X) {
            unsigned x = X, y = Y;
            // Maps each target pixel back to its source. For 6 with a 4 x 3 source the target is 3
            // x 4, and its (2, 0) takes source (0, 0): a clockwise quarter turn.
            switch (orientation) {
            case 2: x = w - 1 - X; break;
            case 3: x = w - 1 - X; y = h - 1 - Y; break;
            case 4: y = h - 1 - Y; break;
            case 5: x = Y; y = X; break;
            case 6: x = Y; y = h - 1 - X; break;
            case 7: x = w - 1 - Y; y = h - 1 - X; break;
            default: x = w - 1 - Y; y = X; break; // 8
            }
            o[X] = src(x, y);
        }
    }
    img = std::move(out);
}

} // namespace gomb
