#pragma once
// The decimation's index of its live faces by place (decimation_crossing.h):
// the faces whose boxes may meet a box, kept up to date as collapses and
// flips move, remove and renumber faces. Only the decimation's own files
// include it.
//
// Each face sits in one cell, the one its box's lowest corner falls in. The
// cells are cubes of one size, larger than most faces across, so a face of
// at most 0.9 cell across meets a box only from a cell within one step below
// the cells the box spans (0.9: a rounding of the quotients cannot move a
// face across two cells). A face larger than that goes into a list that
// every query looks through; when that list grows long, or the cells used
// fill the table, the index is built again with cells that fit the faces as
// they are by then (faces grow as a decimation goes on).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/scratch_arena.h"
#include "kernel/editing/decimation_work.h"
#include "kernel/editing/face_box_grid.h"

namespace gomb {
namespace editing {
namespace decimwork {

class FaceGrid {
public:
    explicit FaceGrid(ScratchArena& arena)
        : m_faces(arena)
        , m_table(arena)
        , m_dense(arena)
        , m_across(arena)
    {
    }

    // Every live face of w, in cells twice the mean face across, or larger
    // where more than one face in 128 would not fit them.
    void Build(const Work& w)
    {
        m_faces.assign(static_cast<size_t>(w.nf), Binned());
        m_across.clear();
        double sum = 0;
        for (int f = 0; f < w.nf; ++f) {
            if (w.faces[f].removed)
                continue;
            Binned& b = m_faces[f];
            Box(w, f, b.lo, b.hi);
            const double across = std::max({b.hi.x - b.lo.x, b.hi.y - b.lo.y, b.hi.z - b.lo.z});
            if (std::isfinite(across)) {
                sum += across;
                m_across.push_back(across);
            }
        }
        m_cell = 0;
        if (!m_across.empty()) {
            const auto fit = m_across.begin() + static_cast<std::ptrdiff_t>(m_across.size() - 1 - m_across.size() / 128);
            std::nth_element(m_across.begin(), fit, m_across.end());
            m_cell = std::max(2 * sum / static_cast<double>(m_across.size()), *fit / 0.8);
        }
        if (!(m_cell > 0) || !std::isfinite(m_cell))
            m_cell = 1;
        size_t room = 64;
        while (room < 4 * static_cast<size_t>(w.nf))
            room *= 2;
        m_table.clear();
        PlanDense(w);
        if (m_dense.empty())
            m_table.assign(room, Slot());
        m_used = 0;
        m_large = -1;
        m_largeCount = 0;
        m_live = 0;
        for (int f = 0; f < w.nf; ++f)
            if (!w.faces[f].removed)
                Insert(f);
        // Built again once the large faces or the cells used grow by as
        // many again as a build leaves room for.
        m_largeLimit = m_largeCount + 64 + m_live / 64;
    }

    // Face f's corners moved or changed: it goes where it lies now.
    void Update(const Work& w, int f)
    {
        if (!Valid(f))
            return;
        Unlink(f);
        Binned& b = m_faces[f];
        Box(w, f, b.lo, b.hi);
        Insert(f);
        if (m_largeCount > m_largeLimit || (m_dense.empty() && 2 * m_used > m_table.size()))
            Build(w);
    }

    void Remove(int f)
    {
        if (Valid(f))
            Unlink(f);
    }

