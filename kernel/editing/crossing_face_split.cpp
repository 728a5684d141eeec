// Each crossed face split along its pieces of the crossing curves into
// triangles: the face cut into polygons along the pieces, each polygon by ear
// clipping in the face's plane, or along inside diagonals where clipping would
// leave a flat triangle.
#include "kernel/editing/crossing_splitter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kernel/geometry/exact_orientation.h"

namespace gomb {
namespace editing {
namespace crossing {

namespace {

// Picks the coordinate to drop when the face is projected to a plane: the largest component of the
// normal, which keeps the projected area as large as possible. Ties go to the lower axis, so (1,
// 1, 0) gives 0 and (0, 1, 1) gives 1.
int DominantAxis(const Pnt3& n)
{
    const double x = std::fabs(n.x), y = std::fabs(n.y), z = std::fabs(n.z);
    return x >= y && x >= z ? 0 : (y >= z ? 1 : 2);
}

} // namespace

// Fills m_tris for both meshes, whole faces and split ones alike. A failure other than a loop
// inside a face stops it at once, so after false the lists are incomplete and must not be used.
bool Splitter::Split()
{
    bool loopsInside = false;
    for (int s = 0; s < 2; ++s) {
        const TMeshBase& m = *m_mesh[s];
        std::vector<int> tris;
        for (int f = 0; f < m.GetFNum(); ++f) {
            const TFace& face = m.GetF(f);
            if (m_faceSegs[s][f].empty()) {
                // The false marks the triangle as uncut, which lets Build carry the source face's
                // id over; pieces of a split face get -1 there.
                m_tris[s].push_back({{Id(s, face.GetIndex(0)), Id(s, face.GetIndex(1)), Id(s, face.GetIndex(2))},
                    f, false});
                continue;
            }
            tris.clear();
            if (!SplitFace(s, f, tris)) {
                // Every face holding a loop is listed before giving up.
                if (m_loopInside) {
                    // Cleared for the next face, or a later failure of another kind would pass for
                    // a loop.
                    m_loopInside = false;
                    loopsInside = true;
                    continue;
                }
                return false;
            }
            for (size_t k = 0; k + 2 < tris.size(); k += 3)
                m_tris[s].push_back({{tris[k], tris[k + 1], tris[k + 2]}, f, true});
        }
    }
    return !loopsInside;
}

// Builds the face's outline, joins the pieces into chords, cuts the outline along each chord and
// triangulates the polygons left. The corner ids are appended to tris in threes; after false, tris
// may hold part of the face and is to be discarded.
bool Splitter::SplitFace(int s, int f, std::vector<int>& tris)
{
    const TMeshBase& m = *m_mesh[s];
    const TFace& face = m.GetF(f);
    int corner[3];
    for (int i = 0; i < 3; ++i)
        corner[i] = Id(s, face.GetIndex(i));
    const Pnt3 normal = (Pos(corner[1]) - Pos(corner[0])).Cross(Pos(corner[2]) - Pos(corner[0]));
    const int drop = DominantAxis(normal);
    // Dropping an axis can mirror the face, so its own sign in the projection is the reference for
    // each later orientation test. Zero means the face has no area to split.
    const int sigma = ExactOrient2d(Pos(corner[0]), Pos(corner[1]), Pos(corner[2]), drop);
    if (sigma == 0)
        return false;

    // The face's outline with the curve's points on its sides, in order.
    const std::vector<int>& segs = m_faceSegs[s][f];
    std::vector<int> outline;
    std::vector<std::pair<double, int>> onSide;
    for (int i = 0; i < 3; ++i) {
        outline.push_back(corner[i]);
        const int e = face.GetEdgeRef(i);
        // The parameter t runs from the edge's p(0), which may be the far end of this side. A
        // point at t = 0.25 on an edge that runs against the face is sorted at 0.75.
        const bool forward = m.GetE(e).p(0) == face.GetIndex(i);
        onSide.clear();
        for (int sg : segs)
            for (int n : {m_pieces[sg].n0, m_pieces[sg].n1})
                if (m_nodes[n].mesh == s && m_nodes[n].edge == e)
                    onSide.emplace_back(forward ? m_nodes[n].t : 1.0 - m_nodes[n].t, n);
        std::sort(onSide.begin(), onSide.end());
        for (size_t k = 0; k < onSide.size(); ++k) {
            // Two points at the same parameter have no order along the side. This also catches a
            // node listed twice because two pieces of this face end at it.
            if (k > 0 && !(onSide[k].first > onSide[k - 1].first))
                return false;
            outline.push_back(m_firstNode + onSide[k].second);
        }
    }

    // The chords: runs of pieces from a point on a side to another.
    std::unordered_map<int, std::vector<int>> around;
    for (int sg : segs) {
        around[m_pieces[sg].n0].push_back(sg);
        around[m_pieces[sg].n1].push_back(sg);
    }
    std::vector<std::vector<int>> chords;
    std::unordered_set<int> taken, reached;
    size_t used = 0;
    for (const auto& entry : around) {
        const int start = entry.first;
        const bool onOutline = m_nodes[start].mesh == s;
        // A node on an edge of this mesh ends a chord and has one piece here; a node where the
        // other mesh's edge pierces the face joins two. With other counts the pieces branch or
        // break off, and the walk below would be ambiguous.
        if (entry.second.size() != (onOutline ? 1u : 2u))
            return false;
        if (!onOutline || taken.count(start))
            continue;
        std::vector<int> chord = {m_firstNode + start};
        int at = start, via = -1;
        for (;;) {
            // Both ends of each piece are already keys, so this lookup adds no entry to the map
            // that the outer loop is iterating.
            const std::vector<int>& here = around[at];
            const int sg = here[0] != via ? here[0] : (here.size() > 1 ? here[1] : -1);
            // The count of used pieces bounds the walk, which therefore ends even if the pieces
            // run in a circle.
            if (sg < 0 || used >= segs.size())
                return false;
            ++used;
            via = sg;
            at = m_pieces[sg].n0 == at ? m_pieces[sg].n1 : m_pieces[sg].n0;
            chord.push_back(m_firstNode + at);
            reached.insert(at);
            if (m_nodes[at].mesh == s)
                break;
        }
        taken.insert(start);
        taken.insert(at);
        chords.push_back(chord);
    }
    // A loop of pieces that touches no side lies wholly inside the face.
    if (used != segs.size()) {
        Pnt3 centre;
        int count = 0;
        for (const auto& entry : around)
            if (!reached.count(entry.first)) {
                centre += m_nodes[entry.first].pos;
                ++count;
            }
        if (count > 0) {
            m_loops.push_back({s, f, centre * (1.0 / count)});
            m_loopInside = true;
        }
        return false;
    }

    std::vector<std::vector<int>> polygons = {outline};
    for (const std::vector<int>& chord : chords)
        if (!Cut(polygons, chord))
            return false;
    for (const std::vector<int>& polygon : polygons) {
        const size_t before = tris.size();
        if (Triangulate(polygon, drop, sigma, tris))
            continue;
        // Ears clipped before the failure are already in tris and would overlap the second
        // attempt.
        tris.resize(before);
        if (!TriangulateByDiagonals(polygon, drop, sigma, tris))
            return false;
    }
    return true;
}

// Replaces the polygon holding both chord ends by its two halves, each still wound as before.
// Polygon u a v b with chord u x v becomes u a v x and v b u x. False when no single polygon holds
// both ends, as when an earlier chord separates them.
bool Splitter::Cut(std::vector<std::vector<int>>& polygons, const std::vector<int>& chord)
{
    const int u = chord.front(), v = chord.back();
    for (std::vector<int>& poly : polygons) {
        const auto iu = std::find(poly.begin(), poly.end(), u);
        const auto iv = std::find(poly.begin(), poly.end(), v);
        if (iu == poly.end() || iv == poly.end())
            continue;
        std::rotate(poly.begin(), iu, poly.end());
        // The rotation moved the elements under iu and iv, so v has to be looked up again.
        const size_t at = static_cast<size_t>(std::find(poly.begin(), poly.end(), v) - poly.begin());
        std::vector<int> first(poly.begin(), poly.begin() + static_cast<long>(at) + 1);
        first.insert(first.end(), chord.rbegin() + 1, chord.rend() - 1);
        std::vector<int> second(poly.begin() + static_cast<long>(at), poly.end());
        second.insert(second.end(), chord.begin(), chord.end() - 1);
        // The swap must come before the push_back, which may reallocate polygons and leave poly
        // dangling.
        poly.swap(first);
        polygons.push_back(second);
        return true;
    }
    return false;
}

// Twice the area over the sum of the squared sides, measured in space and not in the projection.
// It does not depend on size: an equilateral triangle gives about 0.289, the maximum, a right one
// with equal legs 0.25, a flat one 0.
double Splitter::Quality(int a, int b, int c) const
{
    const Pnt3 &p = Pos(a), &q = Pos(b), &r = Pos(c);
    const double sides = (q - p).SquareMagnitude() + (r - q).SquareMagnitude() + (p - r).SquareMagnitude();
    return sides > 0.0 ? (q - p).Cross(r - p).Magnitude() / sides : 0.0;
}

// Clips ears until three corners remain, consuming its own copy of the ring. Corners are emitted
// in ring order, so the triangles keep the face's winding. On failure the ears already clipped
// stay in tris.
bool Splitter::Triangulate(std::vector<int> ring, int drop, int sigma, std::vector<int>& tris) const
{
    // Up to this many corners the best ear is sought; above it the first acceptable one is taken,
    // as comparing all ears at each step costs about the cube of the ring's size.
    constexpr size_t kChooseUpTo = 64;
    constexpr double kFlattest = 1e-9;
    while (ring.size() > 3) {
        const size_t n = ring.size();
        size_t best = n;
        double bestQuality = -1.0;
        for (size_t i = 0; i < n; ++i) {
            const int p = ring[(i + n - 1) % n], c = ring[i], q = ring[(i + 1) % n];
            if (ExactOrient2d(Pos(p), Pos(c), Pos(q), drop) != sigma)
                continue;
            bool empty = true;
            for (size_t j = 0; j < n && empty; ++j) {
                const int x = ring[j];
                if (x == p || x == c || x == q)
                    continue;
                const int s1 = ExactOrient2d(Pos(p), Pos(c), Pos(x), drop);
                const int s2 = ExactOrient2d(Pos(c), Pos(q), Pos(x), drop);
                const int s3 = ExactOrient2d(Pos(q), Pos(p), Pos(x), drop);
                // A corner counts as outside only when strictly beyond one of the sides, so one
                // lying on the ear's border blocks the ear too.
                empty = s1 == -sigma || s2 == -sigma || s3 == -sigma;
            }
            if (!empty)
                continue;
            // Three points that lie on one side of the face but for the
            // rounding of the curve's points make no face.
            double quality = Quality(p, c, q);
            if (quality < kFlattest)
                continue;
            // A neighbour that lies flat between its own neighbours needs
            // the next ear to take one of them, or it is left for last.
            if (Quality(ring[(i + n - 2) % n], p, c) < kFlattest || Quality(c, q, ring[(i + 2) % n]) < kFlattest)
                quality += 1.0;
            // Quality stays below 0.3, so the added 1.0 puts an ear beside a flat neighbour ahead
            // of all ears without one.
            if (quality > bestQuality) {
                bestQuality = quality;
                best = i;
            }
            if (n > kChooseUpTo)
                break;
        }
        if (best == n)
            return false;
        tris.push_back(ring[(best + n - 1) % n]);
        tris.push_back(ring[best]);
        tris.push_back(ring[(best + 1) % n]);
        ring.erase(ring.begin() + static_cast<long>(best));
    }
    if (ExactOrient2d(Pos(ring[0]), Pos(ring[1]), Pos(ring[2]), drop) != sigma ||
        Quality(ring[0], ring[1], ring[2]) < kFlattest)
        return false;
    tris.insert(tris.end(), ring.begin(), ring.end());
    return true;
}

// Whether the segment between corners i and j runs inside the ring without touching another corner
// or crossing a side. The orientation o must already be multiplied by the face's sign, so that
// positive means a left turn along the ring.
template <class Orient>
bool Splitter::InsideDiagonal(const std::vector<int>& ring, size_t i, size_t j, int drop, Orient o) const
{
    const size_t n = ring.size();
    for (const auto& ends : {std::make_pair(i, j), std::make_pair(j, i)}) {
        const int c = ring[ends.first], b = ring[ends.second];
        const int before = ring[(ends.first + n - 1) % n], after = ring[(ends.first + 1) % n];
        // At a convex or straight corner the other end must lie strictly between the two sides; at
        // a reflex corner it must only stay out of the wedge outside the ring.
        const bool inCone = o(before, c, after) >= 0 ? o(c, b, before) > 0 && o(b, c, after) > 0
                                                     : !(o(c, b, after) >= 0 && o(b, c, before) >= 0);
        if (!inCone)
            return false;
    }
    const int a = ring[i], b = ring[j];
    const int u = (drop + 1) % 3, v = (drop + 2) % 3;
    const Pnt3 &pa = Pos(a), &pb = Pos(b);
    for (size_t k = 0; k < n; ++k) {
        if (k == i || k == j)
            continue;
        const int x = ring[k];
        const Pnt3& px = Pos(x);
        const double along = (px[u] - pa[u]) * (pb[u] - pa[u]) + (px[v] - pa[v]) * (pb[v] - pa[v]);
        const double back = (px[u] - pb[u]) * (pa[u] - pb[u]) + (px[v] - pb[v]) * (pa[v] - pb[v]);
        // With x in line with a and b, both products are non-negative only between them. For a at
        // 0 and b at 10, x at 4 gives 40 and 60, while x at 12 gives 120 and -20.
        if (o(a, b, x) == 0 && along >= 0 && back >= 0)
            return false;
        const size_t l = (k + 1) % n;
        if (l == i || l == j)
            continue;
        const int y = ring[l];
        if (o(a, b, x) * o(a, b, y) < 0 && o(x, y, a) * o(x, y, b) < 0)
            return false;
    }
    return true;
}

// Finds the triangulation whose flattest triangle is the least flat, by solving each stretch of
// the ring from shorter stretches. Nothing is added to tris unless it succeeds. The time grows
// with the cube of the ring's size and the tables with its square, hence the upper limit.
bool Splitter::TriangulateByDiagonals(const std::vector<int>& ring, int drop, int sigma, std::vector<int>& tris) const
{
    constexpr size_t kLargest = 256;
    constexpr double kFlattest = 1e-9;
    const size_t n = ring.size();
    if (n < 3 || n > kLargest)
        return false;
    auto o = [&](int a, int b, int c) { return sigma * ExactOrient2d(Pos(a), Pos(b), Pos(c), drop); };
    auto at = [n](size_t i, size_t j) { return i * n + j; };
    // best: over the ring from i to j closed by the segment j i, the least
    // flatness of its best triangulation (-1: none; neighbours: no triangle).
    std::vector<double> best(n * n, -1.0);
    std::vector<size_t> apex(n * n, n);
    // Neighbours enclose no triangle; the huge value never wins the min, so they put no limit on a
    // stretch.
    for (size_t i = 0; i + 1 < n; ++i)
        best[at(i, i + 1)] = 1e300;
    for (size_t span = 2; span < n; ++span)
        for (size_t i = 0; i + span < n; ++i) {
            const size_t j = i + span;
            // The stretch from 0 to n - 1 is closed by a side of the ring, not a diagonal, and
            // needs no test.
            if (!(i == 0 && j == n - 1) && !InsideDiagonal(ring, i, j, drop, o))
                continue;
            for (size_t k = i + 1; k < j; ++k) {
                const double worst = std::min(best[at(i, k)], best[at(k, j)]);
                if (worst < 0 || o(ring[i], ring[k], ring[j]) <= 0)
                    continue;
                const double value = std::min(worst, Quality(ring[i], ring[k], ring[j]));
                // Triangle i k j joins the two shorter stretches, both settled in earlier rounds
                // of span. For four corners, 0-2 and 1-3 are settled first, then 0-3 chooses
                // between k = 1 and k = 2.
                if (value > best[at(i, j)]) {
                    best[at(i, j)] = value;
                    apex[at(i, j)] = k;
                }
            }
        }
    // This also covers the -1 of a ring without a triangulation.
    if (best[at(0, n - 1)] < kFlattest)
        return false;
    // Reads the chosen triangles back from apex, splitting each stretch at its k until only
    // neighbours remain; n corners give n - 2 triangles.
    std::vector<std::pair<size_t, size_t>> spans = {{0, n - 1}};
    while (!spans.empty()) {
        const std::pair<size_t, size_t> sp = spans.back();
        spans.pop_back();
        if (sp.second - sp.first < 2)
            continue;
        const size_t k = apex[at(sp.first, sp.second)];
        tris.push_back(ring[sp.first]);
        tris.push_back(ring[k]);
        tris.push_back(ring[sp.second]);
        spans.emplace_back(sp.first, k);
        spans.emplace_back(k, sp.second);
    }
    return true;
}

} // namespace crossing
} // namespace editing
} // namespace gomb
