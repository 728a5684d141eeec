#pragma once
// gomb::ImageIO: the picture codecs' base. A codec reads a picture from a
// stream into its target PixelImage, or writes the target to a stream. Every
// size read from a picture is checked before anything is allocated for it.
#include <cstdint>

#include "foundation/pixel_image.h"
#include "foundation/stream.h"

namespace gomb {

// The largest picture a codec accepts, in pixels (256 MiB of pixels).
constexpr uint64_t kMaxImagePixels = uint64_t(1) << 26;

// Width and height positive and their product within kMaxImagePixels.
inline bool ImageSizeAllowed(uint64_t w, uint64_t h)
{
    return w > 0 && h > 0 && w <= kMaxImagePixels && h <= kMaxImagePixels && w * h <= kMaxImagePixels;
}

// A fourth byte of zero in every pixel is padding, not alpha: many writers of
// 32-bit BMP and TGA pictures leave it so. Such a picture is made opaque, as
// every viewer shows it, instead of wholly transparent.
inline void OpaqueWhenAlphaIsBlank(PixelImage& img)
{
    for (const ColorI* p = img.GetBuffer(); p != img.GetBufferEnd(); ++p)
        if (p->a != 0)
            return;
    for (ColorI* p = img.GetBuffer(); p != img.GetBufferEnd(); ++p)
        p->a = 255;
}

class ImageIO {
public:
    explicit ImageIO(PixelImage& target) : image(&target) {}
    ImageIO(const ImageIO& o) = default;
    // Copies the settings of a codec; the target stays.
    ImageIO& operator=(const ImageIO&) { return *this; }
    virtual ~ImageIO() = default;

    // False when the data is not a picture this codec reads, or ends early;
    // the target is then empty or was already resized (pixels zero).
    virtual bool Read(CStreamI& in) = 0;
    virtual bool Write(CStreamO& out) = 0;

    PixelImage& Image() { return *image; }

protected:
    PixelImage* image;
};

} // namespace gomb
