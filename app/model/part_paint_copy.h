#pragma once
// The paint of parts that commands copy, mirror, cut, trim, split, merge or
// rebuild. A part's painted faces own strips in paint images that are textures
// of the document's scene (image 0, the palette texture, is shared by every
// part); a copied part still points at its source's images until it is given
// its own.
//
// Strip layout (kernel/mesh/texpaint.h): three b x b squares side by side from
// the strip's top-left texel (x, y); square k covers the face around corner k.
// Texels are moved in whole squares, never resampled, so a face keeps exactly
// the texels of the face it came from, turned to its own corner order.
//
// None of these records an undo step or shows a message: the callers do.
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/cvector.h"
#include "foundation/points.h"
#include "kernel/mesh/texpaint.h"

class ToolDocument;

namespace gomb {
class TMesh;
class TScene;
class XSubToy;
}

namespace partpaint {

// A part's paint as it stood before an edit: a copy of its atlas and where the
// corners of each of its faces lay, which the transfers below match the faces of
// the rebuilt mesh against.
struct PaintBefore {
    TexPaint paint;
    std::vector<std::array<gomb::Pnt3, 3>> corners;
};
PaintBefore PaintOf(const gomb::TMesh& mesh);

// Gives copy, whose paint atlas is a copy of the source's, scene textures of its
// own: its image list is reset to the palette texture, then each paint image of
// the source after image 0 is duplicated (name, type, pixels and settings) into
// a new scene texture that copy's image list takes (an image whose texture is
// missing gets a fresh blank texture, so the places stay). Painting either part
// afterwards leaves the other as it was.
void CopySubToyTextures(gomb::TScene& scene, const gomb::XSubToy& source, gomb::XSubToy& copy);

// For a copy mirrored in the plane through point with unit normal normal, whose
// faces are the source's faces in the same order (corners in any order, vertex
// positions the mirror images). Gives copy its own textures as above, then
// rewrites the strip of every face with a strip of its own (by its record,
// whatever the image's face list says) so that it shows the paint of the
// face it mirrors, mirrored: the source corner j that lies where the copy's
// corner 0 mirrors to decides the square order (copy square s takes source
// square (j + 3 - s) mod 3; squares 2, 1, 0 when no corner lies within 0.0001),
// and each square arrives transposed, since reflection exchanges the two edges
// at its corner. Texture coordinates of the rewritten faces are reset to the
// standard layout of their strips.
void CopyMirroredPaint(gomb::TScene& scene, const gomb::XSubToy& source, gomb::XSubToy& copy,
    const gomb::Pnt3& normal, const gomb::Pnt3& point);
// The same for a copy whose vertex i is the mirror image of the source's vertex
// i (as the mirror commands make them): the plane is taken from the vertex pair
// farthest apart. A copy with no vertex off the plane only gets its own textures.
void CopyMirroredPaint(gomb::TScene& scene, const gomb::XSubToy& source, gomb::XSubToy& copy);

// After mesh was rebuilt from an older mesh whose paint was before (taken before
// the edit). Reads per face of mesh its source face (SrcFaceID, -1
// for a face the edit made) and its sub-mesh id (1: a mirrored piece, corner
// order reversed; any other value: the source's order up to a rotation).
// Builds a fresh atlas for mesh with the old one's sizes in which every face
// shows the palette colour of baseColorRef (a Windows colour reference, added
// to the palette when new). A face whose source had no strip of its own takes
// the source's palette strip; a face whose source had one gets a new strip of
// its own (new scene textures as needed) holding the source's squares, turned
// to its corners: the rotation comes from the first corner that lies within
// 1e-6 of a corner of the source face as before recorded it; when none
// does, a mirrored face takes the reversal the mirror makes (its corner 0 is
// the source's corner 2) and any other face the closest pair of corners.
// Finally PaintSeamFaces. The old atlas and its images are only read.
void TransferPaintToNewMesh(ToolDocument& doc, gomb::TMesh& mesh, const PaintBefore& before,
    std::uint32_t baseColorRef);

// As TransferPaintToNewMesh for the merge of two meshes: the sub-mesh id of a
// face of merged names its source atlas (0 first, 1 second; other values keep
// the base colour), squares are never transposed, and the rotation falls back
// to the closest pair of corners. Sizes come from the first atlas.
void TransferMergedPaint(ToolDocument& doc, gomb::TMesh& merged, std::uint32_t baseColorRef, const PaintBefore& first,
    const PaintBefore& second);

// The last step of the two transfers: along every interior edge between a face
// that came from an old face and a face the edit made, the new face shows the
// colour of its neighbour on its side of the edge (as a line of texels), and
// around each vertex of such an edge the new faces show the neighbour's colour
// in the texel at that corner, so seams read as continuous paint. New faces
// whose colour already matches keep their palette strip. Colours met on seams
// are added to the palette.
void PaintSeamFaces(ToolDocument& doc, gomb::TMesh& mesh);

} // namespace partpaint