    // Calls each(f, flo, fhi) for every binned face f whose box [flo, fhi]
    // meets [lo, hi] (touching counts), each once; stops at the first call that returns true and
    // returns true then.
    template <typename Each>
    bool AnyNear(const Pnt3& lo, const Pnt3& hi, Each each) const
    {
        for (int f = m_large; f >= 0; f = m_faces[f].next)
            if (Meets(m_faces[f], lo, hi) && each(f, m_faces[f].lo, m_faces[f].hi))
                return true;
        if (!(Finite(lo) && Finite(hi))) {
            // A box without a place: every face is looked at.
            for (int f = 0; f < static_cast<int>(m_faces.size()); ++f)
                if (m_faces[f].where >= 0 && Meets(m_faces[f], lo, hi) && each(f, m_faces[f].lo, m_faces[f].hi))
                    return true;
            return false;
        }
        std::int64_t a[3], z[3];
        double cells = 1;
        for (int i = 0; i < 3; ++i) {
            a[i] = GridCell(lo[i], m_cell) - 1;
            z[i] = GridCell(hi[i], m_cell);
            cells *= static_cast<double>(z[i] - a[i] + 1);
        }
        if (cells > 4.0 * m_live + 64) {
            // A box across most of the part: the faces are looked through.
            for (int f = 0; f < static_cast<int>(m_faces.size()); ++f)
                if (m_faces[f].where >= 0 && Meets(m_faces[f], lo, hi) && each(f, m_faces[f].lo, m_faces[f].hi))
                    return true;
            return false;
        }
        if (!m_dense.empty()) {
            // The cells outside the table's range were binned at its edge.
            for (int i = 0; i < 3; ++i) {
                a[i] = Clamped(a[i], i);
                z[i] = Clamped(z[i], i);
            }
            for (std::int64_t i = a[0]; i <= z[0]; ++i)
                for (std::int64_t j = a[1]; j <= z[1]; ++j)
                    for (std::int64_t k = a[2]; k <= z[2]; ++k)
                        for (int f = m_dense[DenseIndex(i, j, k)]; f >= 0; f = m_faces[f].next)
                            if (Meets(m_faces[f], lo, hi) && each(f, m_faces[f].lo, m_faces[f].hi))
                                return true;
            return false;
        }
        for (std::int64_t i = a[0]; i <= z[0]; ++i)
            for (std::int64_t j = a[1]; j <= z[1]; ++j)
                for (std::int64_t k = a[2]; k <= z[2]; ++k) {
                    const Slot* slot = Find(GridCellKey(i, j, k));
                    if (!slot)
                        continue;
                    for (int f = slot->head; f >= 0; f = m_faces[f].next)
                        if (Meets(m_faces[f], lo, hi) && each(f, m_faces[f].lo, m_faces[f].hi))
                            return true;
                }
        return false;
    }

private:
    // A face's box and its place in a list: the slot of its cell's list,
    // kInLarge, or kNowhere while it is not binned.
    struct Binned {
        Pnt3 lo, hi;
        int next = -1, prev = -1;
        int where = kNowhere;
    };
    // A cell's list; key is kEmpty in a slot never used.
    struct Slot {
        std::uint64_t key = kEmpty;
        int head = -1;
    };
    static constexpr int kNowhere = -2, kInLarge = -1;
    static constexpr std::uint64_t kEmpty = ~std::uint64_t(0);

