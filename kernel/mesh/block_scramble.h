#pragma once
// The scramble of a mesh block's records ("TYMSID " .. "MSEND "): positions and
// corner indices of files of version 12000 and later are stored scrambled by
// these exact rules, the current layout's and the older layout's, so they must
// never change. Used by the block's writer and reader (tmesh_block.cpp) and by
// the lists a read keeps for the thread that finishes it (block_kept_lists.*).
#include <cstdint>

#include "foundation/points.h"

namespace gomb {

namespace meshblock {

// Files below this version hold plain positions and corner indices.
inline constexpr int kScrambleVersion = 12000;
// Caps on what a block may claim; far above any model the system builds.
inline constexpr int kMaxVertices = 1 << 24;
inline constexpr int kMaxFaces = 1 << 25;

// Position of the three written coordinates in (x, y, z): written[i] = p[order[i]].
struct Order {
    int a, b, c;
};

inline Order VertexOrder(bool current, int i)
{
    if (current)
        return (i % 2 == 0) ? Order{2, 0, 1} : Order{1, 2, 0};
    return (i % 3 == 0) ? Order{1, 0, 2} : Order{0, 2, 1};
}

// A face record is either a permutation of the corners or the corners in order
// with offsets added to two of them.
struct FaceForm {
    bool permuted;
    int perm[3];       // written[i] = corner[perm[i]] when permuted
    int64_t add[3];    // written[i] = corner[i] + add[i] otherwise
};

inline FaceForm FaceRule(bool current, int j)
{
    FaceForm f{};
    if (current) {
        if (j % 3 == 0) {
            f.permuted = true;
            f.perm[0] = 2;
            f.perm[1] = 0;
            f.perm[2] = 1;
        } else {
            f.add[1] = j % 7 + 1;
            f.add[2] = j % 5 + 1;
        }
    } else {
        if (j % 2 == 0) {
            f.permuted = true;
            f.perm[0] = 1;
            f.perm[1] = 2;
            f.perm[2] = 0;
        } else {
            f.add[0] = j % 11 + 1;
            f.add[2] = j % 13 + 1;
        }
    }
    return f;
}

// The form of the older writer whose records report progress.
inline bool OlderVertexReports(int i) { return i % 3 == 0; }
inline bool OlderFaceReports(int j) { return j % 2 == 0; }

struct FaceRecord {
    int64_t c[3];
    int sub;
};

// The position a vertex record of index k holds under a layout's scramble.
inline Pnt3 DecodeVertex(bool currentRule, int k, const Pnt3& w)
{
    const Order o = VertexOrder(currentRule, k);
    Pnt3 p;
    p[o.a] = w[0];
    p[o.b] = w[1];
    p[o.c] = w[2];
    return p;
}

// The corners face record j holds under a layout's scramble.
inline FaceRecord DecodeFace(bool currentRule, int j, const FaceRecord& w)
{
    const FaceForm form = FaceRule(currentRule, j);
    FaceRecord r = w;
    for (int i = 0; i < 3; ++i) {
        if (form.permuted)
            r.c[form.perm[i]] = w.c[i];
        else
            r.c[i] = w.c[i] - form.add[i];
    }
    return r;
}

// A corner as the face keeps it: out-of-range values become -1 (refused after the
// end tag) rather than being cut to another value.
inline int KeptCorner(int64_t c)
{
    return (c >= 0 && c < kMaxVertices) ? static_cast<int>(c) : -1;
}

// A face record as the mesh takes it: its corners kept (see KeptCorner) and its
// sub-mesh. Half the size of the record as read: a block's face list is the
// largest that reading holds, a few hundred kilobytes a part of everyday size.
struct KeptFace {
    int c[3];
    int sub;
};

inline KeptFace Kept(const FaceRecord& r)
{
    return KeptFace{{KeptCorner(r.c[0]), KeptCorner(r.c[1]), KeptCorner(r.c[2])}, r.sub};
}

} // namespace meshblock

} // namespace gomb
