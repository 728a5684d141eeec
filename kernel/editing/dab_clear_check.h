#pragma once
// The check of PassesKeepingClear kept across the dabs of a brush's drag over
// one part.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/points.h"
#include "kernel/editing/face_box_grid.h"

namespace gomb {
class TMeshBase;

namespace editing {

// A dab flags a few vertices of a part and moves them; it leaves the corners of
// every face as they are. The faces around each vertex are worked out at the
// first dab and every face binned where it is; a dab then checks the faces it
// moves against the faces binned near them, and re-bins those it moved. Each
// answer is the one of the whole pass over the part (MovedFacesClear), which
// answers instead when the faces cannot be binned.
//
// Valid while nothing but the dabs given to it moves the part: a new drag, or
// another part, starts with Reset (a part of another size is noticed).
class DabClearCheck {
public:
    void Reset() { m_mesh = nullptr; }

    // At the start of a dab that moves the vertices flagged in `moved` (one
    // flag per vertex, kept by the caller until End).
    void Begin(const TMeshBase& m, const std::vector<char>& moved);
    // During the dab: MovedFacesClear(m, moved).
    bool Clear(const TMeshBase& m) const;
    // At the end of the dab, where the flagged vertices were left.
    void End(const TMeshBase& m);

private:
    void Build(const TMeshBase& m);
    bool FacesClear(const TMeshBase& m) const;
    bool Bin(const TMeshBase& m, int f);
    void Unbin(int f);
    std::int64_t Cell(double x) const { return GridCell(x, m_cell); }

    const TMeshBase* m_mesh = nullptr;
    int m_nv = 0, m_nf = 0;
    bool m_valid = false;  // false (a corner out of the mesh): the whole pass answers
    bool m_binned = false; // false: the whole pass answers for the faces
    std::vector<int> m_vfStart, m_vf; // the faces around each vertex
    double m_cell = 1.0;
    std::unordered_map<std::uint64_t, std::vector<int>> m_bins;
    std::vector<std::int64_t> m_range; // six a face: its first and last cells
    std::vector<std::pair<Pnt3, Pnt3>> m_box; // each face's box, as binned
    // The dab in hand.
    const std::vector<char>* m_moved = nullptr;
    std::vector<int> m_movedFaces; // ascending
    std::vector<char> m_isMoved;
    mutable std::vector<int> m_stamp;
    mutable int m_stampNow = 0;
};

} // namespace editing
} // namespace gomb
