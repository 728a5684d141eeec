#pragma once
// The two colour packings of the mesh core, kept apart:
// - paint images hold texels as gomb::ColorI, bytes blue, green, red, alpha;
//   painting and filling compare and write blue, green and red only;
// - the drawing and colouring operations take Windows colour values: red in bits
//   0-7, green in 8-15, blue in 16-23, each divided by 255 for OpenGL.
#include <cstdint>

#include "foundation/color.h"

namespace gomb {
namespace colour {

// ---- Windows colour values ------------------------------------------------------
inline float WinRed(unsigned long c) { return static_cast<float>(c & 0xFFu) / 255.0f; }
inline float WinGreen(unsigned long c) { return static_cast<float>((c >> 8) & 0xFFu) / 255.0f; }
inline float WinBlue(unsigned long c) { return static_cast<float>((c >> 16) & 0xFFu) / 255.0f; }
inline unsigned long MakeWinColour(unsigned char red, unsigned char green, unsigned char blue)
{
    return static_cast<unsigned long>(red) | static_cast<unsigned long>(green) << 8
        | static_cast<unsigned long>(blue) << 16;
}

// ---- paint texels ---------------------------------------------------------------
// Blue, green and red agree; alpha is not compared.
inline bool SameTexelColour(const ColorI& texel, const ColorI& c)
{
    return texel.b == c.b && texel.g == c.g && texel.r == c.r;
}
// Writes blue, green and red of c; the texel keeps its alpha.
inline void SetTexelColour(ColorI& texel, const ColorI& c)
{
    texel.b = c.b;
    texel.g = c.g;
    texel.r = c.r;
}

} // namespace colour
} // namespace gomb
