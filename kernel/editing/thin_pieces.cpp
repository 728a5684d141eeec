/*
 * Removes near-flat triangles by merging the two ends of their shortest side, then compacts the
 * mesh. One pass walks a worklist of faces that grows as it goes, since each merge reshapes the
 * faces round the surviving vertex. During the pass nothing is erased: dead faces are only
 * flagged, so face and vertex indices stay valid, and the per-vertex face lists may still name
 * dead faces, which every reader filters out by the flag. Compaction comes last and renumbers the
 * mesh, the worklist and its flags together.
 */
#include "kernel/editing/thin_pieces.h"

#include <algorithm>
#include <set>

#include "kernel/editing/face_source.h"
#include "kernel/editing/rounding_clear.h"
#include "kernel/mesh/index_guard.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace editing {

namespace {

// The faces each vertex is a corner of, in face order.
std::vector<std::vector<int>> FacesAround(const TMeshBase& m)
{
    std::vector<std::vector<int>> around(static_cast<size_t>(m.GetVNum()));
    for (int f = 0; f < m.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k)
            around[static_cast<size_t>(m.GetF(f).p(k))].push_back(f);
    return around;
}

bool HasCorner(const TFace& f, int v) { return f.p(0) == v || f.p(1) == v || f.p(2) == v; }

// The other corners of the live faces round v.
std::set<int> Neighbours(const TMeshBase& m, const std::vector<int>& faces, const std::vector<char>& gone, int v)
{
    std::set<int> out;
    for (int f : faces)
        if (!gone[static_cast<size_t>(f)])
            for (int k = 0; k < 3; ++k)
                if (m.GetF(f).p(k) != v)
                    out.insert(m.GetF(f).p(k));
    return out;
}

// Whether v has a side in one live face only (it lies on a rim).
bool OnRim(const TMeshBase& m, const std::vector<int>& faces, const std::vector<char>& gone, int v)
{
    // A side from v to w belongs to the live faces round v that also have w as a corner, so a
    // count of one means no second face lies across it.
    for (int w : Neighbours(m, faces, gone, v)) {
        int along = 0;
        for (int f : faces)
            along += !gone[static_cast<size_t>(f)] && HasCorner(m.GetF(f), w);
        if (along == 1)
            return true;
    }
    return false;
}

// Whether the corner of face f of `kept` at p is a corner of its source face.
bool SourceCorner(const TMeshBase& source, const TFace& f, const Pnt3& p)
{
    const int src = SrcFaceID(f);
    if (!guard::Valid(src, static_cast<unsigned>(source.GetFNum())))
        return false;
    // The match is exact, with no tolerance: a vertex moved to a halfway point stops counting as a
    // source corner unless it lands on one precisely.
    for (int k = 0; k < 3; ++k)
        if ((source.GetV(source.GetF(src).p(k)).Pos() - p).SquareMagnitude() == 0)
            return true;
    return false;
}

} // namespace

// `drop` needs one entry per face of `m`, and `split` must hold the numbering from before the
// call. Survivors keep their order: with drop = {0, 1, 0} the faces map to {0, -1, 1}.
void DropFaces(TMeshBase& m, const std::vector<char>& drop, cvector<int>& split, std::vector<char>& isSplit)
{
    std::vector<int> face(static_cast<size_t>(m.GetFNum()), -1), vert(static_cast<size_t>(m.GetVNum()), -1);
    int faces = 0, verts = 0;
    for (int f = 0; f < m.GetFNum(); ++f) {
        if (drop[static_cast<size_t>(f)])
            continue;
        face[static_cast<size_t>(f)] = faces++;
        for (int k = 0; k < 3; ++k)
            vert[static_cast<size_t>(m.GetF(f).p(k))] = 0;
    }
    // Here 0 only marks a vertex as used and -1 as unused; each entry is visited once, so
    // overwriting the mark with the new number is harmless even when that number is 0.
    for (int& v : vert)
        if (v == 0)
            v = verts++;
    TMeshBase without(m);
    without.SetVNum(verts);
    without.SetFNum(faces);
    for (int v = 0; v < m.GetVNum(); ++v)
        if (vert[static_cast<size_t>(v)] >= 0)
            without.GetV(vert[static_cast<size_t>(v)]) = m.GetV(v);
    for (int f = 0; f < m.GetFNum(); ++f) {
        if (face[static_cast<size_t>(f)] < 0)
            continue;
        TFace copy = m.GetF(f);
        copy.SetIndex(vert[static_cast<size_t>(copy.p(0))], vert[static_cast<size_t>(copy.p(1))],
                      vert[static_cast<size_t>(copy.p(2))]);
        without.GetF(face[static_cast<size_t>(f)]) = copy;
    }
    cvector<int> splitLeft;
    std::vector<char> isSplitLeft(static_cast<size_t>(faces), 0);
    // The flags are rebuilt from the list alone, so a face flagged but not listed loses its flag.
    for (unsigned i = 0; i < split.size(); ++i) {
        const int f = face[static_cast<size_t>(split[i])];
        if (f < 0)
            continue;
        splitLeft.push_back(f);
        isSplitLeft[static_cast<size_t>(f)] = 1;
    }
    m = without;
    split = splitLeft;
    isSplit = isSplitLeft;
}

