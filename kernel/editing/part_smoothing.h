#pragma once
// Smoothing a whole part, and the check that keeps a moved surface from passing
// through itself.
#include <vector>

namespace gomb {
class TMeshBase;

namespace editing {

// No face has three collinear corners, and no face with a corner flagged in
// `moved` (one flag per vertex) crosses, touches or folds onto another face
// beyond the corners they share. Decided exactly.
bool MovedFacesClear(const TMeshBase& m, const std::vector<char>& moved);

// The smoothing command on one part: every vertex, rim tags cleared, 15
// Laplacian passes and then 20 passes of the normal filter. Where the passes
// would make a surface that was clear of itself pass through itself (a thin
// tip turned inside out, two close sheets pushed into each other), the part
// keeps the passes before the first that did: a plain smoothing stops early
// rather than break the part. The normals are worked out as the passes leave
// them.
void SmoothWholePart(TMeshBase& mesh);

} // namespace editing
} // namespace gomb
