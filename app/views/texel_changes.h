#pragma once
// Where a picture's texels changed between two versions of it, tile by tile:
// for each kTile x kTile tile, the box holding its changed texels. A brush
// stroke changes the strips of a few faces, scattered over a paint picture;
// one box around all of them held a fifth of the picture, and the faces whose
// strips it met were most of the part's painted ones.
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/pixel_writes.h"

class TexelChanges {
public:
    // The tiles of a picture's record of its writes.
    static constexpr int kTile = gomb::PixelWrites::kTile;

    // A rectangle of texels, ends excluded; empty when x0 == x1.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool Empty() const { return x1 <= x0 || y1 <= y0; }
    };

    // The texels where `now` and `before` (w x h each, rows of w) differ.
    void Compare(const uint32_t* now, const uint32_t* before, int w, int h);
    // The same where every changed texel lies in the given tiles (numbered
    // as gomb::PixelWrites does): only those are read.
    void CompareTiles(const uint32_t* now, const uint32_t* before, int w, int h, const gomb::PixelWrites::Tiles& tiles);
    // Every texel of a w x h picture.
    void All(int w, int h);
    // Nothing changed.
    void Clear();

    bool Any() const { return m_any; }
    // Whether a changed texel lies in [x0, x1) x [y0, y1).
    bool Meets(int x0, int y0, int x1, int y1) const;
    // The rectangles to send again: in each row of tiles, a run of changed
    // tiles side by side as one rectangle around their boxes.
    void ForEachRun(const std::function<void(const Box&)>& f) const;
    // Texels the runs hold.
    int64_t RunTexels() const;

private:
    // Clears the record for a w x h picture; false when it has no texel.
    bool Start(int w, int h);
    // Widens the box of the tile holding row y, x in [x0, x1), by that row's changes.
    void CompareRow(const uint32_t* p, const uint32_t* q, int y, int x0, int x1, Box& b);

    int m_cols = 0, m_rows = 0;
    std::vector<Box> m_boxes; // per tile, row by row
    bool m_any = false;
};
