#pragma once
// The source face of a face: the index of the face, in the mesh before an edit,
// that the face was copied from, or -1 for a face the edit created. Trimming,
// cutting and mirroring write it, the merges carry it over, and the paint transfer
// of the tools reads it to move each face's painted texels along.
//
// It lives in the face record's cut tag, the one int slot of TFace that the edits
// own; these accessors give it its meaning.
#include "kernel/mesh/mesh_elements.h"

namespace gomb {

inline int& SrcFaceID(TFace& f) { return f.CutTag; }
inline int SrcFaceID(const TFace& f) { return f.CutTag; }

} // namespace gomb
