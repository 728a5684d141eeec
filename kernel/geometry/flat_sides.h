#pragma once
// Whether points and the straight sides between them (in the xy plane) form
// a clean plane graph: a triangulator given sides as constraints needs it.
#include <utility>
#include <vector>

#include "foundation/points.h"

namespace gomb {

// No two points equal (x and y compared exactly, z ignored) and no two sides
// meeting anywhere but at an end they share: no crossing, no end lying on
// another side, no two sides overlapping along one line. Decided with exact
// orientation signs. sides: pairs of indices into points, each in range.
bool FlatSidesApart(const std::vector<Pnt3>& points, const std::vector<std::pair<int, int>>& sides);

} // namespace gomb
