/*
 * Combines one source pixel into one destination pixel in place; the arithmetic runs in int, so
 * nothing wraps before the result is narrowed to a byte.
 */
#include "foundation/pixel_blender.h"

namespace gomb {

void CopyBlendFunction::operator()(ColorI& dst, const ColorI& src) { dst = src; }

void AddBlendFunction::operator()(ColorI& dst, const ColorI& src)
{
    for (int k = 0; k < 4; ++k) {
        const int v = int(dst[k]) + int(src[k]);
        dst[k] = (unsigned char)(v > 255 ? 255 : v);
    }
}

void DecBlendFunction::operator()(ColorI& dst, const ColorI& src)
{
    for (int k = 0; k < 4; ++k)
        dst[k] = (unsigned char)(src[k] < dst[k] ? dst[k] - src[k] : 0);
}

void AlphaBlendFunction::operator()(ColorI& dst, const ColorI& src)
{
    const int a = src[3];
    // The shift divides by 256, not 255: an opaque 200 lands as 51000 >> 8 = 199.
    for (int k = 0; k < 3; ++k)
        dst[k] = (unsigned char)((int(src[k]) * a + int(dst[k]) * (255 - a)) >> 8);
    const int alpha = int(dst[3]) + a;
    dst[3] = (unsigned char)(alpha > 255 ? 255 : alpha);
}

} // namespace gomb
