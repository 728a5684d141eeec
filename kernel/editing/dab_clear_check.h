#pragma once
// The check of PassesKeepingClear kept across the dabs of a brush's drag over
// one part.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/points.h"

namespace gomb {
class TMeshBase;

namespace editing {

// A dab flags a few vertices of a part and moves them; it leaves the corners of
// every face and the edge table as they are. What follows from those (which
// edges close the surface, the faces around each vertex) is worked out at the
// first dab; the faces are binned where they are and each face's term of the
// enclosed volume kept, and a dab re-bins and re-sums only the faces it moved.
// Each answer is the one of the whole passes over the part (MovedFacesClear,
// EnclosedVolume), which answer instead when a volume is too near zero for the
// kept sum to tell its sign, or the faces cannot be binned.
//
// Valid while nothing but the dabs given to it moves the part: a new drag, or
// another part, starts with Reset (a part of another size is noticed).
class DabClearCheck {
public:
    void Reset() { m_mesh = nullptr; }

    // At the start of a dab that moves the vertices flagged in `moved` (one
    // flag per vertex): whether the part is closed with a positive volume.
    bool Begin(const TMeshBase& m, const std::vector<char>& moved);
    // During the dab: MovedFacesClear(m, moved) and, when Begin answered true,
    // a positive enclosed volume.
    bool Clear(const TMeshBase& m) const;
    // At the end of the dab, where the flagged vertices were left.
    void End(const TMeshBase& m);

    // How many volume signs the kept sum could not tell (for tests).
    int WholeVolumePasses() const { return m_wholeVolume; }

private:
    void Build(const TMeshBase& m);
    bool PositiveVolume(const TMeshBase& m, double sum, double error, double abs) const;
    bool FacesClear(const TMeshBase& m) const;
    bool Bin(const TMeshBase& m, int f);
    void Unbin(int f);
    std::int64_t Cell(double x) const;

    const TMeshBase* m_mesh = nullptr;
    int m_nv = 0, m_nf = 0, m_ne = 0;
    bool m_valid = false;  // false (a corner out of the mesh): the whole passes answer
    bool m_binned = false; // false: the whole pass answers for the faces
    bool m_closed = false; // every edge between two faces
    std::vector<int> m_vfStart, m_vf; // the faces around each vertex
    double m_cell = 1.0;
    std::unordered_map<std::uint64_t, std::vector<int>> m_bins;
    std::vector<std::int64_t> m_range; // six a face: its first and last cells
    std::vector<std::pair<Pnt3, Pnt3>> m_box; // each face's box, as binned
    std::vector<double> m_term;        // each face's volume term
    double m_sum = 0.0, m_sumError = 0.0, m_abs = 0.0, m_absError = 0.0;
    // The dab in hand.
    const std::vector<char>* m_moved = nullptr;
    std::vector<int> m_movedFaces; // ascending
    std::vector<char> m_isMoved;
    mutable std::vector<int> m_stamp;
    mutable int m_stampNow = 0;
    mutable int m_wholeVolume = 0;
    bool m_volumeToo = false;
};

} // namespace editing
} // namespace gomb
