#pragma once
// Pixel work of the context's texture utilities, on 32-bit pictures stored
// blue, green, red, alpha (4 bytes a pixel, rows one after another).
#include <cstdint>
#include <vector>

namespace panorel {

// Turns a height map (the red byte of each pixel) into a normal map in place:
// red, green, blue hold the normal scaled to bytes, alpha the height. The
// slope along x is taken to the next pixel of the row (to the previous in the
// last column), along y to the next row in memory (the previous in the last
// row); a picture one pixel wide or high has no slope along that direction.
void MakeNormalMap(uint8_t* bgra, int width, int height, double scale);

// The six faces of a normalisation cube map (+x, -x, +y, -y, +z, -z): each
// texel holds its direction from the cube's centre, normalised and mapped to
// red, green, blue bytes. `rgb` receives size x size x 3 bytes.
void NormalizationCubeFace(int face, unsigned size, uint8_t* rgb);

// The stitch picture's fully transparent pixels become transparent white.
void WhitenTransparent(uint8_t* bgra, int width, int height);

// Mixes the trench height picture with the stitch bump picture: every colour
// byte of the trench is halved, and where the stitch pixel is not fully
// transparent half the bump byte is added. All three pictures have one size.
void MixTrenchAndStitch(uint8_t* trench, const uint8_t* stitch, const uint8_t* bump, int width,
    int height);

} // namespace panorel
