#pragma once
// What the model tree decides without a window: which names a part may take,
// the vertex and face counts an item shows, and how a part is hung under
// another one. The tree control and the document both ask these rules, so that a
// name or a link that one refuses never reaches the model through the other.
#include <string>
#include <vector>

namespace gomb {
class XToyModel;
}

// One item of the tree below the root: the part it stands for and the item it
// hangs under (-1 the root), in the order of insertion.
struct ModelTreeItem {
    int part;
    int parent;
};
// Each part once: below each part its children, depth first in the order of its
// children list; at the root, in array order, the parts no other part lists as a
// child, then any part left over (a loop of child links). A child of a part later
// in the array thus stands under its parent, as the model says. Child links that
// name no part are skipped.
std::vector<ModelTreeItem> ModelTreeItems(const gomb::XToyModel& model);

namespace treerules {

// Longest name the label editor accepts, in characters.
constexpr int kMaxNameLength = 32;

// A name a part may take: not empty, not only blanks, at most kMaxNameLength
// characters of valid UTF-8, and no control character (line breaks and tabs
// included, which would break the status line and the project's text form).
bool IsAcceptableName(const std::string& name);

// True when part `other` is `part` itself or hangs below it through the
// children lists (a cycle in the links ends the walk; links that name no part
// are skipped).
bool IsSelfOrDescendant(const gomb::XToyModel& model, int part, int other);

// Vertex and face counts of the main meshes of the parts below an item, counted
// through the leaves only: an item with children contributes through its
// children, an item without them through its own part. items lists the item's
// tree as (part, parent item) pairs the way ModelTreeItems gives them; from
// is the index of the item to start at, -1 for the root (every leaf).
struct Counts {
    int vertices = 0;
    int faces = 0;
};
Counts LeafCounts(const gomb::XToyModel& model, const std::vector<ModelTreeItem>& items, int from);

// Hangs part under parent (-1 the root): its parent index becomes parent, it
// is appended to the new parent's children list and its first entry in the old
// parent's list is removed. Under a part, its pivot becomes the vertex of its
// mesh nearest the middle of the parent's vertices, where it meets the parent
// (the joint drags it by that point). False, leaving the model unchanged, for
// an index that names no part, a parent that is the part itself or one of its
// descendants, or when the part already hangs there.
bool Reparent(gomb::XToyModel& model, int part, int parent);

} // namespace treerules
