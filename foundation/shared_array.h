#pragma once
// gomb::SharedArray<T>: an array that its copies share until one of them is
// changed. Reading goes through the const members; Edit() hands out the array to
// change, copying it first when another holder still shares it. A mesh's paint
// records are kept this way: an undo step records them and puts them back
// without copying them, and a model opened with thousands of faces a part does
// not hold them twice until a part is painted.
//
// Copies are taken and dropped on any thread while no holder is being edited;
// Edit() is called by the one thread that changes the model, never beside a copy
// of the same array being taken. A reference from Edit() must not be kept past
// a copy of the array: the copy would see later writes through it.
#include <memory>

#include "foundation/cvector.h"

namespace gomb {

template <typename T>
class SharedArray {
public:
    SharedArray() = default;

    unsigned size() const { return m_items ? m_items->size() : 0u; }
    bool empty() const { return size() == 0; }
    const T& operator[](int i) const { return (*m_items)[i]; }
    const T* begin() const { return m_items ? m_items->begin() : nullptr; }
    const T* end() const { return m_items ? m_items->end() : nullptr; }

    // The array to change, held by this holder alone.
    cvector<T>& Edit()
    {
        if (!m_items)
            m_items = std::make_shared<cvector<T>>();
        else if (m_items.use_count() > 1)
            m_items = std::make_shared<cvector<T>>(*m_items);
        return *m_items;
    }

    // Lets go of the array; another holder sharing it keeps it.
    void clear() { m_items.reset(); }

    // Takes over a filled array without copying it.
    void Adopt(cvector<T>&& items)
    {
        m_items = std::make_shared<cvector<T>>(std::move(items));
    }

    // Both hold the very same array.
    bool Shares(const SharedArray& o) const { return m_items && m_items == o.m_items; }

private:
    std::shared_ptr<cvector<T>> m_items;
};

} // namespace gomb
