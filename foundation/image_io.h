#pragma once
// gomb::ImageIO: the picture codecs' base. A codec reads a picture from a
// stream into its target PixelImage, or writes the target to a stream. Every
// size read from a picture is checked before anything is allocated for it.
#include <cstdint>

#include "foundation/pixel_image.h"
#include "foundation/stream.h"
#include "foundation/stream_bytes.h"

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

// Row y of img as BMP and TGA store it, from o on: blue, green and red bytes,
// and alpha at 32 bits; at 16 bits one little-endian word of 5 bits each of
// red, green and blue.
inline void PackPixelRow(const PixelImage& img, unsigned y, int bpp, uint8_t* o)
{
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
