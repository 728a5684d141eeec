/*
 * Keeps a picture's pixels in an array that copies share until one of them is written. Pixel
 * writes go through Own(), which takes a new version if the current one was read, then detaches a
 * shared array; resizing and clearing call Touch() themselves and drop the old array. Version()
 * sets the flag that Touch() tests, so the number changes at most once per read, not once per
 * pixel.
 */
#include "foundation/pixel_image.h"

#include <utility>
#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/pixel_blender.h"

namespace gomb {

PixelImage::PixelImage() : resX(100.0), resY(100.0), width(0), height(0) {}

PixelImage::PixelImage(unsigned w, unsigned h) : resX(100.0), resY(100.0), width(0), height(0)
{
    SetSize(w, h);
}

PixelImage::PixelImage(const PixelImage& o)
    : resX(o.resX), resY(o.resY), pixels(o.pixels), width(o.width), height(o.height), version(o.Version()),
      writes(o.writes ? std::make_unique<PixelWrites>(*o.writes) : nullptr)
{
}

PixelImage& PixelImage::operator=(const PixelImage& o)
{
    if (this != &o) {
        resX = o.resX;
        resY = o.resY;
        pixels = o.pixels;
        width = o.width;
        height = o.height;
        // Both hold the version now: a write to either must leave it.
        version = o.Version();
        versionSeen.store(true, std::memory_order_relaxed);
        writes = o.writes ? std::make_unique<PixelWrites>(*o.writes) : nullptr;
    }
    return *this;
}

// Starts as an empty image and swaps, so the source is left empty.
PixelImage::PixelImage(PixelImage&& o) noexcept : resX(100.0), resY(100.0), width(0), height(0)
{
    *this = std::move(o);
}

PixelImage& PixelImage::operator=(PixelImage&& o) noexcept
{
    std::swap(resX, o.resX);
    std::swap(resY, o.resY);
    pixels.swap(o.pixels);
    std::swap(width, o.width);
    std::swap(height, o.height);
    std::swap(version, o.version);
    const bool seen = versionSeen.load(std::memory_order_relaxed);
    versionSeen.store(o.versionSeen.load(std::memory_order_relaxed), std::memory_order_relaxed);
    o.versionSeen.store(seen, std::memory_order_relaxed);
    writes.swap(o.writes);
    return *this;
}

PixelImage::~PixelImage() = default;

uint64_t PixelImage::NewVersion()
{
    // One counter serves all images, so no two calls give the same number; 0 stays with images not
    // touched yet.
    static std::atomic<uint64_t> last{ 0 };
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint64_t PixelImage::Version() const
{
    versionSeen.store(true, std::memory_order_relaxed);
    return version;
}

void PixelImage::NoteWritten(uint64_t before, int x0, int y0, int x1, int y1)
{
    // Reading the version here also flags it as seen, so a later write that is not noted gets
    // another number and breaks the record's chain.
    if (writes)
        writes->Note(before, Version(), x0, y0, x1, y1);
}

uint64_t PixelImage::MarkVersion() const
{
    if (!writes)
        writes = std::make_unique<PixelWrites>();
    const uint64_t v = Version();
    writes->Mark(v, int(width), int(height));
    return v;
}

const PixelWrites::Tiles* PixelImage::WrittenSince(uint64_t since) const
{
    return writes ? writes->Since(since, version) : nullptr;
}

ColorI* PixelImage::Own()
{
    // Done before the pointer goes out, since writes through it cannot be noticed: a pointer kept
    // past a later Version() call would change pixels under an unchanged number.
    Touch();
    if (!pixels)
        return nullptr;
    if (pixels.use_count() > 1)
        pixels = std::make_shared<cvector<ColorI>>(*pixels);
    return pixels->begin();
}

void PixelImage::SetSize(unsigned w, unsigned h)
{
    SetSizeToFill(w, h);
    if (pixels)
        std::memset(static_cast<void*>(pixels->begin()), 0, std::size_t(w) * h * sizeof(ColorI));
}

void PixelImage::SetSizeToFill(unsigned w, unsigned h)
{
    // In 64 bits, as 65536 x 65536 would wrap to 0 in 32; the throw comes before the image is
    // altered.
    const uint64_t n = uint64_t(w) * h;
    if (n > 0xFFFFFFFFull)
        throw std::bad_alloc();
    Touch();
    // The old array goes first and the size is zeroed, so a failed allocation leaves an empty
    // image, not a size without pixels.
    pixels.reset();
    width = height = 0;
    if (n > 0) {
        auto fresh = std::make_shared<cvector<ColorI>>();
        fresh->resize(unsigned(n));
        pixels = std::move(fresh);
    }
    width = w;
    height = h;
}

void PixelImage::Clear()
{
    Touch();
    pixels.reset();
    width = height = 0;
}

void PixelImage::Fill(const ColorI& c)
{
    std::fill(GetBuffer(), GetBufferEnd(), c);
}

void PixelImage::BitBlt(int x, int y, const PixelImage& src, PixelBlender& b)
{
    // Bounds in source coordinates, 64-bit so that negating or subtracting x cannot overflow. With
    // x = -10, a source 30 wide and this image 100 wide, i runs from 10 to 29 and lands on columns
    // 0 to 19.
    const int64_t i0 = std::max<int64_t>(0, -int64_t(x));
    const int64_t i1 = std::min<int64_t>(src.width, int64_t(width) - x);
    const int64_t j0 = std::max<int64_t>(0, -int64_t(y));
    const int64_t j1 = std::min<int64_t>(src.height, int64_t(height) - y);
    for (int64_t j = j0; j < j1; ++j)
        for (int64_t i = i0; i < i1; ++i)
            b((*this)(unsigned(x + i), unsigned(y + j)), src(unsigned(i), unsigned(j)));
}

void PixelImage::BitBlt(int x, int y, const PixelImage& src)
{
    CopyBlendFunction copy;
    BitBlt(x, y, src, copy);
}

void PixelImage::FlipX()
{
    for (uint32_t y = 0; y < height; ++y) {
        ColorI* row = Own() + std::size_t(y) * width;
        std::reverse(row, row + width);
    }
}

void PixelImage::FlipY()
{
    // With an odd height the middle row stays: 5 rows give 2 swaps, and row 2 is left.
    for (uint32_t y = 0; y < height / 2; ++y) {
        ColorI* a = Own() + std::size_t(y) * width;
        ColorI* b = Own() + std::size_t(height - 1 - y) * width;
        std::swap_ranges(a, a + width, b);
    }
}

ColorI PixelImage::GetBestColor(double u, double v) const
{
    if (width == 0 || height == 0)
        return ColorI(0, 0, 0, 0);
    // Held to the picture so that a stray coordinate cannot read outside it.
    if (!(u >= 0))
        u = 0;
    // The negated test catches NaN as well, here and for u.
    if (!(v >= 0))
        v = 0;
    if (u > width - 1)
        u = width - 1;
    if (v > height - 1)
        v = height - 1;
    const unsigned i = unsigned(u), j = unsigned(v);
    const bool lastCol = i + 1 >= width, lastRow = j + 1 >= height;
    const double fx = lastCol ? 0.0 : u - i;
    const double fy = lastRow ? 0.0 : v - j;
    const ColorI& p00 = (*this)(i, j);
    const ColorI& p10 = (*this)(lastCol ? i : i + 1, j);
    const ColorI& p01 = (*this)(i, lastRow ? j : j + 1);
    const ColorI& p11 = (*this)(lastCol ? i : i + 1, lastRow ? j : j + 1);
    ColorI out(0, 0, 0, 0);
    for (int k = 0; k < 4; ++k) {
        // Each product is truncated by itself: four values of 255 at fx = fy = 0.5 give 4 x 63 =
        // 252.
        const int sum = int(p00[k] * (1 - fx) * (1 - fy)) + int(p10[k] * fx * (1 - fy))
            + int(p01[k] * (1 - fx) * fy) + int(p11[k] * fx * fy);
        out[k] = (unsigned char)std::min(sum, 255);
    }
    return out;
}

// Looks left, right, up and down, not diagonally, and stops at the first hit; a border test comes
// before each read, since pixel access is unchecked.
template <class Test>
bool PixelImage::AnyNeighbour(unsigned x, unsigned y, Test test) const
{
    if (x >= width || y >= height)
        return false;
    if (x > 0 && test((*this)(x - 1, y)))
        return true;
    if (x + 1 < width && test((*this)(x + 1, y)))
        return true;
    if (y > 0 && test((*this)(x, y - 1)))
        return true;
    return y + 1 < height && test((*this)(x, y + 1));
}

bool PixelImage::IsAroundExistBlack(unsigned x, unsigned y) const
{
    // Alpha is ignored, so a fully transparent (0, 0, 0, 0) counts as black.
    return AnyNeighbour(x, y, [](const ColorI& c) { return c[0] == 0 && c[1] == 0 && c[2] == 0; });
}

bool PixelImage::IsAroundExistWhite(unsigned x, unsigned y) const
{
    return AnyNeighbour(x, y, [](const ColorI& c) { return c[0] == 255 && c[1] == 255 && c[2] == 255; });
}

bool PixelImage::IsAroundExistTrans(unsigned x, unsigned y) const
{
    return AnyNeighbour(x, y, [](const ColorI& c) { return c[3] == 0; });
}

} // namespace gomb