    bool Valid(int f) const { return f >= 0 && f < static_cast<int>(m_faces.size()); }
    static bool Finite(const Pnt3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
    static bool Meets(const Binned& b, const Pnt3& lo, const Pnt3& hi)
    {
        return b.lo.x <= hi.x && lo.x <= b.hi.x && b.lo.y <= hi.y && lo.y <= b.hi.y && b.lo.z <= hi.z &&
               lo.z <= b.hi.z;
    }
    static void Box(const Work& w, int f, Pnt3& lo, Pnt3& hi)
    {
        const Face& face = w.faces[f];
        lo = hi = w.At(face.v[0]);
        for (int a = 1; a < 3; ++a) {
            const Pnt3 p = w.At(face.v[a]);
            lo = Pnt3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Pnt3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
    }

    // Where the cells the faces' lowest corners fall in are not many more
    // than the faces, a table of one list a cell over their range, read by
    // arithmetic where the hashed lists cost a search a cell; else nothing.
    void PlanDense(const Work& w)
    {
        m_dense.clear();
        bool any = false;
        for (int f = 0; f < w.nf; ++f) {
            const Binned& b = m_faces[f];
            if (w.faces[f].removed || !(Finite(b.lo) && Finite(b.hi)))
                continue;
            for (int i = 0; i < 3; ++i) {
                const std::int64_t c = GridCell(b.lo[i], m_cell);
                m_origin[i] = any ? std::min(m_origin[i], c) : c;
                m_dims[i] = any ? std::max(m_dims[i], c) : c;
            }
            any = true;
        }
        if (!any)
            return;
        double cells = 1;
        for (int i = 0; i < 3; ++i) {
            m_dims[i] = m_dims[i] - m_origin[i] + 1;
            cells *= static_cast<double>(m_dims[i]);
        }
        if (cells <= 8.0 * w.nf + 4096)
            m_dense.assign(static_cast<size_t>(cells), -1);
    }
    std::int64_t Clamped(std::int64_t c, int axis) const
    {
        return std::min(std::max(c - m_origin[axis], std::int64_t(0)), m_dims[axis] - 1);
    }
    size_t DenseIndex(std::int64_t i, std::int64_t j, std::int64_t k) const
    {
        return static_cast<size_t>((i * m_dims[1] + j) * m_dims[2] + k);
    }
    int& Head(int where) { return m_dense.empty() ? m_table[static_cast<size_t>(where)].head : m_dense[static_cast<size_t>(where)]; }

    size_t Home(std::uint64_t key) const
    {
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & (m_table.size() - 1);
    }
    const Slot* Find(std::uint64_t key) const
    {
        for (size_t s = Home(key);; s = (s + 1) & (m_table.size() - 1)) {
            const Slot& slot = m_table[s];
            if (slot.key == key)
                return &slot;
            if (slot.key == kEmpty)
                return nullptr;
        }
    }
    // The slot of key's list, taken when there is none.
    int Take(std::uint64_t key)
    {
        for (size_t s = Home(key);; s = (s + 1) & (m_table.size() - 1)) {
            Slot& slot = m_table[s];
            if (slot.key == key)
                return static_cast<int>(s);
            if (slot.key == kEmpty) {
                slot.key = key;
                ++m_used;
                return static_cast<int>(s);
            }
        }
    }

    void Insert(int f)
    {
        Binned& b = m_faces[f];
        const double limit = 0.9 * m_cell;
        const bool large = !(Finite(b.lo) && Finite(b.hi)) || b.hi.x - b.lo.x > limit || b.hi.y - b.lo.y > limit ||
                           b.hi.z - b.lo.z > limit;
        int* head = &m_large;
        if (large) {
            b.where = kInLarge;
            ++m_largeCount;
        } else {
            const std::int64_t i = GridCell(b.lo.x, m_cell), j = GridCell(b.lo.y, m_cell), k = GridCell(b.lo.z, m_cell);
            b.where = m_dense.empty() ? Take(GridCellKey(i, j, k))
                                      : static_cast<int>(DenseIndex(Clamped(i, 0), Clamped(j, 1), Clamped(k, 2)));
            head = &Head(b.where);
        }
        b.prev = -1;
        b.next = *head;
        if (*head >= 0)
            m_faces[*head].prev = f;
        *head = f;
        ++m_live;
    }

    void Unlink(int f)
    {
        Binned& b = m_faces[f];
        if (b.where == kNowhere)
            return;
        if (b.prev >= 0)
            m_faces[b.prev].next = b.next;
        else if (b.where == kInLarge)
            m_large = b.next;
        else
            Head(b.where) = b.next;
        if (b.next >= 0)
            m_faces[b.next].prev = b.prev;
        if (b.where == kInLarge)
            --m_largeCount;
        b.where = kNowhere;
        b.next = b.prev = -1;
        --m_live;
    }

    double m_cell = 1;
    ScratchVector<Binned> m_faces;
    ScratchVector<Slot> m_table;
    // The table of lists by cell, when there is one (PlanDense): the cell of
    // its first list along each axis and the cells along each.
    ScratchVector<int> m_dense;
    std::int64_t m_origin[3] = {0, 0, 0}, m_dims[3] = {1, 1, 1};
    size_t m_used = 0;
    int m_large = -1;
    int m_largeCount = 0, m_largeLimit = 0;
    int m_live = 0;
    // Scratch of a build: the faces across.
    ScratchVector<double> m_across;
};

} // namespace decimwork
} // namespace editing
} // namespace gomb
