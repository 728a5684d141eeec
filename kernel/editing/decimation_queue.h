#pragma once
// The decimation's queue of collapse candidates (decimation.cpp): the edges
// by length, shortest first, each edge at most once, in the decimation's
// scratch arena. Only the decimation's own files include it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "foundation/scratch_arena.h"

namespace gomb {
namespace editing {
namespace decimwork {

// A collapse candidate: an edge with the length it had when queued, and the
// number of times the edge had been queued then. Only the latest entry of an
// edge counts.
struct Entry {
    double len;
    int edge;
    unsigned version;
};

// A heap with four children a node, so that a step down reads one run of four
// entries, laid out so that each run of four siblings fills one 64-byte cache
// line. The top is the shortest, then the lowest index.
class EntryHeap {
public:
    EntryHeap(size_t room, ScratchArena& arena)
        : m_items(arena)
    {
        m_items.reserve(room + 4);
        // Node i sits at m_root + i; its children 4i + 1 .. 4i + 4 then start
        // at m_root + 1 + 4i, a multiple of four entries from the line start.
        const auto address = reinterpret_cast<uintptr_t>(m_items.data()) / sizeof(Entry);
        m_root = (4 - (address + 1) % 4) % 4;
        m_items.resize(m_root);
    }
    bool Empty() const { return m_items.size() == m_root; }
    const Entry& Top() const { return m_items[m_root]; }
    // Appends without ordering; Order() then makes the heap.
    void Add(const Entry& x) { m_items.push_back(x); }
    void Order()
    {
        for (size_t i = Count() / 4 + 1; i-- > 0;)
            SiftDown(i, At(i));
    }
    void Push(const Entry& x)
    {
        const size_t i = Count();
        m_items.push_back(x);
        Rise(i, x);
    }
    // The top goes; the last entry, which mostly belongs near the bottom,
    // takes its place: the hole moves down to a leaf along the smaller
    // children, then the last entry rises from there. That compares less than
    // sifting it down from the top, and no comparison of the way down decides
    // where the way ends.
    Entry Pop()
    {
        const Entry top = At(0);
        const Entry last = m_items.back();
        m_items.pop_back();
        const size_t n = Count();
        if (n == 0)
            return top;
        size_t i = 0;
        for (size_t first = 1; first < n; first = 4 * i + 1) {
            i = Smallest(first, n);
            At((i - 1) / 4) = At(i);
        }
        Rise(i, last);
        return top;
    }

private:
    // Without branches: the outcome of each comparison is as good as random.
    static bool Before(const Entry& a, const Entry& b)
    {
        return (a.len < b.len) | ((a.len == b.len) & (a.edge < b.edge));
    }
    static size_t Pick(size_t a, size_t b, bool takeB) { return a + ((b - a) & (size_t(0) - takeB)); }
    size_t Count() const { return m_items.size() - m_root; }
    Entry& At(size_t i) { return m_items[m_root + i]; }
    // The smallest of the children first .. first + 3 that are below n.
    size_t Smallest(size_t first, size_t n)
    {
        if (first + 4 <= n) {
            const size_t a = Pick(first, first + 1, Before(At(first + 1), At(first)));
            const size_t b = Pick(first + 2, first + 3, Before(At(first + 3), At(first + 2)));
            return Pick(a, b, Before(At(b), At(a)));
        }
        size_t best = first;
        for (size_t c = first + 1; c < n; ++c)
            best = Pick(best, c, Before(At(c), At(best)));
        return best;
    }
    // Puts x at the hole i or above it.
    void Rise(size_t i, const Entry& x)
    {
        while (i > 0) {
            const size_t parent = (i - 1) / 4;
            if (!Before(x, At(parent)))
                break;
            At(i) = At(parent);
            i = parent;
        }
        At(i) = x;
    }
    // Puts x at the hole i or below it.
    void SiftDown(size_t i, Entry x)
    {
        const size_t n = Count();
        for (size_t first = 4 * i + 1; first < n; first = 4 * i + 1) {
            const size_t best = Smallest(first, n);
            if (!Before(At(best), x))
                break;
            At(i) = At(best);
            i = best;
        }
        At(i) = x;
    }

