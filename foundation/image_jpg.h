#pragma once
// JPEG pictures through libjpeg. Every call has its own error handler, so a
// library error ends that call with false and never the process; a stream
// fault inside the library's callbacks stops the codec cleanly and is thrown
// again once the library's frames are gone.
#include "foundation/image_io.h"

namespace gomb {

class JPGImage : public ImageIO {
public:
    // quality 0 to 100; components written: 1 (grey), 3 (RGB) or 4.
    JPGImage(PixelImage& target, int quality = 75, int components = 3);
    JPGImage(const JPGImage& o) = default;
    JPGImage& operator=(const JPGImage& o);

    // False also for a picture whose data ends early (the image then holds
    // what could be decoded, the rest filled by the library). The picture
    // comes turned as its EXIF orientation says; CMYK and YCCK pictures with
    // an Adobe marker come as their screen colours, opaque.
    bool Read(CStreamI& in) override;
    bool Write(CStreamO& out) override;

private:
    int quality;
    int components;
};

} // namespace gomb
