#pragma once
// The paint palette's swatches. Palette entry n is painted into the scene's first
// texture as a rectangle of 3B by B pixels (B = block width) with its left edge at
// column 3B * (n mod k) and its top at row B * (n div k), k = (W / B) / 3 swatches
// per row (W = texture width). A face painted in a plain palette colour points at
// its swatch.
//
// The sizes can come from a project file, so nothing here trusts them: a layout
// is usable only with a block width above 0, at least three blocks per row and a
// width equal to the real width of the texture, and no swatch is ever written
// outside the texture's pixels.
#include <cstdint>

#include "foundation/cvector.h"

namespace gomb {
class Texture;
}

namespace palette {

// True when W and B form a usable layout on its own: B > 0, W >= 3B.
bool IsUsableLayout(int texWidth, int blockWidth);
// Swatches per row, k = (W / B) / 3; 0 for an unusable layout.
int SwatchesPerRow(int texWidth, int blockWidth);
// How many whole swatches fit into the texture with this layout: 0 when the
// layout is unusable or W is not the texture's width.
int SwatchCapacity(const gomb::Texture& texture, int texWidth, int blockWidth);
// Paints swatch n in colour (0xAARRGGBB): blue, green and red are written, alpha
// keeps its value. False, nothing written, when n is not below the capacity.
bool PaintSwatch(gomb::Texture& texture, int texWidth, int blockWidth, int n, std::uint32_t colour);
// Index of the first entry whose red, green and blue equal the colour's (alpha
// ignored); -1 when there is none.
int FindColor(const gomb::cvector<int>& palette, std::uint32_t colour);
// Index of the entry nearest to the colour in red, green and blue (the first of
// equally near ones); -1 for an empty palette.
int NearestColor(const gomb::cvector<int>& palette, std::uint32_t colour);
// The palette index of the colour (0xFFRRGGBB): an existing entry with the same
// red, green and blue, or a new entry whose swatch is painted into the texture.
// With every swatch in use, the nearest existing entry (nothing is written or
// added); -1 when the palette is empty and no swatch fits.
int AddColor(gomb::cvector<int>& palette, std::uint32_t colour, gomb::Texture& texture, int texWidth,
    int blockWidth);

} // namespace palette
