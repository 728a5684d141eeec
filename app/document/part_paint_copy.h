#pragma once
// The paint of parts that commands copy, mirror or rebuild. A part's painted
// faces own strips in paint images that are textures of the document's scene
// (image 0, the palette texture, is shared by every part); a copied part still
// points at its source's images until it is given its own.
#include "foundation/points.h"

class TexPaint;

namespace gomb {
class TMesh;
class TScene;
class XSubToy;
}

namespace partpaint {

// Gives copy, whose paint atlas is a copy of the source's, scene textures of its
// own: each paint image of the source after image 0 is duplicated (name, type,
// pixels and settings) into a new scene texture, and copy points at the
// duplicate; image 0 stays shared. Painting either part afterwards leaves the
// other as it was. Image indices that name no scene texture are left alone.
void CopySubToyTextures(gomb::TScene& scene, const gomb::XSubToy& source, gomb::XSubToy& copy);

// For a mirror copy: copy's faces are the source's faces, in the same order,
// with their first and third corners exchanged. Gives copy its own textures as
// above, then rewrites the strip of every painted face so that the face shows
// the paint of the face it mirrors: a strip's block k covers the face around
// corner k, so blocks 0 and 2 change places, and within a block the reversed
// winding exchanges the two edge midpoints, which turns the block's texels about
// its diagonal.
void CopyMirroredPaint(gomb::TScene& scene, const gomb::XSubToy& source, gomb::XSubToy& copy);

// After mesh was rebuilt from an older mesh whose paint was oldPaint: starts a
// fresh atlas in the palette strip at paletteIndex, then every face that came
// from an old face (its source face id, -1 for new faces) takes that face's
// strip again, so painted regions survive. Faces of new material keep the
// plain colour.
void TransferPaintToNewMesh(gomb::TMesh& mesh, const TexPaint& oldPaint, int paletteIndex);

} // namespace partpaint
