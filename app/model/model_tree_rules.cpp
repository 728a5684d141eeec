/*
 * Turns the parent and child links of a model's parts into a list of tree items, and decides which
 * names and which moves to another parent are allowed. Links are stored twice, as sonIdx lists and
 * as fatherIdx, and may disagree, name no part or run in a loop, so the walks over them check
 * indexes and mark the parts they have been to. ModelTreeItems builds the list that LeafCounts
 * reads, and Reparent asks IsSelfOrDescendant before it changes a link.
 */
#include "app/model/model_tree_rules.h"

#include <QList>
#include <QString>

#include "kernel/shape/xtoymodel.h"

namespace {

bool IsPartIndex(const gomb::XToyModel& model, int i)
{
    return i >= 0 && i < model.size();
}

// Appends the parts below part, depth first, with item as the parent position of its direct
// children. Positions in items are passed on rather than references, since push_back may move the
// elements. A part that two lists name goes under the one reached first.
void AddChildren(const gomb::XToyModel& model, int part, int item, std::vector<bool>& visited,
    std::vector<ModelTreeItem>& items)
{
    const gomb::cvector<int>& sons = model.subToys[unsigned(part)].sonIdx;
    for (unsigned k = 0; k < sons.size(); ++k) {
        const int s = sons[k];
        if (!IsPartIndex(model, s) || visited[size_t(s)])
            continue;
        // Marked before going down, so a loop of links back to this part ends here.
        visited[size_t(s)] = true;
        items.push_back({s, item});
        AddChildren(model, s, int(items.size()) - 1, visited, items);
    }
}

// Item `item` lies in the subtree of item `top` (itself included).
bool UnderItem(const std::vector<ModelTreeItem>& items, int item, int top)
{
    // Parents come before their children in the list, so the climb ends at -1.
    for (int i = item; i >= 0; i = items[size_t(i)].parent)
        if (i == top)
            return true;
    return false;
}

} // namespace

std::vector<ModelTreeItem> ModelTreeItems(const gomb::XToyModel& model)
{
    const int n = model.size();
    std::vector<bool> listed(size_t(n), false);
    for (int i = 0; i < n; ++i) {
        const gomb::cvector<int>& sons = model.subToys[unsigned(i)].sonIdx;
        // A part's link to itself is left out, or a part naming itself would be taken for a child
        // and miss the first pass.
        for (unsigned k = 0; k < sons.size(); ++k)
            if (IsPartIndex(model, sons[k]) && sons[k] != i)
                listed[size_t(sons[k])] = true;
    }
    std::vector<ModelTreeItem> items;
    std::vector<bool> visited(size_t(n), false);
    // Tops first; then whatever a loop of child links kept from being reached.
    for (const bool topsOnly : {true, false}) {
        // With parts 0 to 2 where part 2 lists part 0, the first pass gives (1, -1), (2, -1), (0,
        // 1): the last 1 is the position of part 2's item, not a part.
        for (int i = 0; i < n; ++i) {
            if (visited[size_t(i)] || (topsOnly && listed[size_t(i)]))
                continue;
            visited[size_t(i)] = true;
            items.push_back({i, -1});
            AddChildren(model, i, int(items.size()) - 1, visited, items);
        }
    }
    return items;
}

namespace treerules {

bool IsAcceptableName(const std::string& name)
{
    const QString text = QString::fromUtf8(name.data(), qsizetype(name.size()));
    // A round trip that changes the bytes means the name was no valid UTF-8.
    if (text.toUtf8() != QByteArray(name.data(), qsizetype(name.size())))
        return false;
    if (text.trimmed().isEmpty())
        return false;
    // Characters, not UTF-16 units: a Chinese name of 32 characters fits.
    if (text.toUcs4().size() > kMaxNameLength)
        return false;
    for (const uint c : text.toUcs4())
        if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c == 0x2028 || c == 0x2029)
            return false;
    return true;
}

bool IsSelfOrDescendant(const gomb::XToyModel& model, int part, int other)
{
    if (!IsPartIndex(model, part) || !IsPartIndex(model, other))
        return false;
    std::vector<bool> seen(size_t(model.size()), false);
    std::vector<int> stack{part};
    seen[size_t(part)] = true;
    while (!stack.empty()) {
        const int p = stack.back();
        stack.pop_back();
        if (p == other)
            return true;
        const gomb::cvector<int>& sons = model.subToys[unsigned(p)].sonIdx;
        for (unsigned k = 0; k < sons.size(); ++k) {
            const int s = sons[k];
            if (IsPartIndex(model, s) && !seen[size_t(s)]) {
                seen[size_t(s)] = true;
                stack.push_back(s);
            }
        }
    }
    // The parent links may say more than the children lists: other's ancestors.
    std::vector<bool> walked(size_t(model.size()), false);
    // Ends at the root's -1, at an index that names no part, or at a part already passed when the
    // parent links form a loop.
    for (int p = other; IsPartIndex(model, p) && !walked[size_t(p)]; p = model.subToys[unsigned(p)].fatherIdx) {
        if (p == part)
            return true;
        walked[size_t(p)] = true;
    }
    return false;
}