    ScratchVector<Entry> m_items;
    size_t m_root = 0;
};

// The queue of candidates, each edge at most once. Queuing an edge again
// replaces its entry, and an edge can be withdrawn; the entries so replaced
// stay where they are until they come to the top and are dropped there, told
// apart by their version alone, without a look at the edge.
//
// Only the entries up to a bound on the length are kept in the heap; longer
// ones, most of which the decimation never reaches, wait unordered and are
// taken into the heap a slice at a time when it runs empty. The heap stays
// small enough to stay in the cache, and the top is still the shortest entry
// of all, then the lowest index: every entry in the heap is at most the bound
// and every waiting one longer.
class CandidateQueue {
public:
    CandidateQueue(size_t edges, ScratchArena& arena)
        : m_heap(edges, arena)
        , m_waiting(arena)
        , m_sample(arena)
        , m_version(edges, 0, arena)
    {
        // Room for the entries a typical decimation queues, about three an
        // edge, so that the replaced ones seldom have to be dropped early.
        m_waiting.reserve(WaitingRoom(edges));
        m_sample.reserve(SampleRoom(edges));
    }
    // The bytes a queue of edges reserves: its heap, waiting entries, sample
    // and counts.
    static size_t ReservedBytes(size_t edges)
    {
        return (edges + 4 + WaitingRoom(edges)) * sizeof(Entry) + SampleRoom(edges) * sizeof(double) +
               edges * sizeof(unsigned);
    }
    void Push(double len, int edge)
    {
        const Entry x{len, edge, ++m_version[edge]};
        if (x.len <= m_bound) {
            m_heap.Push(x);
            return;
        }
        // At most one waiting entry per edge is current, so dropping the
        // replaced ones from a full list frees most of its room.
        if (m_waiting.size() == m_waiting.capacity())
            DropReplaced();
        m_waiting.push_back(x);
    }
    void Withdraw(int edge) { ++m_version[edge]; }
    // The queued edge of the shortest length, then the lowest index, taken out
    // of the queue; -1 when none is left.
    int Pop()
    {
        for (;;) {
            if (m_heap.Empty() && (!Refill() || m_heap.Empty()))
                return -1;
            const Entry top = m_heap.Pop();
            if (Current(top))
                return top.edge;
        }
    }
    // The edge Pop would most likely give next, or -1: the heap's top once
    // the replaced entries above it are dropped (they would be at the next
    // Pop). Dropping them leaves the order unchanged.
    int Peek()
    {
        while (!m_heap.Empty()) {
            const Entry& top = m_heap.Top();
            if (Current(top))
                return top.edge;
            m_heap.Pop();
        }
        return -1;
    }

private:
    static constexpr size_t kSlice = 4096;
    static constexpr size_t kSampleStep = 16;

    static size_t WaitingRoom(size_t edges) { return 4 * edges + kSlice; }
    static size_t SampleRoom(size_t edges) { return WaitingRoom(edges) / kSampleStep + kSlice; }

    bool Current(const Entry& x) const { return x.version == m_version[x.edge]; }
    // Keeps the current waiting entries. Every entry is written and only the
    // count depends on it: about half are replaced, as good as at random, and a
    // branch on each would mostly be guessed wrong.
    void DropReplaced()
    {
        size_t kept = 0;
        for (const Entry& x : m_waiting) {
            m_waiting[kept] = x;
            kept += Current(x);
        }
        m_waiting.resize(kept);
    }

    // Drops the replaced waiting entries, raises the bound to about the length
    // of the eighth-shortest of the rest and moves every waiting entry up to it
    // into the heap. False when nothing was waiting. The bound is read from
    // every sixteenth entry: it only decides how much the heap takes in, never
    // what comes out first. A length that is not a number (a coordinate that
    // is not one) is below no bound, so such entries never reach the heap.
    bool Refill()
    {
        DropReplaced();
        if (m_waiting.empty())
            return false;
        const size_t n = std::max(kSlice, m_waiting.size() / 8);
        m_sample.clear();
        const size_t step = n >= m_waiting.size() ? 1 : kSampleStep;
        for (size_t i = 0; i < m_waiting.size(); i += step)
            if (!std::isnan(m_waiting[i].len))
                m_sample.push_back(m_waiting[i].len);
        if (m_sample.empty()) {
            m_bound = -std::numeric_limits<double>::infinity();
        } else if (step == 1) {
            m_bound = *std::max_element(m_sample.begin(), m_sample.end());
        } else {
            const auto nth = m_sample.begin() + static_cast<ptrdiff_t>(std::min(n / kSampleStep, m_sample.size() - 1));
            std::nth_element(m_sample.begin(), nth, m_sample.end());
            m_bound = *nth;
        }
        size_t kept = 0;
        for (const Entry& x : m_waiting)
            if (x.len <= m_bound)
                m_heap.Add(x);
            else
                m_waiting[kept++] = x;
        m_waiting.resize(kept);
        m_heap.Order();
        return true;
    }

    EntryHeap m_heap;
    ScratchVector<Entry> m_waiting;
    ScratchVector<double> m_sample;
    // How often each edge has been queued or withdrawn.
    ScratchVector<unsigned> m_version;
    double m_bound = -1.0;
};

} // namespace decimwork
} // namespace editing
} // namespace gomb
