#pragma once
// Preparing meshes read from an OBJ file for the model, and the palette merge of
// an appended project. ImportObj and AppendToy (obj_commands.h) use
// them; they need no document.
#include <cstdint>

#include "foundation/cvector.h"

namespace gomb {
class TMeshBase;
}
class TexPaint;

namespace objimport {

// The most parts a model holds.
constexpr int kMaxParts = 50;

// Rims that lie on each other joined, faces turned to agree and closed pieces
// to face outward, then normals and edges of each mesh; the normal of every
// vertex of a face scaled to unit length (a zero normal stays zero). False when
// a face is left without one of its edges.
bool PrepareMeshes(gomb::cvector<gomb::TMeshBase>& meshes);

// Gives every vertex that belongs to a face the colour of the Windows colour
// reference (red in the low byte); alpha is set to 1 when setAlpha, else kept.
void ColourVertices(gomb::TMeshBase& mesh, std::uint32_t colorRef, bool setAlpha);

// Moves every face of paint whose record is not painted onto the swatch
// map[its colour index in the file] of a palette with the layout (texWidth,
// blockWidth): block position and the corner coordinates of its three blocks.
// Colour indices outside the map go to swatch map[0] (or 0 for an empty map).
void MovePlainFacesToSwatches(TexPaint& paint, const gomb::cvector<int>& map, int texWidth, int blockWidth);

} // namespace objimport