Counts LeafCounts(const gomb::XToyModel& model, const std::vector<ModelTreeItem>& items, int from)
{
    std::vector<bool> hasChild(items.size(), false);
    for (const ModelTreeItem& it : items)
        if (it.parent >= 0 && size_t(it.parent) < items.size())
            hasChild[size_t(it.parent)] = true;
    Counts c;
    for (size_t i = 0; i < items.size(); ++i) {
        if (hasChild[i] || !IsPartIndex(model, items[i].part))
            continue;
        // An item counts as under itself, so starting at a leaf gives that leaf's own numbers.
        if (from >= 0 && !UnderItem(items, int(i), from))
            continue;
        const gomb::TMesh& mesh = model.subToys[unsigned(items[i].part)].mesh3D;
        c.vertices += mesh.GetVNum();
        c.faces += mesh.GetFNum();
    }
    return c;
}

namespace {

// The child's vertex nearest the middle of its parent's vertices: where the child
// meets its parent, for a part that sits on another's surface. The joint drags a
// child by this point over its parent, and draws it there.
gomb::Pnt3 AttachmentPoint(const gomb::TMesh& child, const gomb::TMesh& parent, const gomb::Pnt3& fallback)
{
    if (child.GetVNum() == 0 || parent.GetVNum() == 0)
        return fallback;
    gomb::Pnt3 middle(0, 0, 0);
    for (int i = 0; i < parent.GetVNum(); ++i)
        middle += parent.GetV(i).Pos();
    middle = middle * (1.0 / parent.GetVNum());
    int best = 0;
    // Negative until the first vertex is taken; on equal distances the lower index stays.
    double bestSq = -1;
    for (int i = 0; i < child.GetVNum(); ++i) {
        const gomb::Pnt3 d = child.GetV(i).Pos() - middle;
        const double sq = d.x * d.x + d.y * d.y + d.z * d.z;
        if (bestSq < 0 || sq < bestSq) {
            bestSq = sq;
            best = i;
        }
    }
    return child.GetV(best).Pos();
}

} // namespace

bool Reparent(gomb::XToyModel& model, int part, int parent)
{
    if (!IsPartIndex(model, part) || (parent != -1 && !IsPartIndex(model, parent)))
        return false;
    if (parent != -1 && IsSelfOrDescendant(model, part, parent))
        return false;
    gomb::XSubToy& p = model.subToys[unsigned(part)];
    bool listed = false;
    bool listedElsewhere = false;
    for (int i = 0; i < model.size(); ++i) {
        const gomb::cvector<int>& sons = model.subToys[unsigned(i)].sonIdx;
        for (unsigned k = 0; k < sons.size(); ++k)
            if (sons[k] == part)
                (i == parent ? listed : listedElsewhere) = true;
    }
    // At the root no children list may name the part; under a parent, that parent's list alone
    // must. If fatherIdx is right but the lists are not, the call goes on and mends them.
    const bool inPlace = parent == -1 ? !listedElsewhere : (listed && !listedElsewhere);
    if (p.fatherIdx == parent && inPlace)
        return false;
    // A part has one parent: it leaves every children list but the new parent's.
    for (int i = 0; i < model.size(); ++i) {
        if (i == parent)
            continue;
        gomb::cvector<int>& sons = model.subToys[unsigned(i)].sonIdx;
        for (unsigned k = 0; k < sons.size();) {
            // After an erase the next entry slides into k, so k stays; repeated entries go as
            // well.
            if (sons[k] == part)
                sons.erase(sons.begin() + k);
            else
                ++k;
        }
    }
    p.fatherIdx = parent;
    if (parent != -1) {
        if (!listed)
            model.subToys[unsigned(parent)].sonIdx.push_back(part);
        // The old pivot stays if either mesh has no vertices; a part moved to the root keeps its
        // pivot too.
        p.pivot = AttachmentPoint(p.mesh3D, model.subToys[unsigned(parent)].mesh3D, p.pivot);
    }
    return true;
}

} // namespace treerules
