/*
 * Records, tile by tile, the box around the texels that differ between two pictures, and joins
 * neighbouring boxes into rectangles. All, Compare and CompareTiles each begin a new record, which
 * Meets, ForEachRun and RunTexels then read. Boxes are in picture coordinates, not relative to
 * their tile.
 */
#include "app/views/texel_changes.h"

#include <algorithm>
#include <cstring>

void TexelChanges::Clear()
{
    m_cols = m_rows = 0;
    m_boxes.clear();
    m_any = false;
}

void TexelChanges::All(int w, int h)
{
    Clear();
    if (w <= 0 || h <= 0)
        return;
    // Rounded up, so a picture one texel wider than a tile has two columns, the second clipped to
    // one texel by the min below.
    m_cols = (w + kTile - 1) / kTile;
    m_rows = (h + kTile - 1) / kTile;
    m_boxes.resize(size_t(m_cols) * m_rows);
    for (int ty = 0; ty < m_rows; ++ty)
        for (int tx = 0; tx < m_cols; ++tx) {
            Box& b = m_boxes[size_t(ty) * m_cols + tx];
            b.x0 = tx * kTile;
            b.y0 = ty * kTile;
            b.x1 = std::min(w, b.x0 + kTile);
            b.y1 = std::min(h, b.y0 + kTile);
        }
    m_any = true;
}

bool TexelChanges::Start(int w, int h)
{
    Clear();
    if (w <= 0 || h <= 0)
        return false;
    m_cols = (w + kTile - 1) / kTile;
    m_rows = (h + kTile - 1) / kTile;
    m_boxes.assign(size_t(m_cols) * m_rows, Box());
    return true;
}

void TexelChanges::CompareRow(const uint32_t* p, const uint32_t* q, int y, int x0, int x1, Box& b)
{
    if (std::memcmp(p + x0, q + x0, size_t(x1 - x0) * sizeof(uint32_t)) == 0)
        return;
    // Neither scan needs a bound: the memcmp above found a difference in this range, so both stop
    // at it at the latest.
    int l = x0;
    while (p[l] == q[l])
        ++l;
    int r = x1 - 1;
    while (p[r] == q[r])
        --r;
    // Rows must arrive in rising y, since y0 is never lowered. Changes at x 3 and 5 in row 2 give
    // x 3 to 6, y 2 to 3; one at x 1 in row 4 widens that to x 1 to 6, y 2 to 5.
    if (b.Empty()) {
        b = Box{l, y, r + 1, y + 1};
    } else {
        b.x0 = std::min(b.x0, l);
        b.x1 = std::max(b.x1, r + 1);
        b.y1 = y + 1;
    }
    m_any = true;
}

void TexelChanges::Compare(const uint32_t* now, const uint32_t* before, int w, int h)
{
    if (!Start(w, h))
        return;
    const size_t rowBytes = size_t(w) * sizeof(uint32_t);
    for (int y = 0; y < h; ++y) {
        const uint32_t* p = now + size_t(y) * w;
        const uint32_t* q = before + size_t(y) * w;
        // Most rows are unchanged: one comparison of the row passes them.
        if (std::memcmp(p, q, rowBytes) == 0)
            continue;
        Box* tiles = &m_boxes[size_t(y / kTile) * m_cols];
        for (int tx = 0; tx < m_cols; ++tx)
            CompareRow(p, q, y, tx * kTile, std::min(w, tx * kTile + kTile), tiles[tx]);
    }
}

void TexelChanges::CompareTiles(
    const uint32_t* now, const uint32_t* before, int w, int h, const gomb::PixelWrites::Tiles& tiles)
{
    if (!Start(w, h))
        return;
    const size_t count = m_boxes.size();
    // Tile i is bit i % 64 of word i / 64. Clearing the lowest set bit each time visits only
    // marked tiles: bits 1010 give tiles 1 and 3 of the word. Bits rise, so the first one past the
    // last tile ends the word.
    for (size_t word = 0; word < tiles.size() && word * 64 < count; ++word)
        for (uint64_t bits = tiles[word]; bits != 0; bits &= bits - 1) {
            const size_t i = word * 64 + size_t(__builtin_ctzll(bits));
            if (i >= count)
                break;
            const int tx = int(i % size_t(m_cols)), ty = int(i / size_t(m_cols));
            const int x0 = tx * kTile, x1 = std::min(w, x0 + kTile);
            for (int y = ty * kTile; y < std::min(h, ty * kTile + kTile); ++y)
                CompareRow(now + size_t(y) * w, before + size_t(y) * w, y, x0, x1, m_boxes[i]);
        }
}

bool TexelChanges::Meets(int x0, int y0, int x1, int y1) const
{
    if (!m_any || x1 <= x0 || y1 <= y0)
        return false;
    const int tx0 = std::max(0, x0 / kTile), ty0 = std::max(0, y0 / kTile);
    const int tx1 = std::min(m_cols - 1, (x1 - 1) / kTile), ty1 = std::min(m_rows - 1, (y1 - 1) / kTile);
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx) {
            // Tests the box, not the texels in it, so the answer can be true where only unchanged
            // texels of a box are met. Ends are excluded: a box ending at x 8 does not meet a
            // range starting there.
            const Box& b = m_boxes[size_t(ty) * m_cols + tx];
            if (!b.Empty() && b.x0 < x1 && x0 < b.x1 && b.y0 < y1 && y0 < b.y1)
                return true;
        }
    return false;
}

void TexelChanges::ForEachRun(const std::function<void(const Box&)>& f) const
{
    if (!m_any)
        return;
    for (int ty = 0; ty < m_rows; ++ty) {
        const Box* tiles = &m_boxes[size_t(ty) * m_cols];
        for (int tx = 0; tx < m_cols;) {
            if (tiles[tx].Empty()) {
                ++tx;
                continue;
            }
            Box run = tiles[tx];
            // Tiles go left to right, so the last box gives the right end, while the rows need a
            // union: rows 4 to 6 beside rows 2 to 5 become 2 to 6. Unchanged texels between the
            // boxes are included.
            for (++tx; tx < m_cols && !tiles[tx].Empty(); ++tx) {
                run.x1 = tiles[tx].x1;
                run.y0 = std::min(run.y0, tiles[tx].y0);
                run.y1 = std::max(run.y1, tiles[tx].y1);
            }
            f(run);
        }
    }
}

int64_t TexelChanges::RunTexels() const
{
    int64_t n = 0;
    ForEachRun([&n](const Box& b) { n += int64_t(b.x1 - b.x0) * (b.y1 - b.y0); });
    return n;
}
