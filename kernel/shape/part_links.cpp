// The part links made a consistent forest (see part_links.h).
#include "kernel/shape/part_links.h"

#include "kernel/shape/xsubtoy.h"

namespace gomb {

bool RepairPartLinks(cvector<XSubToy>& parts)
{
    const int n = int(parts.size());
    bool changed = false;
    auto valid = [n](int i) { return i >= 0 && i < n; };

    // Indices outside the array, self links and repeated children. seenBy[c] == i
    // marks c as already listed by part i.
    cvector<int> seenBy(unsigned(n), -1);
    for (int i = 0; i < n; ++i) {
        XSubToy& p = parts[i];
        if (p.fatherIdx != -1 && (!valid(p.fatherIdx) || p.fatherIdx == i)) {
            p.fatherIdx = -1;
            changed = true;
        }
        cvector<int> kept;
        for (int c : p.sonIdx)
            if (valid(c) && c != i && seenBy[c] != i) {
                seenBy[c] = i;
                kept.push_back(c);
            }
        if (kept.size() != p.sonIdx.size()) {
            p.sonIdx = kept;
            changed = true;
        }
    }
    // A listed child without a parent of its own is adopted by the first part that
    // lists it.
    for (int i = 0; i < n; ++i)
        for (int c : parts[i].sonIdx)
            if (parts[c].fatherIdx == -1) {
                parts[c].fatherIdx = i;
                changed = true;
            }
    // Cycles of parent links: walk up from each part; a walk that comes back to a
    // part of its own path has found a cycle, and the last part walked loses its
    // parent.
    cvector<int> state(unsigned(n), 0); // 0 unseen, 1 on the current path, 2 done
    for (int i = 0; i < n; ++i) {
        int at = i;
        int prev = -1;
        while (at != -1 && state[at] == 0) {
            state[at] = 1;
            prev = at;
            at = parts[at].fatherIdx;
        }
        if (at != -1 && state[at] == 1) {
            parts[prev].fatherIdx = -1;
            changed = true;
        }
        for (at = i; at != -1 && state[at] == 1; at = parts[at].fatherIdx)
            state[at] = 2;
    }
    // Child lists follow the parent links: entries whose parent is another part go,
    // parts missing from their parent's list are appended in index order.
    cvector<bool> listed(unsigned(n), false);
    cvector<cvector<int>> lists{unsigned(n)};
    for (int i = 0; i < n; ++i)
        for (int c : parts[i].sonIdx)
            if (parts[c].fatherIdx == i) {
                lists[i].push_back(c);
                listed[c] = true;
            }
    for (int c = 0; c < n; ++c)
        if (parts[c].fatherIdx != -1 && !listed[c])
            lists[parts[c].fatherIdx].push_back(c);
    for (int i = 0; i < n; ++i) {
        XSubToy& p = parts[i];
        bool same = lists[i].size() == p.sonIdx.size();
        for (int k = 0; same && k < int(p.sonIdx.size()); ++k)
            same = lists[i][k] == p.sonIdx[k];
        if (!same) {
            p.sonIdx = lists[i];
            changed = true;
        }
    }
    return changed;
}

} // namespace gomb
