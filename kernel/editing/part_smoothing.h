#pragma once
// Smoothing a whole part without making it pass through itself.
namespace gomb {
class TMeshBase;

namespace editing {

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
