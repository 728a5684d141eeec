#include "kernel/mesh/face_orientation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kernel/mesh/mesh_base.h"

namespace gomb {

namespace {

// One side of an edge: the face and whether it runs the edge from its smaller
// to its larger vertex.
struct Side {
    std::uint64_t key;
    int face;
    bool upward;
    bool operator<(const Side& o) const { return key != o.key ? key < o.key : face < o.face; }
};

std::uint64_t EdgeKey(int a, int b)
{
    const std::uint32_t lo = std::uint32_t(std::min(a, b)), hi = std::uint32_t(std::max(a, b));
    return (std::uint64_t(lo) << 32) | hi;
}

// Six times the signed volume that the face encloses with the origin.
double VolumeTerm(const TMeshBase& mesh, int f, bool turned)
{
    const TFace& face = mesh.GetF(f);
    const Pnt3& a = mesh.GetV(face.p(0)).Pos();
    const Pnt3& b = mesh.GetV(face.p(turned ? 2 : 1)).Pos();
    const Pnt3& c = mesh.GetV(face.p(turned ? 1 : 2)).Pos();
    return a.dotmultiple(b.Cross(c));
}

// A closed piece: its faces and the box of its corners.
struct Piece {
    std::vector<int> faces;
    Pnt3 lo, hi;
};

// The solid angle of the face seen from x, over 4 pi: summed over a closed
// piece it is +-1 for a point inside and 0 outside.
double WindingTerm(const TMeshBase& mesh, int f, const Pnt3& x)
{
    const TFace& face = mesh.GetF(f);
    const Pnt3 a = mesh.GetV(face.p(0)).Pos() - x, b = mesh.GetV(face.p(1)).Pos() - x,
               c = mesh.GetV(face.p(2)).Pos() - x;
    const double la = a.Magnitude(), lb = b.Magnitude(), lc = c.Magnitude();
    const double det = a.dotmultiple(b.Cross(c));
    const double div = la * lb * lc + a.dotmultiple(b) * lc + a.dotmultiple(c) * lb + b.dotmultiple(c) * la;
    return std::atan2(det, div) / (2 * M_PI);
}

// Corners of a piece at which to ask whether it lies inside another: spread
// over its faces, at most kSamples of them.
constexpr int kSamples = 16;
// The most face terms spent on finding which pieces lie inside others; beyond
// that every closed piece faces outward.
constexpr long long kNestingTerms = 1LL << 24;
// How much of the view from the middle of an open piece's box the piece must
// hide, as a share of the whole sphere, to count as a shell around it.
constexpr double kWrapped = 0.8;

// Per closed piece, whether it lies inside an odd number of the others: its
// faces then bound a hollow and face into it. Only pieces whose box lies within
// another's are tested, at sample corners that must all lie inside; turned
// tells which faces are to be turned.
std::vector<char> Hollows(
    const TMeshBase& mesh, const std::vector<Piece>& pieces, const std::vector<signed char>& turned)
{
    std::vector<char> hollow(pieces.size(), 0);
    long long budget = kNestingTerms;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const Piece& in = pieces[p];
        std::vector<Pnt3> samples;
        const std::size_t step = std::max<std::size_t>(1, in.faces.size() / kSamples);
        for (std::size_t i = 0; i < in.faces.size() && samples.size() < std::size_t(kSamples); i += step)
            samples.push_back(mesh.GetV(mesh.GetF(in.faces[i]).p(int(i % 3))).Pos());
        int around = 0;
        for (std::size_t q = 0; q < pieces.size(); ++q) {
            const Piece& out = pieces[q];
            if (q == p || in.lo.x < out.lo.x || in.lo.y < out.lo.y || in.lo.z < out.lo.z || in.hi.x > out.hi.x
                || in.hi.y > out.hi.y || in.hi.z > out.hi.z)
                continue;
            bool inside = true;
            for (const Pnt3& x : samples) {
                budget -= (long long)out.faces.size();
                if (budget < 0)
                    return std::vector<char>(pieces.size(), 0);
                double w = 0;
                for (int f : out.faces)
                    w += turned[std::size_t(f)] != 0 ? -WindingTerm(mesh, f, x) : WindingTerm(mesh, f, x);
                if (!(std::abs(w) > 0.5)) {
                    inside = false;
                    break;
                }
            }
            around += inside ? 1 : 0;
        }
        hollow[p] = char(around % 2);
    }
    return hollow;
}

} // namespace

