// The picture's scaled copies: a rectangle of another picture resampled by a
// scaler (image_scaler.h) and blended in, or fitted to the whole picture.
#include "foundation/image_scaler.h"
#include "foundation/pixel_image.h"

namespace gomb {

bool PixelImage::BitBlt(int x, int y, int w, int h, const PixelImage& src, int sx, int sy, int sw, int sh,
    PixelBlender& b, ImageScaler& s)
{
    if (w <= 0 || h <= 0)
        return false;
    PixelImage scaled{ unsigned(w), unsigned(h) };
    if (!s(scaled, src, sx, sy, sw, sh))
        return false;
    BitBlt(x, y, scaled, b);
    return true;
}

bool PixelImage::FitImage(const PixelImage& src, int x, int y, int w, int h, ImageScaler& s)
{
    return s(*this, src, x, y, w, h);
}

} // namespace gomb
