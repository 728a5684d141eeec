#pragma once
// gomb::cvector<T>: the growable array every library keeps its sequences in.
//
// All members are inline, so each library compiles its own instances; the rules
// below must therefore hold the same everywhere:
// - The element array always holds `capacity` constructed elements (raw storage
//   from operator new, each slot constructed in place), so every slot holds a
//   constructed T. Slots beyond the count keep the value they last held (a
//   value-initialised T when never used).
// - push_back doubles a full array, starting at 2 (0, 2, 4, 8, ...); insert grows a
//   full array by exactly one slot; reserve and resize allocate exactly what is asked.
// - Nothing shrinks the allocation except copy assignment from an empty array,
//   clear(), destruction and being moved from. Copy assignment from a non-empty
//   array keeps the larger capacity.
// - Element access does not check bounds.
// - Moving (from a temporary or through std::move) hands the allocation over
//   whole and leaves the source empty with nothing allocated, as clear() does:
//   a mesh's arrays and its vertices' adjacency lists change owner without a
//   copy. Growth moves the elements into the new array when T moves without
//   throwing (the old array is freed right after), else copies them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace gomb {

template <typename T>
class cvector {
public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;

    cvector() : items(nullptr), count(0), cap(0) {}

    cvector(const cvector& o) : items(nullptr), count(0), cap(0) { *this = o; }

    cvector(cvector&& o) noexcept : items(o.items), count(o.count), cap(o.cap)
    {
        o.items = nullptr;
        o.count = 0;
        o.cap = 0;
    }

    explicit cvector(unsigned n) : items(nullptr), count(0), cap(0)
    {
        if (n > 0)
            reserve(n);
        count = n;
    }

    cvector(unsigned n, const T& v) : items(nullptr), count(0), cap(0)
    {
        if (n > 0)
            reserve(n);
        count = n;
        for (uint32_t i = 0; i < n; ++i)
            items[i] = v;
    }

    ~cvector() { Release(items, cap); }

    cvector& operator=(const cvector& o)
    {
        if (&o == this)
            return *this;
        if (o.count == 0) {
            clear();
            return *this;
        }
        if (cap < o.count)
            reserve(o.count);
        count = o.count;
        for (uint32_t i = 0; i < count; ++i)
            items[i] = o.items[i];
        return *this;
    }

    cvector& operator=(cvector&& o) noexcept
    {
        if (&o == this)
            return *this;
        clear();
        swap(o);
        return *this;
    }

    void reserve(unsigned n)
    {
        if (cap >= n)
            return;
        T* fresh = Allocate(n);
        try {
            // Moving cannot throw here, so the old elements are never left half moved.
            for (uint32_t i = 0; i < count; ++i) {
                if constexpr (std::is_nothrow_move_assignable<T>::value)
                    fresh[i] = std::move(items[i]);
                else
                    fresh[i] = items[i];
            }
        } catch (...) {
            Release(fresh, n);
            throw;
        }
        Release(items, cap);
        items = fresh;
        cap = n;
    }

    void resize(unsigned n)
    {
        if (cap < n)
            reserve(n);
        count = n;
    }

    void resize(unsigned n, const T& v)
    {
        // v may refer to one of our own slots, which reserve would free.
        const T keep(v);
        uint32_t old = count;
        resize(n);
        for (uint32_t i = old; i < n; ++i)
            items[i] = keep;
    }

    // Makes the array n elements long, each a value-initialised T handed to
    // set(element, index) in order; what it held before is gone. For an array
    // written whole: unlike resize, a full array's old elements are not moved
    // into the fresh one only to be overwritten. A larger array keeps its
    // capacity, the slots beyond n their old values.
    template <typename Set>
    void AssignEach(unsigned n, Set set)
    {
        if (cap >= n) {
            for (uint32_t i = 0; i < n; ++i) {
                items[i] = T();
                set(items[i], i);
            }
            count = n;
            return;
        }
        T* fresh = AllocateEach(n, set);
        Release(items, cap);
        items = fresh;
        count = n;
        cap = n;
    }

