#pragma once
// Which side planes of a clip volume the vertices of a mesh lie beyond. A
// selection pass sends each face through a software pipeline: a pick region of a
// few pixels holds only a handful of a big mesh's faces, and a face whose corners
// all lie beyond one side plane cannot be hit, so it need not be sent.
#include <vector>

#include "foundation/points.h"

namespace gomb {
class TFace;
class TMeshBase;

// The current projection times model view of the GL context (column-major).
void CurrentClipMatrix(double clip[16]);

// Per vertex, one bit for each side plane (x and y) of the clip volume of the
// column-major matrix `clip` (projection times model view) it lies beyond.
// Corners behind the eye get no bit: the planes swap sides there.
std::vector<unsigned char> ClipOutcodes(const TMeshBase& mesh, const double clip[16]);

// The bits of one point, as ClipOutcodes gives them.
unsigned char ClipOutcode(const Pnt3& q, const double clip[16]);

// False when all three corners of the face lie beyond one side plane.
bool FaceMayReachClip(const std::vector<unsigned char>& codes, const TFace& face);
// The same answer from the face's own corners, for a few faces of a big mesh.
bool FaceMayReachClip(const TMeshBase& mesh, const TFace& face, const double clip[16]);
} // namespace gomb
