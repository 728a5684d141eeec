#pragma once
// Where each face of a mesh lies on the view's screen, kept while the view and
// the mesh stand still: a pick then looks only at the faces near its point.
// A brush stroke picks the part and the face under the pointer at every move,
// and finding the few faces in a pick region by testing every vertex of every
// part near it took most of a move over many fine parts.
//
// The index only narrows: a pick still applies its own test to the faces it
// returns, so it sends the very faces, in the very order, it sent without one.
// A part pick may also leave out faces that cannot be its nearest: the selection
// pass reports a part's least depth, and a face whose nearest corner lies
// farther than a face wholly inside the region cannot give it (see
// NearestCandidates).
//
// A mesh is indexed the second time it is picked in one view, or the first when
// the caller knows nothing moves (a single press costs no more than before); an
// index is dropped when its mesh or the view changed. Meshes are known by their identity and change stamp, so a mesh put in
// another's place is never taken for it.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "kernel/mesh/change_counted.h"
#include "viewlib/pick_rules.h"

namespace gomb {
class TMeshBase;
}

class FaceScreenIndex {
public:
    using PickPass = panorel::PickPass;

    // Which faces a pass cannot fail to hit when they lie wholly inside its
    // region: both sides, only those turning counter-clockwise on screen (the
    // back ones culled), only clockwise, or none.
    enum class Facing { Both, CounterClockwise, Clockwise, None };

    // The faces of mesh that may reach the pass's region, in increasing order
    // (a superset of those with a corner inside the region's side planes);
    // false when the mesh has no index for this view (it is noted, and indexed
    // if picked again in the same view).
    bool Candidates(const gomb::TMeshBase& mesh, const PickPass& pass, std::vector<int>& faces);
    // As Candidates, less faces whose nearest corner lies farther than the
    // nearest corner of a visible face, turned as `facing` allows, wholly inside
    // the region (with a margin far above the GL's rounding): such a face can
    // neither be nor change the part's least depth in the pass. makeNow: the
    // caller knows the view and meshes stand still (a stroke's moves), and the
    // mesh is indexed at its first pick.
    bool NearestCandidates(const gomb::TMeshBase& mesh, const PickPass& pass, Facing facing, bool makeNow,
        std::vector<int>& faces);

    // Off: every call answers false (tests compare picks with and without).
    void SetEnabled(bool on) { m_enabled = on; }
    // Indexes made since the index was made (tests).
    int Built() const { return m_built; }
    void Clear() { m_entries.clear(); }

private:
    struct Entry {
        gomb::MeshStamp stamp;
        double viewClip[16] = {};
        int viewport[4] = {0, 0, 0, 0};
        bool built = false;
        uint64_t lastUse = 0;
        // The grid: cells of `cell` pixels from (ox, oy), nx by ny; cell c holds
        // cellFaces[start[c] .. start[c + 1]) by increasing nearest depth.
        double ox = 0, oy = 0, cell = 1;
        int nx = 0, ny = 0;
        std::vector<int> start, cellFaces;
        // Per face: its window box, nearest depth (window z) and signed area
        // (counter-clockwise positive). Faces the grid cannot place (a corner
        // behind the eye, not finite, or not in the mesh) are in `always`.
        std::vector<float> x0, x1, y0, y1, zNear, area;
        std::vector<int> always;
    };

    // The entry of mesh when it is indexed for the pass's view; null otherwise.
    Entry* Find(const gomb::TMeshBase& mesh, const PickPass& pass, bool makeNow);
    void Build(Entry& e, const gomb::TMeshBase& mesh);
    // Whether face f lies wholly inside the pass's region with a margin.
    static bool WhollyInside(const gomb::TMeshBase& mesh, const PickPass& pass, int f);

    std::unordered_map<uint64_t, Entry> m_entries; // by mesh identity
    uint64_t m_uses = 0;
    int m_built = 0;
    bool m_enabled = true;
    std::vector<uint32_t> m_order, m_sorted; // faces while an index is made
    std::vector<unsigned> m_seen; // per face: the query that took it last
    unsigned m_query = 0;
};
