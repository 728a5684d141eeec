#pragma once
// What the drawing of a part's triangles is made of: the sets of a part that
// are drawn, and the arrays that hold one for one draw (part_draw_arrays.h
// fills them, part_draw_cache.h keeps them).
#include <cstddef>
#include <cstdint>
#include <vector>

// The triangle and line sets of one part.
enum class PartDrawSet {
    Faces,           // every face: normal and position of its corners
    PaintBlocks,     // every face as its three paint blocks, without texture coordinates
    WireLines,       // a line loop per visible face, lifted along the normals
};

// Triangles as arrays for one indexed draw: three coordinates of position and
// of normal per vertex, and two texture coordinates when textured; the
// triangles' corners as indices into them, or, for paint blocks, four vertices
// a block (its quad's corners in order) whose two triangles all blocks share.
struct TriangleArrays {
    std::vector<float> pos, nrm, uv;
    std::vector<uint32_t> idx;
    bool blocks = false;
    bool corners = false; // no indices: each triangle's three corners in order

    std::size_t Bytes() const
    {
        return (pos.size() + nrm.size() + uv.size()) * sizeof(float) + idx.size() * sizeof(uint32_t);
    }
};
