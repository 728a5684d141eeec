/*
 * Computes texture pixels on the CPU, writing into byte buffers the caller owns. The functions
 * share no state and can be called in any order. Only MakeNormalMap checks its arguments; the
 * others rely on buffers that match the given size.
 */
#include "viewlib/texture_maps.h"

#include <cmath>

namespace panorel {

void MakeNormalMap(uint8_t* bgra, int width, int height, double scale)
{
    if (!bgra || width <= 0 || height <= 0)
        return;
    const size_t n = size_t(width) * size_t(height);
    // The heights are copied out first because the loop overwrites the red bytes that neighbouring
    // pixels still need.
    std::vector<int> h(n);
    for (size_t i = 0; i < n; ++i)
        h[i] = bgra[4 * i + 2];
    auto at = [&](int x, int y) { return h[size_t(y) * size_t(width) + size_t(x)]; };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double dx = 0, dy = 0;
            if (width > 1)
                dx = x + 1 < width ? at(x, y) - at(x + 1, y) : at(x - 1, y) - at(x, y);
            if (height > 1)
                dy = y + 1 < height ? at(x, y) - at(x, y + 1) : at(x, y - 1) - at(x, y);
            // Heights 10 and then 13 in a single row with scale 4 give dx -3 and length 5, so the
            // first pixel gets red 51, green 127 and blue 229.
            double len = std::sqrt(dx * dx + dy * dy + scale * scale);
            if (len == 0)
                len = 1; // flat and no scale: the zero vector maps to mid-grey
            uint8_t* p = bgra + 4 * (size_t(y) * size_t(width) + size_t(x));
            p[2] = uint8_t(int(dx * 127.5 / len + 127.5));
            p[1] = uint8_t(int(dy * 127.5 / len + 127.5));
            p[0] = uint8_t(int(scale * 127.5 / len + 127.5));
            p[3] = uint8_t(at(x, y));
        }
    }
}

void NormalizationCubeFace(int face, unsigned size, uint8_t* rgb)
{
    const double c = size / 2.0;
    for (unsigned r = 0; r < size; ++r) {
        for (unsigned k = 0; k < size; ++k) {
            // Samples texel centres, measured from the middle of the face. With size 1 both
            // offsets are 0, so face 0 points along +x and stores 255, 127, 127.
            const double u = r + 0.5 - c, v = k + 0.5 - c;
            double x, y, z;
            switch (face) {
            case 0: x = c; y = u; z = -v; break;
            case 1: x = -c; y = u; z = v; break;
            case 2: x = v; y = -c; z = u; break;
            case 3: x = v; y = c; z = -u; break;
            case 4: x = v; y = u; z = c; break;
            default: x = -v; y = u; z = -c; break;
            }
            const double len = std::sqrt(x * x + y * y + z * z);
            uint8_t* t = rgb + 3 * (size_t(r) * size + k);
            const double comp[3] = {x / len, y / len, z / len};
            for (int i = 0; i < 3; ++i)
                t[i] = uint8_t(int((comp[i] * 0.5 + 0.5) * 255));
        }
    }
}

void WhitenTransparent(uint8_t* bgra, int width, int height)
{
    const size_t n = size_t(width) * size_t(height);
    for (size_t i = 0; i < n; ++i) {
        uint8_t* p = bgra + 4 * i;
        if (p[3] == 0)
            p[0] = p[1] = p[2] = 0xFF;
    }
}

void MixTrenchAndStitch(uint8_t* trench, const uint8_t* stitch, const uint8_t* bump, int width,
    int height)
{
    const size_t n = size_t(width) * size_t(height);
    for (size_t i = 0; i < n; ++i) {
        uint8_t* t = trench + 4 * i;
        const bool stitched = stitch[4 * i + 3] != 0;
        for (int b = 0; b < 3; ++b) {
            // Halving both bytes before adding keeps the sum at 254 or less, so it cannot wrap. A
            // trench byte of 201 and a bump byte of 51 give 100 + 25 = 125. The trench alpha is
            // left as it was.
            int v = t[b] / 2;
            if (stitched)
                v += bump[4 * i + b] / 2;
            t[b] = uint8_t(v);
        }
    }
}

} // namespace panorel