    void push_back(const T& v)
    {
        if (cap < count + 1) {
            // v may refer to one of our own slots, which reserve frees.
            const T keep(v);
            reserve(count == 0 ? 2u : count * 2u);
            items[count] = keep;
        } else {
            items[count] = v;
        }
        ++count;
    }

    void pop_back()
    {
        if (count > 0)
            erase(items + count - 1);
    }

    // Removes the element at pos: the following elements move down one place and
    // the last slot keeps its old value. Returns pos. A position outside the
    // elements changes nothing.
    T* erase(T* pos)
    {
        if (count == 0 || pos < items || pos >= items + count)
            return pos;
        for (T* p = pos; p + 1 < items + count; ++p)
            *p = *(p + 1);
        --count;
        return pos;
    }

    // Inserts v before pos and returns the new element's position. A full array
    // grows by exactly one slot. A position at or past the end (also in an empty
    // array) appends v, growing a full array by one slot as well.
    T* insert(T* pos, const T& v)
    {
        const T keep(v); // v may refer to a slot that moves or is freed
        uint32_t at = (items && pos >= items) ? uint32_t(pos - items) : count;
        if (at >= count) {
            reserve(count + 1);
            items[count] = keep;
            ++count;
            return items + count - 1;
        }
        const T last(items[count - 1]);
        for (uint32_t i = count - 1; i > at; --i)
            items[i] = items[i - 1];
        items[at] = keep;
        reserve(count + 1);
        items[count] = last;
        ++count;
        return items + at;
    }

    void clear()
    {
        Release(items, cap);
        items = nullptr;
        count = 0;
        cap = 0;
    }

    unsigned size() const { return count; }
    unsigned capacity() const { return cap; }
    bool empty() const { return count == 0; }

    T* begin() { return items; }
    T* end() { return items + count; }
    const T* begin() const { return items; }
    const T* end() const { return items + count; }

    // Exchanges the items of the two arrays without copying any.
    void swap(cvector& o) noexcept
    {
        std::swap(items, o.items);
        std::swap(count, o.count);
        std::swap(cap, o.cap);
    }

    T& operator[](int i) { return items[i]; }
    const T& operator[](int i) const { return items[i]; }
    T& at(unsigned i) { return items[i]; }
    const T& at(unsigned i) const { return items[i]; }

protected:
    // Raw storage for n elements, which the callers construct in place: an
    // array written whole (AssignEach) is then one pass over fresh memory
    // instead of a zeroing pass and a second one that writes it.
    static T* Storage(unsigned n)
    {
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
            return static_cast<T*>(::operator new(sizeof(T) * size_t(n), std::align_val_t(alignof(T))));
        else
            return static_cast<T*>(::operator new(sizeof(T) * size_t(n)));
    }

    static void FreeStorage(T* array)
    {
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
            ::operator delete(array, std::align_val_t(alignof(T)));
        else
            ::operator delete(array);
    }

    // n value-initialised elements.
    static T* Allocate(unsigned n)
    {
        auto ignore = [](T&, uint32_t) {};
        return AllocateEach(n, ignore);
    }

    // n value-initialised elements, each handed to set as soon as it is made
    // (see AssignEach); frees with Release(n) as Allocate's do.
    template <typename Set>
    static T* AllocateEach(unsigned n, Set& set)
    {
        T* fresh = Storage(n);
        uint32_t made = 0;
        try {
            while (made < n) {
                T* slot = ::new (static_cast<void*>(fresh + made)) T();
                ++made;
                set(*slot, made - 1);
            }
        } catch (...) {
            std::destroy_n(fresh, made);
            FreeStorage(fresh);
            throw;
        }
        return fresh;
    }

    // Frees an array of n elements that Allocate(n) or AllocateEach(n) made.
    static void Release(T* array, unsigned n)
    {
        if (!array)
            return;
        std::destroy_n(array, n);
        FreeStorage(array);
    }

    T* items;
    uint32_t count;
    uint32_t cap;
};

} // namespace gomb
