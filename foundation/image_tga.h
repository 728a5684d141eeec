#pragma once
// TGA pictures. Written as uncompressed true colour (image type 2) at 16, 24
// or 32 bits per pixel, bottom row first. Read: true colour, colour-mapped and
// grey, plain or run-length, in the row order the header's descriptor gives.
#include "foundation/image_io.h"

namespace gomb {

class TGAImage : public ImageIO {
public:
    TGAImage(PixelImage& target, int bpp = 32);
    TGAImage(const TGAImage& o) = default;
    TGAImage& operator=(const TGAImage& o);

    bool Read(CStreamI& in) override;
    bool Write(CStreamO& out) override;

private:
    int bpp;
};

} // namespace gomb
