#pragma once
// Writing a placed picture into the paint of a mesh, without a window. The
// caller has divided the mesh by a closed curve on its surface (the surface
// trim's outputs: per face 1 inside, -1 outside, 0 crossed; the point list of all
// vertex positions followed by the curve's points; the triangles of the inside
// parts of the crossed faces) and found the picture coordinates (u, v) of every
// point not outside.
//
// PastePicture, in this order:
// - every face not outside that still shows a palette colour gets a strip of its
//   own, filled with that colour (blue, green and red written, alpha kept); new
//   paint images get new scene textures (white 512 x 512) and empty face lists;
// - faces wholly inside take the picture on all their texels, crossed faces on
//   the texels their inside triangles cover. A texel takes the picture pixel at
//   its picture coordinates (BlockTexelCoords from the corners' coordinates, then
//   PicturePixel); coordinates outside 0..1 leave the texel as it was.
// Texels are indexed with the paint image's own width and height, and a strip or
// pixel that falls outside its image is skipped.
//
// False, with nothing changed, when the mesh cannot be painted (no atlas for its
// faces), the flag or coordinate lists do not match the mesh and the point list,
// or the picture is empty. The caller records the undo step.
#include "foundation/cvector.h"
#include "foundation/points.h"

namespace gomb {
class PixelImage;
class TMesh;
class TScene;
struct _NewFace;
} // namespace gomb

namespace picturepaste {

struct Region {
    gomb::cvector<int> faceFlags;        // per face: 1 inside, -1 outside, 0 crossed
    gomb::cvector<gomb::Pnt3> points;    // vertex positions, then curve points
    gomb::cvector<int> pointFlags;       // per point: -1 outside
    gomb::cvector<gomb::Pnt2> uv;        // per point: picture coordinates
    gomb::cvector<gomb::_NewFace> newFaces;
};

// Whether the region is the smaller side of its curve, the one a paste may
// write: the faces wholly inside and the inside parts of the crossed faces
// cover at most half the mesh's area. (A count of points would count every
// point of the curve as inside, and on a part of a few large faces, a box say,
// a small outline would seem to hold most of the part.)
bool InsideIsTheSmallerSide(const gomb::TMesh& mesh, const Region& region);

// palette: the document's colours as 0xAARRGGBB, by palette index.
bool PastePicture(gomb::TMesh& mesh, gomb::TScene& scene, const gomb::cvector<int>& palette,
    const gomb::PixelImage& picture, const Region& region);

} // namespace picturepaste
