#pragma once
// Texel work of the painting tools that needs no window: colours between the
// view's colour references, the document's packed palette and texels; the scene
// texture behind an image of a mesh's atlas; writing what a brush stamp
// reported; reading the texel under a surface point; and the rule by which a
// fill may change a part's base colour.
//
// Layout (see kernel/mesh/texpaint.h): a face's strip is three b x b blocks
// side by side from the strip's top-left texel (x, y); block k starts at
// x + k b. Texels are blue, green, red, alpha; every write here sets blue,
// green and red and leaves alpha as it was.
#include <cstdint>

#include "foundation/color.h"
#include "foundation/cvector.h"
#include "foundation/win_point.h"
#include "kernel/mesh/paint_records.h"

namespace gomb {
class TMesh;
class TScene;
class Texture;
}

namespace painttexels {

// A Windows colour reference (red in the low byte) as a texel colour, alpha 255.
gomb::ColorI FromColorRef(std::uint32_t colorRef);
// A texel colour as a Windows colour reference (alpha dropped).
std::uint32_t ToColorRef(const gomb::ColorI& c);
// A Windows colour reference packed as the palette keeps colours: 0xFFRRGGBB.
std::uint32_t PackedFromColorRef(std::uint32_t colorRef);
// Palette colour `index` (packed 0xAARRGGBB) as a texel colour; black outside.
gomb::ColorI PaletteColour(const gomb::cvector<int>& palette, int index);
// The whole palette as texel colours, for the region fill.
gomb::cvector<gomb::ColorI> PaletteTexels(const gomb::cvector<int>& palette);

// The scene texture holding image `image` of the mesh's atlas; null when the
// atlas or the scene has none.
gomb::Texture* ImageTexture(const gomb::TMesh& mesh, gomb::TScene& scene, int image);

// Opens a scene texture (512 x 512, not loaded from a file, texels undefined
// until written) for every image the atlas counts beyond those it has
// textures for, each with an empty face list. Returns how many were opened.
int OpenMissingImages(gomb::TMesh& mesh, gomb::TScene& scene);

// Writes what TMesh::TexPaintDrawMesh reported: each newly stripped face moves
// from list 0 to its image's face list and its whole strip is filled with the
// palette colour it showed; then every masked texel of every drawn block takes
// `brush`. Records naming faces, images or texels that do not exist, or faces
// still on the palette image, are skipped. Opens the missing images first. True when any list was non-empty.
bool WriteStamp(gomb::TMesh& mesh, gomb::TScene& scene, const gomb::cvector<int>& palette,
    const gomb::cvector<ColorFace>& colorFaces, const gomb::cvector<DrawFace>& drawFaces, const gomb::ColorI& brush);

// Texel (t.x, t.y) of block `block` of the face's strip; false when the face,
// its image or the texel does not exist (out untouched).
bool ReadFaceTexel(const gomb::TMesh& mesh, gomb::TScene& scene, int face, int block, const CPoint& t,
    gomb::ColorI& out);

// Whether a fill in palette colour `filled` should become the part's base
// colour: among the faces still on palette strips (list 0), more show `filled`
// than show `base`. A tie, or no face on a palette strip, answers false.
bool FillOutnumbersBase(const gomb::TMesh& mesh, int filled, int base);

} // namespace painttexels
