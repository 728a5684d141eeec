#pragma once
// PNG pictures through libpng. Errors of the library end the call with false;
// a stream fault inside the library's callbacks stops the codec cleanly and is
// thrown again once the library's frames are gone.
#include "foundation/image_io.h"

namespace gomb {

class PNGImage : public ImageIO {
public:
    // alpha: write RGBA (true) or RGB (false).
    PNGImage(PixelImage& target, bool alpha = true);
    PNGImage(const PNGImage& o) = default;
    PNGImage& operator=(const PNGImage& o);

    bool Read(CStreamI& in) override;
    bool Write(CStreamO& out) override;

private:
    bool alpha;
};

} // namespace gomb
