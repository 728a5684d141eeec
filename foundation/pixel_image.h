#pragma once
// gomb::PixelImage: the raster of the system (textures, paint pages, every
// picture read or written). Pixels are row-major, top row first: pixel (x, y)
// is element x + y * width.
//
// Copies share their pixels until one of them is written to: every access that
// may write (the non-const ones) first gives the image pixels of its own. A
// snapshot of a picture thus costs nothing until the picture changes. A pointer
// from GetBuffer() is for writing now: copying the image and then writing
// through an older pointer would change the copy too.
//
// Each image has a version, which readers that keep a copy of the pixels
// compare with the one they copied, and a record of where it was written since
// versions they marked (see pixel_writes.h).
#include <atomic>
#include <cstdint>
#include <memory>

#include "foundation/color.h"
#include "foundation/cvector.h"
#include "foundation/pixel_writes.h"

namespace gomb {

class PixelBlender;
class ImageScaler;

class PixelImage {
public:
    PixelImage();
    PixelImage(unsigned w, unsigned h);
    PixelImage(const PixelImage& o);
    PixelImage& operator=(const PixelImage& o);
    // A picture handed on keeps its pixels where they are: no second copy of a
    // large picture is made on its way from a reader to its owner.
    PixelImage(PixelImage&& o) noexcept;
    PixelImage& operator=(PixelImage&& o) noexcept;
    ~PixelImage();

    // Discards the old pixels and allocates w x h new ones, all bytes zero.
    // A size whose pixel count does not fit 32 bits throws std::bad_alloc.
    void SetSize(unsigned w, unsigned h);
    // The same without clearing the new pixels, for a reader that writes every
    // one of them at once: a picture read once is not zero-filled first.
    void SetSizeToFill(unsigned w, unsigned h);
    void Clear();
    void Fill(const ColorI& c);

    unsigned Width() const { return width; }
    unsigned Height() const { return height; }
    bool Empty() const { return width == 0 || height == 0; }

    // Resolution values carried with the picture; never interpreted here.
    double GetResX() const { return resX; }
    double GetResY() const { return resY; }
    void SetResolution(double x, double y)
    {
        resX = x;
        resY = y;
    }

    ColorI* GetBuffer() { return Own(); }
    const ColorI* GetBuffer() const { return pixels ? pixels->begin() : nullptr; }
    ColorI* GetBufferEnd() { return Own() + PixelCount(); }
    const ColorI* GetBufferEnd() const { return GetBuffer() + PixelCount(); }

    // No bounds check.
    ColorI& operator()(unsigned x, unsigned y) { return Own()[x + std::size_t(y) * width]; }
    const ColorI& operator()(unsigned x, unsigned y) const { return GetBuffer()[x + std::size_t(y) * width]; }

    // True when this image and o hold the very same pixels (a copy not yet written).
    bool SharesPixels(const PixelImage& o) const { return pixels && pixels == o.pixels; }

    // A number that differs whenever the pixels may: an access that may write,
    // once the number was read, gives the image a new one; a copy carries its
    // original's. Images of one version hold the same pixels.
    uint64_t Version() const;
    // For a writer that knows where it wrote: pixels [x0, x1) x [y0, y1), and
    // no others, were written since Version() gave `before`.
    void NoteWritten(uint64_t before, int x0, int y0, int x1, int y1);
    // For a reader that keeps a copy of the pixels as they are now: marks the
    // current version, which it gives, so that later noted writes are gathered.
    uint64_t MarkVersion() const;
    // The tiles (kTile x kTile, as PixelWrites numbers them) that may differ
    // from the pixels of the marked version `since`; null when that is not
    // known (no such mark, or a write since that was not noted).
    const PixelWrites::Tiles* WrittenSince(uint64_t since) const;

    // Combines src, placed with its top left corner at (x, y), into this image
    // with the blender; the parts outside this image are clipped away.
    void BitBlt(int x, int y, const PixelImage& src, PixelBlender& b);
    void BitBlt(int x, int y, const PixelImage& src);
    // Scales the rectangle (sx, sy, sw, sh) of src into a w x h picture and
    // blends that at (x, y). False, this image unchanged, when the scaler
    // refuses the rectangle or the target size is not positive.
    bool BitBlt(int x, int y, int w, int h, const PixelImage& src, int sx, int sy, int sw, int sh,
        PixelBlender& b, ImageScaler& s);
    // This image, at its current size, receives the scaled rectangle of src.
    bool FitImage(const PixelImage& src, int x, int y, int w, int h, ImageScaler& s);

    void FlipX();
    void FlipY();

    // Bilinear sample at pixel coordinates (u in [0, width), v in [0, height);
    // values outside are held to the border). An empty image gives all zero.
    ColorI GetBestColor(double u, double v) const;

    bool IsAroundExistBlack(unsigned x, unsigned y) const;
    bool IsAroundExistWhite(unsigned x, unsigned y) const;
    bool IsAroundExistTrans(unsigned x, unsigned y) const;

private:
    template <class Test>
    bool AnyNeighbour(unsigned x, unsigned y, Test test) const;

    // The pixels, taken over from a shared copy first when another image holds them.
    ColorI* Own();
    // The pixels may change: a new version, if the current one was read.
    void Touch()
    {
        if (versionSeen.load(std::memory_order_relaxed)) {
            version = NewVersion();
            versionSeen.store(false, std::memory_order_relaxed);
        }
    }
    static uint64_t NewVersion();
    std::size_t PixelCount() const { return std::size_t(width) * height; }

    double resX, resY;
    // Null for an empty image.
    std::shared_ptr<cvector<ColorI>> pixels;
    uint32_t width, height;
    uint64_t version = 0;
    // Whether the version was read (or copied) since it was given: only then
    // does a write need a new one, so that writing pixel by pixel stays cheap.
    mutable std::atomic<bool> versionSeen{ true };
    // Made by the first reader's mark; readers mark through const access.
    mutable std::unique_ptr<PixelWrites> writes;
};

// Palette form of a picture, used when a picture is written with a palette.
class IndexImage {
public:
    IndexImage();
    IndexImage(const IndexImage& o);
    IndexImage(const PixelImage& p, bool heightMap);
    IndexImage& operator=(const IndexImage& o);
    ~IndexImage();

    // Indices resized to w x h; kept contents stay, new ones are zero.
    void SetSize(unsigned w, unsigned h);
    void Clear();
    unsigned Width() const { return width; }
    unsigned Height() const { return height; }

    unsigned char& operator()(unsigned x, unsigned y) { return indices[int(x + y * width)]; }
    const unsigned char& operator()(unsigned x, unsigned y) const { return indices[int(x + y * width)]; }
    ColorI& Palette(int i) { return palette[i]; }
    const ColorI& Palette(int i) const { return palette[i]; }
    unsigned PaletteSize() const { return palette.size(); }
    void SetPaletteSize(unsigned n);

    void MapToPixelImage(PixelImage& p) const;
    // At most 237 colours (white and black first), pixels mapped with error
    // diffusion.
    void MapFromPixelImage(const PixelImage& p);
    // The 256-entry grey ramp; each index is the red channel of its pixel.
    void MapFromPixelImageForHeightMap(const PixelImage& p);

private:
    cvector<ColorI> palette;
    cvector<unsigned char> indices;
    uint32_t width, height;
};

} // namespace gomb
