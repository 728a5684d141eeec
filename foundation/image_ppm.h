#pragma once
// Netpbm colour and grey pictures: written as binary P6 with maximum 255;
// read as P2, P3 (plain text), P5 and P6 (binary), any maximum up to 65535.
#include "foundation/image_io.h"

namespace gomb {

class PPMImage : public ImageIO {
public:
    explicit PPMImage(PixelImage& target);
    PPMImage(const PPMImage& o) = default;
    PPMImage& operator=(const PPMImage&) { return *this; }

    bool Read(CStreamI& in) override;
    bool Write(CStreamO& out) override;
};

} // namespace gomb
