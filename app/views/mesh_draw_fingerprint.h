#pragma once
// What is drawn of a mesh, in 64-bit fingerprints: the part draw cache takes
// a part for changed when one of them changes (see part_draw_cache.h). Colours,
// marks and the texture pictures are not in them.
#include <cstdint>

namespace gomb {
class TMesh;
}

// What the geometry sets draw: the vertices' positions and normals, the faces'
// corners and visibility.
uint64_t GeometryFingerprint(const gomb::TMesh& mesh);
// What of the geometry the arrays are laid out by: the counts, each face's
// corners and visibility, and which of its edges lie on the rim.
uint64_t FacesFingerprint(const gomb::TMesh& mesh);
// What the paint images add: the atlas's layout, each face's strip and the
// faces of each image (the block points follow the vertices and faces).
uint64_t PaintFingerprint(const gomb::TMesh& mesh);
// The geometry's and the paint's together.
uint64_t MeshDrawFingerprint(const gomb::TMesh& mesh);
