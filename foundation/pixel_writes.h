#pragma once
// Where a picture was written since versions of it that readers keep copies
// of. The 3D view keeps what it last sent of each paint picture and sends only
// what differs; comparing every texel of every painted picture at each frame
// was a paint frame's largest cost (a megabyte a part, fifty parts under one
// quick stroke), while a brush dab writes a few strips.
//
// A reader marks the version it copied; a writer that knows which pixels it
// writes notes them, tile by tile, under every mark. A write that nobody noted
// between two noted ones (its version is not the one the last note left)
// drops every mark: a reader then finds no record and compares the whole
// picture, as without one. Versions are those of gomb::PixelImage: a number
// that differs whenever the pixels may.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gomb {

class PixelWrites {
public:
    static constexpr int kTile = 16;
    // One bit per kTile x kTile tile of the picture, ceil(w / kTile) tiles a
    // row, rows top first; bit i of the whole is bit i % 64 of word i / 64.
    using Tiles = std::vector<uint64_t>;

    // A reader's mark at `version`, the picture's current one (w x h pixels):
    // no tile written since. Past a few marks the oldest goes.
    void Mark(uint64_t version, int w, int h);
    // Pixels [x0, x1) x [y0, y1), clipped to the picture, were written
    // between versions `before` and `after`.
    void Note(uint64_t before, uint64_t after, int x0, int y0, int x1, int y1);
    // The tiles written since the mark at `since`, for a picture now at
    // version `now`; null when there is no such mark or a write since was not
    // noted.
    const Tiles* Since(uint64_t since, uint64_t now) const;

    int Columns() const { return m_cols; }
    int Rows() const { return m_rows; }
    static bool Has(const Tiles& tiles, int index) { return (tiles[std::size_t(index) / 64] >> (index % 64)) & 1u; }

private:
    struct Entry {
        uint64_t version = 0;
        uint64_t age = 0;
        Tiles tiles;
    };
    static constexpr std::size_t kMarks = 4;

    std::vector<Entry> m_marks;
    uint64_t m_noted = 0; // the version the last note or mark left
    uint64_t m_age = 0;
    int m_w = 0, m_h = 0, m_cols = 0, m_rows = 0;
};

} // namespace gomb
