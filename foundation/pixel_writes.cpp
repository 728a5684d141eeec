/*
 * Gathers, for each marked version, a bitmap of the tiles written since. m_noted links the calls:
 * Mark() sets it, Note() moves it on only when the write starts from it, and Since() answers only
 * while the picture is still at it. A break in that chain means no answer.
 */
#include "foundation/pixel_writes.h"

#include <algorithm>

namespace gomb {

void PixelWrites::Mark(uint64_t version, int w, int h)
{
    if (w != m_w || h != m_h || version != m_noted) {
        // Another size, or writes since the last note that nobody noted: what
        // the marks gathered no longer tells what changed.
        m_marks.clear();
        m_w = std::max(0, w);
        m_h = std::max(0, h);
        // Rounded up: 100 pixels give (100 + 15) / 16 = 7 columns, the last 4 pixels wide.
        m_cols = (m_w + kTile - 1) / kTile;
        m_rows = (m_h + kTile - 1) / kTile;
    }
    m_noted = version;
    const size_t words = (size_t(m_cols) * m_rows + 63) / 64;
    auto at = std::find_if(m_marks.begin(), m_marks.end(), [&](const Entry& e) { return e.version == version; });
    if (at == m_marks.end()) {
        if (m_marks.size() < kMarks)
            at = m_marks.insert(m_marks.end(), Entry());
        else
            at = std::min_element(
                m_marks.begin(), m_marks.end(), [](const Entry& a, const Entry& b) { return a.age < b.age; });
    }
    at->version = version;
    at->age = ++m_age;
    // Marking the same version again restarts its entry with no tiles.
    at->tiles.assign(words, 0);
}

void PixelWrites::Note(uint64_t before, uint64_t after, int x0, int y0, int x1, int y1)
{
    if (m_marks.empty())
        return;
    if (before != m_noted) {
        m_marks.clear();
        return;
    }
    // Moved on before the clipping can return, so a noted write wholly outside the picture does
    // not break the chain.
    m_noted = after;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, m_w);
    y1 = std::min(y1, m_h);
    if (x1 <= x0 || y1 <= y0)
        return;
    // The ends are exclusive: x1 = 16 still ends in tile 0.
    const int tx0 = x0 / kTile, tx1 = (x1 - 1) / kTile;
    const int ty0 = y0 / kTile, ty1 = (y1 - 1) / kTile;
    for (Entry& e : m_marks)
        for (int ty = ty0; ty <= ty1; ++ty)
            for (int tx = tx0; tx <= tx1; ++tx) {
                const size_t i = size_t(ty) * m_cols + tx;
                e.tiles[i / 64] |= uint64_t(1) << (i % 64);
            }
}

const PixelWrites::Tiles* PixelWrites::Since(uint64_t since, uint64_t now) const
{
    if (now != m_noted)
        return nullptr;
    for (const Entry& e : m_marks)
        if (e.version == since)
            return &e.tiles;
    return nullptr;
}

} // namespace gomb
