#pragma once
// The strips of paint atlases that the paint transfers read and write (see
// part_paint_copy.h for the layout): scene textures by atlas image, texels,
// palette colours, a fresh atlas and a strip of a face's own.
#include <cstdint>

#include "foundation/color.h"
#include "kernel/mesh/texpaint.h"

class ToolDocument;

namespace gomb {
class TMesh;
class TScene;
class Texture;
}

namespace partpaint {

// The scene texture of that index, or null.
gomb::Texture* SceneTexture(gomb::TScene& scene, int index);
// The texture of image `image` of an atlas, or null.
gomb::Texture* ImageOf(gomb::TScene& scene, const TexPaint& paint, int image);
// The texel (x, y) of an image, or null outside it.
gomb::ColorI* Texel(gomb::Texture* texture, int x, int y);
// Sets the colour of texel (x, y) (its alpha stays); nothing outside the image.
void SetColour(gomb::Texture* texture, int x, int y, const gomb::ColorI& c);

// A Windows colour reference as a packed opaque palette colour.
std::uint32_t Packed(std::uint32_t colorRef);
// Palette colour index of the document (opaque black for none).
gomb::ColorI PaletteColour(const ToolDocument& doc, int index);

// Gives face f the atlas's next free strip, opening a new scene texture when the
// atlas now counts more images than it has textures, and moves it from the
// palette faces to its image's list.
void GiveOwnStrip(gomb::TScene& scene, TexPaint& paint, int f);
// A fresh atlas for mesh with the sizes of `like`, every face on the palette
// strip of colour index c.
void StartAtlas(gomb::TMesh& mesh, const TexPaint& like, const ToolDocument& doc, int c);
// Face i keeps the place in the palette strip of a face that was never
// painted, and the texture coordinates of that place.
void KeepUnpaintedPlace(TexPaint& paint, int i, const FacePaintInfo& source);

} // namespace partpaint