int OrientFacesConsistently(TMeshBase& mesh)
{
    const int nf = mesh.GetFNum(), nv = mesh.GetVNum();
    std::vector<Side> sides;
    sides.reserve(std::size_t(3) * std::size_t(nf));
    for (int f = 0; f < nf; ++f)
        for (int k = 0; k < 3; ++k) {
            const int a = mesh.GetF(f).p(k), b = mesh.GetF(f).p((k + 1) % 3);
            if (a < 0 || b < 0 || a >= nv || b >= nv || a == b)
                continue;
            sides.push_back({EdgeKey(a, b), f, a < b});
        }
    std::sort(sides.begin(), sides.end());

    // Per face, the sides it has on edges shared with exactly one other face (at
    // most one a corner: three slots a face, -1 unused, no list of its own per
    // face).
    std::vector<int> partner(std::size_t(3) * std::size_t(nf), -1);
    const auto addPartner = [&partner](int f, int id) {
        int* slot = &partner[std::size_t(3) * std::size_t(f)];
        *std::find(slot, slot + 3, -1) = id;
    };
    struct Pair {
        int f, g;
        bool fUp, gUp;
    };
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < sides.size();) {
        std::size_t j = i;
        while (j < sides.size() && sides[j].key == sides[i].key)
            ++j;
        if (j - i == 2 && sides[i].face != sides[i + 1].face) {
            const int id = int(pairs.size());
            pairs.push_back({sides[i].face, sides[i + 1].face, sides[i].upward, sides[i + 1].upward});
            addPartner(sides[i].face, id);
            addPartner(sides[i + 1].face, id);
        }
        i = j;
    }

    std::vector<signed char> turned(static_cast<std::size_t>(nf), -1); // -1 not reached yet
    // The piece each face belongs to, numbered as they are found.
    std::vector<int> pieceOf(static_cast<std::size_t>(nf), -1);
    const auto runsUp = [&](const Side& s) { return s.upward != (turned[std::size_t(s.face)] != 0); };
    std::vector<int> queue;
    int pieces = 0;
    for (int seed = 0; seed < nf; ++seed) {
        if (turned[std::size_t(seed)] >= 0)
            continue;
        const int id = pieces++;
        queue.assign(1, seed);
        turned[std::size_t(seed)] = 0;
        while (!queue.empty()) {
            const int f = queue.back();
            queue.pop_back();
            pieceOf[std::size_t(f)] = id;
            for (int k = 0; k < 3; ++k) {
                const int pair = partner[std::size_t(3) * std::size_t(f) + std::size_t(k)];
                if (pair < 0)
                    break;
                const Pair& p = pairs[std::size_t(pair)];
                const bool isF = p.f == f;
                const int g = isF ? p.g : p.f;
                if (turned[std::size_t(g)] >= 0)
                    continue;
                // The two faces must run the edge in opposite directions.
                const bool fRuns = (isF ? p.fUp : p.gUp) != (turned[std::size_t(f)] != 0);
                const bool gRaw = isF ? p.gUp : p.fUp;
                turned[std::size_t(g)] = gRaw == fRuns ? 1 : 0;
                queue.push_back(g);
            }
        }
    }
    queue = std::vector<int>();
    // Each piece's faces in increasing order: the passes over a piece below
    // then read the face and vertex records in the order they lie in memory.
    // In the order the walk reached them every face cost a few cache misses,
    // most of the time of a mesh of millions of faces.
    std::vector<int> pieceStart(std::size_t(pieces) + 1, 0);
    for (int f = 0; f < nf; ++f)
        ++pieceStart[std::size_t(pieceOf[std::size_t(f)]) + 1];
    for (std::size_t p = 0; p < std::size_t(pieces); ++p)
        pieceStart[p + 1] += pieceStart[p];
    std::vector<int> byPiece(std::size_t(nf), 0);
    {
        std::vector<int> fill(pieceStart.begin(), pieceStart.end() - 1);
        for (int f = 0; f < nf; ++f)
            byPiece[std::size_t(fill[std::size_t(pieceOf[std::size_t(f)])]++)] = f;
    }
    // A piece is closed when its own faces, as turned, run every edge they
    // have as often one way as the other: then it bounds a solid, also where
    // it meets another piece on an edge of four faces (two shells of a scan
    // that touch along an edge). The edges looked at are those of its faces
    // that are not joined to another face on each side. Summed edge by edge
    // in one pass over the sides: an edge of many faces (the spine of a book
    // of pages) is summed once, not once for each of its faces.
    std::vector<char> open(std::size_t(pieces), 0);
    struct Run {
        int piece, sign;
        bool looked; // a face of the piece here is not joined on each side
        bool operator<(const Run& o) const { return piece < o.piece; }
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < sides.size();) {
        std::size_t j = i;
        runs.clear();
        for (; j < sides.size() && sides[j].key == sides[i].key; ++j) {
            const int f = sides[j].face;
            runs.push_back({pieceOf[std::size_t(f)], runsUp(sides[j]) ? 1 : -1,
                partner[std::size_t(3) * std::size_t(f) + 2] < 0});
        }
        i = j;
        std::sort(runs.begin(), runs.end());
        for (std::size_t a = 0; a < runs.size();) {
            std::size_t b = a;
            int run = 0;
            bool looked = false;
            for (; b < runs.size() && runs[b].piece == runs[a].piece; ++b) {
                run += runs[b].sign;
                looked = looked || runs[b].looked;
            }
            if (looked && run != 0)
                open[std::size_t(runs[a].piece)] = 1;
            a = b;
        }
    }
    std::vector<Piece> closedPieces;
    // Open pieces are settled at once and kept no longer: a scan of loose
    // triangles has as many pieces as faces.
    for (int id = 0; id < pieces; ++id) {
        const int* first = byPiece.data() + pieceStart[std::size_t(id)];
        const int* last = byPiece.data() + pieceStart[std::size_t(id) + 1];
        const bool closed = !open[std::size_t(id)];
        Pnt3 lo = mesh.GetV(mesh.GetF(*first).p(0)).Pos(), hi = lo;
        for (const int* at = first; at != last; ++at)
            for (int k = 0; k < 3; ++k) {
                const Pnt3& x = mesh.GetV(mesh.GetF(*at).p(k)).Pos();
                lo = Pnt3(std::min(lo.x, x.x), std::min(lo.y, x.y), std::min(lo.z, x.z));
                hi = Pnt3(std::max(hi.x, x.x), std::max(hi.y, x.y), std::max(hi.z, x.z));
            }
        if (closed) {
            closedPieces.push_back(Piece {std::vector<int>(first, last), lo, hi});
            continue;
        }
        // An open piece that all but wraps the middle of its box (a scanned
        // shell with holes) faces away from it; others (sheets, bowls, tubes)
        // keep the side they were written with.
        const Pnt3 middle = (lo + hi) * 0.5;
        double w = 0;
        for (const int* at = first; at != last; ++at)
            w += turned[std::size_t(*at)] != 0 ? -WindingTerm(mesh, *at, middle) : WindingTerm(mesh, *at, middle);
        if (w < -kWrapped)
            for (const int* at = first; at != last; ++at)
                turned[std::size_t(*at)] = turned[std::size_t(*at)] != 0 ? 0 : 1;
    }

    // Each closed piece bounds a solid, or a hollow when it lies inside an odd
    // number of others (the inner wall of a hollow shell faces into the hollow).
    const std::vector<char> hollow = Hollows(mesh, closedPieces, turned);
    for (std::size_t p = 0; p < closedPieces.size(); ++p) {
        double volume = 0;
        for (int f : closedPieces[p].faces)
            volume += VolumeTerm(mesh, f, turned[std::size_t(f)] != 0);
        if ((volume < 0) != (hollow[p] != 0))
            for (int f : closedPieces[p].faces)
                turned[std::size_t(f)] = turned[std::size_t(f)] != 0 ? 0 : 1;
    }
    int count = 0;
    for (int f = 0; f < nf; ++f)
        if (turned[std::size_t(f)] != 0) {
            TFace& face = mesh.GetF(f);
            face.SetIndex(face.p(0), face.p(2), face.p(1));
            ++count;
        }
    return count;
}

} // namespace gomb
