#pragma once
// A dab of the flattening brush.
#include "foundation/points.h"

namespace gomb {
class TMeshBase;

namespace editing {
class DabClearCheck;

// Smooths the vertices within `radius` of `centre` reached from the corners of
// `face`, and two rings of edges beyond them, in ten small passes; it keeps the
// passes that leave the part clear of itself (PassesKeepingClear). The dabs of
// one drag pass one kept check (`kept`).
void FlattenDab(TMeshBase& m, int face, const Pnt3& centre, double radius, DabClearCheck* kept = nullptr);

} // namespace editing
} // namespace gomb
