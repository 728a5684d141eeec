#include "foundation/image_tga.h"

#include <vector>

#include "foundation/stream_bytes.h"

namespace gomb {

namespace {
constexpr uint8_t kTrueColour = 2;
constexpr uint8_t kTopOrigin = 0x20;
constexpr uint8_t kRightOrigin = 0x10;
} // namespace

TGAImage::TGAImage(PixelImage& target, int bpp_) : ImageIO(target), bpp(bpp_) {}

TGAImage& TGAImage::operator=(const TGAImage& o)
{
    bpp = o.bpp;
    return *this;
}

bool TGAImage::Write(CStreamO& out)
{
    const PixelImage& img = *image;
    if (bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    if (img.Width() > 0xFFFF || img.Height() > 0xFFFF)
        return false; // the header holds 16-bit sizes
    uint8_t h[18] = {};
    h[2] = kTrueColour;
    PutU16(h + 12, img.Width());
    PutU16(h + 14, img.Height());
    h[16] = uint8_t(bpp);
    h[17] = 0;
    out.write(h, sizeof h);
    const unsigned bytes = unsigned(bpp / 8);
    std::vector<uint8_t> row(std::size_t(img.Width()) * bytes);
    for (unsigned y = img.Height(); y-- > 0;) {
        uint8_t* o = row.data();
        for (unsigned x = 0; x < img.Width(); ++x) {
            const ColorI& c = img(x, y);
            if (bpp == 16) {
                PutU16(o, uint32_t(((c[2] >> 3) << 10) | ((c[1] >> 3) << 5) | (c[0] >> 3)));
                o += 2;
            } else {
                *o++ = c[0];
                *o++ = c[1];
                *o++ = c[2];
                if (bpp == 32)
                    *o++ = c[3];
            }
        }
        if (!row.empty())
            out.write(row.data(), unsigned(row.size()));
    }
    return true;
}

bool TGAImage::Read(CStreamI& in)
{
    uint8_t h[18];
    if (!ReadExact(in, h, sizeof h))
        return false;
    const unsigned idLength = h[0];
    const unsigned mapType = h[1];
    const unsigned type = h[2];
    const unsigned mapLength = GetU16(h + 5);
    const unsigned mapEntryBits = h[7];
    const unsigned w = GetU16(h + 12), hgt = GetU16(h + 14);
    const unsigned depth = h[16];
    const unsigned descriptor = h[17];
    if (type != kTrueColour || (depth != 16 && depth != 24 && depth != 32) || !ImageSizeAllowed(w, hgt))
        return false;
    // The identification field and any colour map lie before the pixels.
    uint64_t skip = idLength;
    if (mapType == 1)
        skip += uint64_t(mapLength) * ((mapEntryBits + 7) / 8);
    if (!SkipBytes(in, skip))
        return false;

    const unsigned bytes = depth / 8;
    const uint64_t rowSize = uint64_t(w) * bytes;
    std::vector<uint8_t> data;
    if (!ReadBytes(in, data, rowSize * hgt))
        return false;

    PixelImage& img = *image;
    img.SetSize(w, hgt);
    const bool topFirst = (descriptor & kTopOrigin) != 0;
    const bool rightFirst = (descriptor & kRightOrigin) != 0;
    for (unsigned r = 0; r < hgt; ++r) {
        const uint8_t* s = data.data() + rowSize * r;
        const unsigned y = topFirst ? r : hgt - 1 - r;
        for (unsigned i = 0; i < w; ++i) {
            const unsigned x = rightFirst ? w - 1 - i : i;
            const uint8_t* q = s + std::size_t(i) * bytes;
            ColorI& o = img(x, y);
            if (depth == 16) {
                const unsigned v = GetU16(q);
                o = ColorI((unsigned char)(((v >> 10) & 31u) << 3), (unsigned char)(((v >> 5) & 31u) << 3),
                    (unsigned char)((v & 31u) << 3), 255);
            } else if (depth == 24) {
                o = ColorI(q[2], q[1], q[0], 255);
            } else {
                o = ColorI(q[2], q[1], q[0], q[3]);
            }
        }
    }
    return true;
}

} // namespace gomb
