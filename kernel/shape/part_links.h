#pragma once
// The repair of the parent and child links of a model's parts, after a read or
// an undo step brought them in from outside.
#include "foundation/cvector.h"

namespace gomb {

class XSubToy;

// Makes the parent and child links of the parts a consistent forest:
// - a parent or child index outside the array, or naming the part itself, is
//   dropped, and so is a child listed twice;
// - a part listed as a child of p that has no parent of its own gets p (the first
//   such p in index order);
// - a cycle of parent links is broken: walking up the parents from each part in
//   index order, the last part walked before the walk comes back to its own path
//   loses its parent;
// - every child list then holds exactly the parts whose parent it is: entries
//   whose parent is another part are dropped (the order of the rest is kept) and
//   parts that name p as parent but are missing from p's list are appended in
//   index order.
// Returns true when anything changed.
bool RepairPartLinks(cvector<XSubToy>& parts);

} // namespace gomb