int CloseThinPieces(const TMeshBase& source, TMeshBase& kept, cvector<int>& split, std::vector<char>& isSplit)
{
    const double rounding = RoundingDistance(source);
    const double standing = kStandingShare * rounding;
    std::vector<std::vector<int>> around = FacesAround(kept);
    std::vector<char> gone(static_cast<size_t>(kept.GetFNum()), 0);
    int closed = 0;
    // The size is read afresh each round because closings append to `split`. The loop ends because
    // a face is appended only while unflagged, and is flagged as it goes in.
    for (unsigned i = 0; i < split.size(); ++i) {
        const int f = split[i];
        if (gone[static_cast<size_t>(f)])
            continue;
        const TFace& face = kept.GetF(f);
        Pnt3 piece[3];
        for (int k = 0; k < 3; ++k)
            piece[k] = kept.GetV(face.p(k)).Pos();
        double demand = standing;
        const int src = SrcFaceID(face);
        if (guard::Valid(src, static_cast<unsigned>(source.GetFNum()))) {
            Pnt3 whole[3];
            for (int k = 0; k < 3; ++k)
                whole[k] = source.GetV(source.GetF(src).p(k)).Pos();
            // A needle that was already this thin in the source is not held to a greater height
            // than it had there.
            demand = std::min(demand, HeightAcrossLongest(whole));
        }
        // Written as a negated comparison so that a height that is not a number skips the face.
        if (!(HeightAcrossLongest(piece) < demand))
            continue;
        // The short side, u to w.
        int s = 0;
        // Side k runs from corner k to corner k + 1, wrapping round. Squared lengths 9, 1, 8 give
        // s = 1, so u is corner 1 and w corner 2; a tie keeps the earlier side.
        for (int k = 1; k < 3; ++k)
            if ((piece[(k + 1) % 3] - piece[k]).SquareMagnitude() < (piece[(s + 1) % 3] - piece[s]).SquareMagnitude())
                s = k;
        int u = face.p(s), w = face.p((s + 1) % 3);
        const Pnt3 pu = piece[s], pw = piece[(s + 1) % 3];
        if (!((pw - pu).Magnitude() < rounding))
            continue;
        const bool uFixed = SourceCorner(source, face, pu), wFixed = SourceCorner(source, face, pw);
        if (uFixed && wFixed)
            continue;
        // u stays: the corner of the source where there is one.
        if (!uFixed && wFixed)
            std::swap(u, w);
        // With one fixed end, the swap has already made it u, so u keeps its place; the halfway
        // point is the same whichever end is u.
        const Pnt3 to = uFixed || wFixed ? kept.GetV(u).Pos() : (pu + pw) * 0.5;
        // The faces along the side, and the closing's link condition: the ends
        // share no neighbour but those faces' third corners.
        std::set<int> thirds;
        std::vector<int> along;
        for (int g : around[static_cast<size_t>(u)])
            if (!gone[static_cast<size_t>(g)] && HasCorner(kept.GetF(g), w)) {
                along.push_back(g);
                for (int k = 0; k < 3; ++k)
                    if (kept.GetF(g).p(k) != u && kept.GetF(g).p(k) != w)
                        thirds.insert(kept.GetF(g).p(k));
            }
        std::set<int> shared;
        const std::set<int> nu = Neighbours(kept, around[static_cast<size_t>(u)], gone, u);
        const std::set<int> nw = Neighbours(kept, around[static_cast<size_t>(w)], gone, w);
        std::set_intersection(nu.begin(), nu.end(), nw.begin(), nw.end(), std::inserter(shared, shared.end()));
        shared.erase(u);
        shared.erase(w);
        // If the ends share a, b and c but the faces along the side have only a and b as third
        // corners, merging would bring the sides u-c and w-c together with no face between them to
        // vanish. One face along the side means it is itself a rim, so two rim ends are acceptable
        // there, whereas with two faces they would join separate stretches of rim at a point.
        if (shared != thirds || along.empty() || along.size() > 2 ||
            (along.size() == 2 && OnRim(kept, around[static_cast<size_t>(u)], gone, u) &&
             OnRim(kept, around[static_cast<size_t>(w)], gone, w)))
            continue;
        // Flagging comes before the re-indexing below: the faces holding both u and w are then
        // skipped, and none is left with u as two of its corners.
        for (int g : along)
            gone[static_cast<size_t>(g)] = 1;
        kept.GetV(u).Pos() = to;
        for (int g : around[static_cast<size_t>(w)]) {
            if (gone[static_cast<size_t>(g)])
                continue;
            TFace& moved = kept.GetF(g);
            moved.SetIndex(moved.p(0) == w ? u : moved.p(0), moved.p(1) == w ? u : moved.p(1),
                           moved.p(2) == w ? u : moved.p(2));
            around[static_cast<size_t>(u)].push_back(g);
        }
        // No live face uses w from here on, so DropFaces will leave it out.
        around[static_cast<size_t>(w)].clear();
        // Moving u changes the shape of all the faces round it, not just those taken over from w,
        // so each one not yet listed is queued for the same height test.
        for (int g : around[static_cast<size_t>(u)])
            if (!gone[static_cast<size_t>(g)] && !isSplit[static_cast<size_t>(g)]) {
                isSplit[static_cast<size_t>(g)] = 1;
                split.push_back(g);
            }
        ++closed;
    }
    // With nothing closed, the mesh, the list and the flags are exactly as they came in.
    if (closed > 0)
        DropFaces(kept, gone, split, isSplit);
    return closed;
}

} // namespace editing
} // namespace gomb
