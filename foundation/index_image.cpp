/*
 * Converts between full-colour pictures and pictures of palette indices. Colour reduction averages
 * the pixels in coarse bins, thins the averages to a limited palette, and then maps each pixel to
 * its nearest entry while passing the error on to its neighbours. Height maps skip all this and
 * use a grey ramp indexed by the red channel. Both conversions clear the indices before SetSize,
 * so the stored size and the index count are renewed together.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/pixel_image.h"

namespace gomb {

namespace {

// Most colours a reduced palette keeps: room is left below 256 on purpose.
constexpr unsigned kReducedPaletteSize = 237;

// Squared distance to a colour stored as blue, green, red. The first colour comes as plain ints
// because diffused error can push it outside 0 to 255.
inline int Distance2(int r0, int g0, int b0, const ColorI& c)
{
    const int dr = r0 - c[2], dg = g0 - c[1], db = b0 - c[0];
    return dr * dr + dg * dg + db * db;
}

} // namespace

IndexImage::IndexImage() : width(0), height(0) {}

IndexImage::IndexImage(const IndexImage& o)
    : palette(o.palette), indices(o.indices), width(o.width), height(o.height)
{
}

IndexImage::IndexImage(const PixelImage& p, bool heightMap) : width(0), height(0)
{
    if (heightMap)
        MapFromPixelImageForHeightMap(p);
    else
        MapFromPixelImage(p);
}

IndexImage& IndexImage::operator=(const IndexImage& o)
{
    if (this != &o) {
        palette = o.palette;
        indices = o.indices;
        width = o.width;
        height = o.height;
    }
    return *this;
}

IndexImage::~IndexImage() = default;

void IndexImage::SetSize(unsigned w, unsigned h)
{
    // Multiplied in 64 bits so that the limit check sees the true product: 65536 by 65536 is one
    // more than allowed. The sizes are set after the resize, so an exception leaves them
    // unchanged.
    const uint64_t n = uint64_t(w) * h;
    if (n > 0xFFFFFFFFull)
        throw std::bad_alloc();
    indices.resize(unsigned(n), 0);
    width = w;
    height = h;
}

void IndexImage::Clear()
{
    palette.clear();
    indices.clear();
    width = height = 0;
}

void IndexImage::SetPaletteSize(unsigned n) { palette.resize(n, ColorI(0, 0, 0, 255)); }

void IndexImage::MapToPixelImage(PixelImage& p) const
{
    p.SetSize(width, height);
    const ColorI black(0, 0, 0, 255);
    ColorI* out = p.GetBuffer();
    const std::size_t n = std::size_t(width) * height;
    for (std::size_t k = 0; k < n; ++k) {
        const unsigned idx = indices[int(k)];
        // The palette may be shorter than the indices expect; such pixels come out opaque black.
        out[k] = idx < palette.size() ? palette[int(idx)] : black;
    }
}

// Entry k is the grey k, so the stored index is the height itself. Green, blue and alpha of the
// source are ignored.
void IndexImage::MapFromPixelImageForHeightMap(const PixelImage& p)
{
    indices.clear();
    SetSize(p.Width(), p.Height());
    palette.clear();
    palette.resize(256);
    for (int k = 0; k < 256; ++k)
        palette[k] = ColorI((unsigned char)k, (unsigned char)k, (unsigned char)k, 255);
    const ColorI* in = p.GetBuffer();
    const std::size_t n = std::size_t(width) * height;
    for (std::size_t k = 0; k < n; ++k)
        indices[int(k)] = in[k][2];
}

void IndexImage::MapFromPixelImage(const PixelImage& p)
{
    indices.clear();
    SetSize(p.Width(), p.Height());

    // 1. Colour table: white, black, then the average of every used 4-4-4 bin.
    struct Bin {
        uint32_t count = 0;
        uint64_t r = 0, g = 0, b = 0;
    };
    std::vector<Bin> bins(4096);
    const ColorI* in = p.GetBuffer();
    const std::size_t n = std::size_t(width) * height;
    for (std::size_t k = 0; k < n; ++k) {
        const ColorI& c = in[k];
        // The top four bits of red, green and blue form the bin number: red 200, green 100, blue
        // 50 gives 12 * 256 + 6 * 16 + 3 = 3171.
        Bin& bin = bins[std::size_t((c[2] >> 4) * 256 + (c[1] >> 4) * 16 + (c[0] >> 4))];
        ++bin.count;
        bin.r += c[2];
        bin.g += c[1];
        bin.b += c[0];
    }
    std::vector<ColorI> table;
    table.reserve(4098);
    table.push_back(ColorI(255, 255, 255, 255));
    table.push_back(ColorI(0, 0, 0, 255));
    for (const Bin& bin : bins) {
        if (bin.count == 0)
            continue;
        auto avg = [&](uint64_t s) { return (unsigned char)std::min<uint64_t>(s / bin.count, 255); };
        table.push_back(ColorI(avg(bin.r), avg(bin.g), avg(bin.b), 255));
    }

    // 2. Reduction: visiting the entries in turn, cycling, each visit removes the
    // remaining entry nearest to the visited one (removed entries are visited too).
    std::vector<char> alive(table.size(), 1);
    std::size_t remaining = table.size();
    // Up to 235 used bins fit beside white and black with no removal. White and black have no
    // special protection and can be removed like the rest. A visited entry is never its own
    // victim, and on equal distances the lower index goes.
    for (std::size_t a = 0; remaining > kReducedPaletteSize; a = (a + 1) % table.size()) {
        int best = -1;
        int bestD = 0;
        const ColorI& ca = table[a];
        for (std::size_t e = 0; e < table.size(); ++e) {
            if (e == a || !alive[e])
                continue;
            const int d = Distance2(ca[2], ca[1], ca[0], table[e]);
            if (best < 0 || d < bestD) {
                best = int(e);
                bestD = d;
            }
        }
        if (best >= 0) {
            alive[std::size_t(best)] = 0;
            --remaining;
        }
    }
    palette.clear();
    for (std::size_t e = 0; e < table.size(); ++e)
        if (alive[e])
            palette.push_back(table[e]);

    // 3. Mapping with error diffusion: half of the error to the right, a
    // quarter below, an eighth below and to the left.
    const std::size_t stride = std::size_t(width) + 2; // one guard slot on each side
    // cur holds the error due to the row being mapped, next that for the row below, three channels
    // per slot. Pixel x uses slot x + 1, so the first pixel's left share and the last one's right
    // share fall into guard slots that are never read.
    std::vector<int> cur(stride * 3, 0), next(stride * 3, 0);
    for (uint32_t y = 0; y < height; ++y) {
        // After the swap this buffer still holds the errors of a finished row, which would
        // otherwise leak into the row below.
        std::fill(next.begin(), next.end(), 0);
        for (uint32_t x = 0; x < width; ++x) {
            const ColorI& c = in[std::size_t(y) * width + x];
            const std::size_t at = (std::size_t(x) + 1) * 3;
            const int r = c[2] + cur[at], g = c[1] + cur[at + 1], b = c[0] + cur[at + 2];
            unsigned best = 0;
            int bestD = -1;
            // The palette has at least two entries, so a match is always found, and at most 237,
            // so the index fits a byte.
            for (unsigned e = 0; e < palette.size(); ++e) {
                const int d = Distance2(r, g, b, palette[int(e)]);
                if (bestD < 0 || d < bestD) {
                    best = e;
                    bestD = d;
                }
            }
            indices[int(std::size_t(y) * width + x)] = (unsigned char)best;
            const ColorI& chosen = palette[int(best)];
            // The clamp bounds the error passed on, which keeps the squared distances well within
            // an int.
            const int err[3] = { std::clamp(r - chosen[2], -4096, 4096), std::clamp(g - chosen[1], -4096, 4096),
                std::clamp(b - chosen[0], -4096, 4096) };
            for (int k = 0; k < 3; ++k) {
                // An error of 40 sends 20 right, 10 down and 5 down-left; the remaining eighth is
                // dropped, so the passed-on error fades. The right share goes into cur because
                // that pixel is mapped next.
                cur[at + 3 + std::size_t(k)] += err[k] / 2;
                next[at + std::size_t(k)] += err[k] / 4;
                next[at - 3 + std::size_t(k)] += err[k] / 8;
            }
        }
        std::swap(cur, next);
    }
}

} // namespace gomb
