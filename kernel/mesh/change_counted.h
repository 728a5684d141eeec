#pragma once
// What lets a mesh's viewers know, without reading it, that it may have changed:
// the mesh's arrays count every access that could write them, and each mesh
// object carries an identity of its own. Nothing that writes need announce it:
// a write is only reached through a counting access, so no write can be missed.
// Reads through a non-const mesh count as well (a viewer then looks again, and
// finds nothing changed); a reference to an element kept from one event to a
// later one and written then is the one write that is not seen.
#include <atomic>
#include <cstdint>

#include "foundation/cvector.h"

namespace gomb {

// An identity no other object had: a new one for every object made, copied or
// assigned to, so that an object taking another's place is never taken for it.
class MeshIdentity {
public:
    MeshIdentity() : m_id(Next()) {}
    MeshIdentity(const MeshIdentity&) : m_id(Next()) {}
    MeshIdentity& operator=(const MeshIdentity&)
    {
        m_id = Next();
        return *this;
    }
    uint64_t Id() const { return m_id; }

private:
    static uint64_t Next()
    {
        static std::atomic<uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }
    uint64_t m_id;
};

// A cvector whose non-const accesses are counted (see above).
template <typename T>
class ChangeCountedArray {
public:
    ChangeCountedArray() = default;
    ChangeCountedArray(const ChangeCountedArray& o) : m_items(o.m_items) {}
    ChangeCountedArray& operator=(const ChangeCountedArray& o)
    {
        ++m_changes;
        m_items = o.m_items;
        return *this;
    }
    // A move hands the array over; both sides count it, as the source is emptied.
    ChangeCountedArray(ChangeCountedArray&& o) noexcept : m_items(std::move(o.m_items)) { ++o.m_changes; }
    ChangeCountedArray& operator=(ChangeCountedArray&& o) noexcept
    {
        ++m_changes;
        ++o.m_changes;
        m_items = std::move(o.m_items);
        return *this;
    }

    const T& operator[](int i) const { return m_items[i]; }
    T& operator[](int i) { return Edit()[i]; }
    unsigned size() const { return m_items.size(); }
    void push_back(const T& v) { Edit().push_back(v); }
    void resize(unsigned n) { Edit().resize(n); }
    template <typename Set>
    void AssignEach(unsigned n, Set set) { Edit().AssignEach(n, set); }
    void reserve(unsigned n) { m_items.reserve(n); }
    void clear() { Edit().clear(); }
    T* begin() { return Edit().begin(); }
    const T* begin() const { return m_items.begin(); }
    const T* end() const { return m_items.end(); }
    T* erase(T* pos) { return Edit().erase(pos); }

    // The number of counted accesses since the array was made.
    uint64_t Changes() const { return m_changes; }

private:
    cvector<T>& Edit()
    {
        ++m_changes;
        return m_items;
    }

    cvector<T> m_items;
    uint64_t m_changes = 0;
};

// A mesh as its viewers last saw it: equal stamps, equal contents.
struct MeshStamp {
    uint64_t identity = 0;
    uint64_t changes = 0;
    bool operator==(const MeshStamp& o) const { return identity == o.identity && changes == o.changes; }
    bool operator!=(const MeshStamp& o) const { return !(*this == o); }
};

} // namespace gomb
