/*
 * Converts between TGA streams and the target picture. Reading checks the header, skips the
 * identification bytes, loads a colour map if there is one, and gathers all pixel bytes, unpacked
 * if run-length coded, before it touches the picture. Only then is the picture resized and filled,
 * so a refused or truncated stream leaves it as it was. Writing puts out a fixed header and then
 * packed rows, using the depth given at construction.
 */
#include "foundation/image_tga.h"

#include <algorithm>
#include <vector>

#include "foundation/stream_bytes.h"

namespace gomb {

namespace {
// Image types as stored in the header; the run-length form of each is the same number plus 8.
constexpr uint8_t kColourMapped = 1;
constexpr uint8_t kTrueColour = 2;
constexpr uint8_t kGrey = 3;
// Descriptor bits: set, they mean that rows start at the top and that pixels start at the right.
constexpr uint8_t kTopOrigin = 0x20;
constexpr uint8_t kRightOrigin = 0x10;

// A true-colour pixel or colour-map entry: 15 and 16 bits are 5-5-5 with the low
// three bits zero, 24 bits blue, green, red, 32 bits with alpha as stored.
ColorI TrueColour(const uint8_t* q, unsigned bits)
{
    // Red sits in the high five bits and bit 15 is ignored. Full intensity is 31 << 3 = 248, so
    // 0x7FFF reads as 248, 248, 248.
    if (bits <= 16) {
        const unsigned v = GetU16(q);
        return ColorI((unsigned char)(((v >> 10) & 31u) << 3), (unsigned char)(((v >> 5) & 31u) << 3),
            (unsigned char)((v & 31u) << 3), 255);
    }
    return ColorI(q[2], q[1], q[0], bits == 32 ? q[3] : 255);
}

// Run-length packets until count pixels of the given size have come: a header
// byte, then one pixel repeated (high bit set) or that many pixels as they
// are; packets may run on across rows. The output grows only as packets
// arrive, so a few bytes claiming a huge picture end early.
bool ReadRuns(CStreamI& in, std::vector<uint8_t>& out, uint64_t count, unsigned bytes)
{
    out.clear();
    uint8_t pixel[4];
    uint64_t done = 0;
    while (done < count) {
        uint8_t head;
        if (!ReadExact(in, &head, 1))
            return false;
        // The low seven bits hold the length minus one, so 0x83 means one pixel repeated four
        // times. The cap keeps a packet that claims more than the pixels left from overfilling the
        // output.
        const uint64_t n = std::min<uint64_t>((head & 0x7Fu) + 1u, count - done);
        if (head & 0x80u) {
            if (!ReadExact(in, pixel, bytes))
                return false;
            for (uint64_t k = 0; k < n; ++k)
                out.insert(out.end(), pixel, pixel + bytes);
        } else {
            // Room for the longest packet, 128 pixels of 4 bytes. Read accepts no depth above 32
            // bits, which keeps bytes within 4 here and in pixel.
            uint8_t packet[128 * 4];
            if (!ReadExact(in, packet, unsigned(n) * bytes))
                return false;
            out.insert(out.end(), packet, packet + n * bytes);
        }
        done += n;
    }
    return true;
}
} // namespace

TGAImage::TGAImage(PixelImage& target, int bpp_) : ImageIO(target), bpp(bpp_) {}

TGAImage& TGAImage::operator=(const TGAImage& o)
{
    // Only the depth is copied; this object stays bound to its own target picture.
    bpp = o.bpp;
    return *this;
}

bool TGAImage::Write(CStreamO& out)
{
    const PixelImage& img = *image;
    // The constructor takes any depth, so an unsupported one is refused here, before anything is
    // written.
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
    // Counts down because the descriptor written above is 0, meaning bottom row first; Read turns
    // the rows back. The test before the decrement keeps an unsigned y from wrapping at height 0.
    for (unsigned y = img.Height(); y-- > 0;) {
        PackPixelRow(img, y, bpp, row.data());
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
    const unsigned mapFirst = GetU16(h + 3);
    const unsigned mapLength = GetU16(h + 5);
    const unsigned mapEntryBits = h[7];
    const unsigned w = GetU16(h + 12), hgt = GetU16(h + 14);
    const unsigned depth = h[16];
    const unsigned descriptor = h[17];
    // Types 9, 10 and 11 become kinds 1, 2 and 3, so that everything after the unpacking treats
    // both forms alike. Other types match no kind and are refused below.
    const bool runs = type == kTrueColour + 8 || type == kColourMapped + 8 || type == kGrey + 8;
    const unsigned kind = runs ? type - 8 : type;
    bool known = false;
    if (kind == kTrueColour)
        known = depth == 15 || depth == 16 || depth == 24 || depth == 32;
    else if (kind == kColourMapped)
        known = mapType == 1 && mapLength > 0 && (depth == 8 || depth == 16)
            && (mapEntryBits == 15 || mapEntryBits == 16 || mapEntryBits == 24 || mapEntryBits == 32);
    else if (kind == kGrey)
        known = depth == 8 || depth == 16;
    if (!known || !ImageSizeAllowed(w, hgt))
        return false;
    if (!SkipBytes(in, idLength))
        return false;

    // The colour map lies before the pixels; only a colour-mapped picture uses it.
    std::vector<ColorI> map;
    // The map is consumed even when the picture does not use it, otherwise its bytes would be
    // taken for pixels.
    if (mapType == 1) {
        const unsigned entryBytes = (mapEntryBits + 7) / 8;
        std::vector<uint8_t> raw;
        if (!ReadBytes(in, raw, uint64_t(mapLength) * entryBytes))
            return false;
        if (kind == kColourMapped) {
            // Map entries are numbered from mapFirst; the indices below it stay opaque black.
            map.resize(mapFirst + mapLength, ColorI(0, 0, 0, 255));
            for (unsigned k = 0; k < mapLength; ++k)
                map[mapFirst + k] = TrueColour(raw.data() + std::size_t(k) * entryBytes, mapEntryBits);
        }
    }

    const unsigned bytes = (depth + 7) / 8;
    const uint64_t count = uint64_t(w) * hgt;
    std::vector<uint8_t> data;
    if (!(runs ? ReadRuns(in, data, count, bytes) : ReadBytes(in, data, count * bytes)))
        return false;

    PixelImage& img = *image;
    img.SetSize(w, hgt);
    const bool topFirst = (descriptor & kTopOrigin) != 0;
    const bool rightFirst = (descriptor & kRightOrigin) != 0;
    const ColorI black(0, 0, 0, 255);
    for (unsigned r = 0; r < hgt; ++r) {
        const uint8_t* s = data.data() + uint64_t(w) * bytes * r;
        // Stored row 0 of a three-row picture goes to y = 2 unless the descriptor says top first.
        const unsigned y = topFirst ? r : hgt - 1 - r;
        for (unsigned i = 0; i < w; ++i) {
            const unsigned x = rightFirst ? w - 1 - i : i;
            const uint8_t* q = s + std::size_t(i) * bytes;
            ColorI& o = img(x, y);
            if (kind == kTrueColour) {
                o = TrueColour(q, depth);
            } else if (kind == kGrey) {
                o = ColorI(q[0], q[0], q[0], depth == 16 ? q[1] : 255);
            } else {
                const unsigned index = depth == 16 ? GetU16(q) : q[0];
                // An index past the end of the map gives black instead of an outside read.
                o = index < map.size() ? map[index] : black;
            }
        }
    }
    // Of the true-colour depths only 32 bits has stored alpha; TrueColour sets the others to 255.
    // The alpha byte of 16-bit grey is kept as read.
    if (kind == kTrueColour && depth == 32)
        OpaqueWhenAlphaIsBlank(img);
    return true;
}

} // namespace gomb
