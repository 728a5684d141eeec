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

// The room the 3D view shows a model in: it zooms between half widths of 50
// and 4500 and sees a depth of 20000 either side of its eye; a model smaller
// than the closest zoom vanishes at the first turn of the wheel, one larger or
// farther than the reach is cut away or lost to the depth buffer.
constexpr double kImportReach = 4500;
constexpr double kImportSmallest = 50;

// Models from other programs come in any unit and anywhere (a scan in microns,
// a site plan in its survey's coordinates): the meshes, taken together, are
// scaled about the middle of their box when its largest half side lies outside
// kImportSmallest to kImportReach (to the nearer bound), and moved to have that
// middle at the origin when they were scaled or their box reaches beyond
// kImportReach from it. Meshes within the room are left as they are. Returns
// whether anything moved; lengthScale (when given) gets the factor lengths were
// scaled by, 1 when they kept their size.
bool FitIntoView(gomb::cvector<gomb::TMeshBase>& meshes, double* lengthScale = nullptr);

// Drops every face over the same three points (positions) as an earlier face,
// the same way round: an object or some of its faces exported twice into one
// group. Such faces add nothing to see and give their edges more than two
// faces. Faces on the same points the other way round are dropped too where
// every face of their piece has such a twin (a surface written from both
// sides, which would show dark); elsewhere they stay: two bodies that touch
// along a face each have it. Two faces of a quad count as the twins of the two
// that cover it the other way round split along its other diagonal (a quad
// written again with its corners the other way round, from another corner).
// Returns how many it dropped.
int DropRepeatedFaces(gomb::TMeshBase& mesh);

// The progress of an import (platform::ProgressRun) is counted in the file's
// bytes: the reader counts each byte once as it reads it, and each later step
// the file's size times its share below, split between the meshes by their
// faces. The shares follow the time each step takes of a large file's import.
namespace importshare {
constexpr double kRead = 1;     // the text, as the reader goes through it
constexpr double kGroups = 0.5; // the meshes of the groups built
constexpr double kRepeats = 1.2, kWeld = 0.6, kOrient = 1.8, kEdges = 0.9, kNormals = 0.6; // PrepareMeshes
constexpr double kParts = 0.7;  // the parts made with their paint
constexpr double kWhole = kRead + kGroups + kRepeats + kWeld + kOrient + kEdges + kNormals + kParts;
} // namespace importshare

// Repeated faces dropped, rims that lie on each other joined, faces turned to agree and closed pieces
// to face outward, then normals and edges of each mesh; the normal of every
// vertex of a face scaled to unit length (a zero normal stays zero). False when
// a face is left without one of its edges. Meshes without a face that spans an
// area (all their corners on one point or one line) are taken out of meshes.
// Each step counts its share of fileBytes towards the open progress run.
bool PrepareMeshes(gomb::cvector<gomb::TMeshBase>& meshes, double fileBytes = 0);

// The faces of all meshes.
double FaceCount(const gomb::cvector<gomb::TMeshBase>& meshes);

// Gives every vertex that belongs to a face the colour of the Windows colour
// reference (red in the low byte); alpha is set to 1 when setAlpha, else kept.
void ColourVertices(gomb::TMeshBase& mesh, std::uint32_t colorRef, bool setAlpha);

// Moves every face of paint whose record is not painted onto the swatch
// map[its colour index in the file] of a palette with the layout (texWidth,
// blockWidth): block position and the corner coordinates of its three blocks.
// Colour indices outside the map go to swatch map[0] (or 0 for an empty map).
void MovePlainFacesToSwatches(TexPaint& paint, const gomb::cvector<int>& map, int texWidth, int blockWidth);

} // namespace objimport
