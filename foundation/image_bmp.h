#pragma once
// BMP pictures: written uncompressed at 8 (palette), 16, 24 or 32 bits per
// pixel; read at 1, 4, 8, 16, 24 and 32 bits, uncompressed, run-length (4 and
// 8 bits) or with bit fields (16 and 32 bits), with Windows' info headers or
// OS/2's short one.
#include "foundation/image_io.h"

namespace gomb {

class BMPImage : public ImageIO {
public:
    // bpp: bits per pixel written. For 8 bits, heightMap selects the grey-ramp
    // palette and toGrey (with heightMap) turns the target grey first.
    BMPImage(PixelImage& target, int bpp = 24, bool heightMap = false, bool toGrey = false);
    BMPImage(const BMPImage& o) = default;
    BMPImage& operator=(const BMPImage& o);

    bool Read(CStreamI& in) override;
    bool Write(CStreamO& out) override;
    bool WriteIndexed(CStreamO& out, bool heightMap);

private:
    bool WriteHeaders(CStreamO& out, unsigned paletteEntries, uint64_t rowSize);

    int bpp;
    bool heightMap;
    bool toGrey;
};

} // namespace gomb
