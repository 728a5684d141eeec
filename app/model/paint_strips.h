#pragma once
// The strips of paint atlases that the paint transfers read and write (see
// part_paint_copy.h for the layout): scene textures by atlas image, texels,
// palette colours, a fresh atlas and a strip of a face's own.
#include <cstdint>
#include <vector>

#include "foundation/color.h"
#include "foundation/cvector.h"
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
// palette faces to its image's list. With `leaving`, f is only added to it: a
// caller giving strips to many faces takes them all out of the palette list
// with one RemoveFirstOf afterwards, since a search of that list (every face
// of the part) for each of them made large painted parts take seconds.
void GiveOwnStrip(gomb::TScene& scene, TexPaint& paint, int f, std::vector<int>* leaving = nullptr);
// Removes from list the first entry of each value in `values` (a value given
// twice, its first two entries), keeping the order of the rest: the list that
// removing the first entry of each value in turn would leave.
void RemoveFirstOf(gomb::cvector<int>& list, const std::vector<int>& values);
// A fresh atlas for mesh with the sizes of `like`, every face on the palette
// strip of colour index c.
void StartAtlas(gomb::TMesh& mesh, const TexPaint& like, const ToolDocument& doc, int c);
// Face i keeps the place in the palette strip of a face that was never
// painted, and the texture coordinates of that place.
void KeepUnpaintedPlace(TexPaint& paint, int i, const FacePaintInfo& source);

} // namespace partpaint
