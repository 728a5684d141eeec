// Strips between point sequences, sweep tubes and the band that joins two open
// meshes.
#include "kernel/editing/loop_patches.h"

#include <algorithm>

#include "foundation/point_ops.h"
#include "kernel/editing/mesh_merge.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/mesh/mesh_append.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TEdge;
using gomb::TFace;
using gomb::TMeshBase;
using gomb::TVert;

using meshappend::AddVertex;
using meshappend::AddFace;

namespace {

// Fills the gap between two point sequences with triangles, builds a closed-tip tube from rings,
// and joins two open meshes with such a band. A band begins as index records that AddFaceForStrip
// appends in recursion order; OrderStrip then chains them from the start pair, and the patch
// builders turn them into faces. LinkTwoMeshs picks the rim of the first mesh, walks the second
// mesh's rim from the matching point, builds the band, compares its winding with the second mesh's
// faces, and merges the three parts last.
float FDist(const Pnt3& a, const Pnt3& b) { return static_cast<float>((a - b).Magnitude()); }

// Slot 3 tells readers how to take the rest: for kind 0 slots 0 and 1 index the second sequence
// and slot 2 the first; for kind 1 slots 0 and 2 index the first and slot 1 the second.
cvector<int> Record(int a, int b, int c, int kind)
{
    cvector<int> r;
    r.push_back(a);
    r.push_back(b);
    r.push_back(c);
    r.push_back(kind);
    return r;
}

// Index of the vertex of mesh nearest p (the first of equals), -1 for none.
int NearestVertex(const TMeshBase& mesh, const Pnt3& p)
{
    int best = -1;
    // A vertex at this distance or beyond is not picked, so -1 can come back for a mesh that has
    // vertices.
    float bestD = 1000000.0f;
    for (int v = 0; v < mesh.GetVNum(); ++v) {
        const float d = FDist(mesh.GetV(v).Pos(), p);
        if (d < bestD) {
            bestD = d;
            best = v;
        }
    }
    return best;
}

// True when face f of mesh runs from a to b.
bool Runs(const TMeshBase& mesh, int f, int a, int b)
{
    const TFace& face = mesh.GetF(f);
    for (int k = 0; k < 3; ++k)
        if (face.p(k) == a && face.p((k + 1) % 3) == b)
            return true;
    return false;
}

} // namespace

// Needs a <= end and b <= c, and yields end - a records of kind 1 and c - b of kind 0. For (0, 2,
// 0, 2) with first[1] nearest to the middle segment 1 -> 2, it appends (1, 2, 1, 0), then the left
// half (0, 1, 0, 2 → b = 0, d = 1) and the right half (1, 2, 2, 2): four records in all.
bool AddFaceForStrip(int a, int end, int b, int c, const cvector<Pnt3>& first, const cvector<Pnt3>& second,
    cvector<cvector<int>>& strip)
{
    if (c - b >= 1) {
        const int d = (b + c) / 2;
        int e = a;
        float best = 1000000.0f;
        Pnt3 foot;
        for (int k = a; k <= end; ++k) {
            const float dist =
                static_cast<float>(GetDistanceFromPtToLineSeg(first[k], second[d], second[d + 1], foot));
            if (dist < best) {
                best = dist;
                e = k;
            }
        }
        strip.push_back(Record(d, d + 1, e, 0));
        // Both halves meet at apex e, and the segment d -> d + 1 belongs to neither, so no segment
        // is covered twice and the indices never run backwards along the strip.
        AddFaceForStrip(a, e, b, d, first, second, strip);
        AddFaceForStrip(e, end, d + 1, c, first, second, strip);
        return true;
    }
    // With a single second point left, the remaining first segments fan out from it; nothing is
    // added when a equals end.
    for (int k = a; k < end; ++k)
        strip.push_back(Record(k, b, k + 1, 1));
    return true;
}

// Follows the strip as a path of pairs: a kind 0 record fits when its segment starts at q and its
// apex is p, and moves q on; kind 1 moves p on. The records are taken by value because matched
// ones are erased.
cvector<cvector<int>> OrderStrip(cvector<cvector<int>> records, int p, int q)
{
    cvector<cvector<int>> ordered;
    while (!records.empty()) {
        bool found = false;
        for (unsigned i = 0; i < records.size(); ++i) {
            const cvector<int>& r = records[i];
            if (r[3] == 0 && r[0] == q && r[2] == p) {
                ++q;
            } else if (r[3] == 1 && r[0] == p && r[1] == q) {
                ++p;
            } else {
                continue;
            }
            // r refers into records, so it has to be copied out before the erase shifts the
            // entries.
            ordered.push_back(r);
            records.erase(records.begin() + i);
            found = true;
            break;
        }
        if (!found)
            break;
    }
    return ordered;
}

Pnt3 WindingNormal(const cvector<Pnt3>& pts)
{
    // The loop's area vector (the sum of the cross products of consecutive points
    // about their centre): the turns at single points of a finely sampled curve
    // are small and zigzag in sign, so their sum may point either way; the area
    // is set by the whole loop.
    const int n = static_cast<int>(pts.size());
    Pnt3 centre;
    for (const Pnt3& p : pts)
        centre += p;
    centre = centre * (1.0 / (n > 0 ? n : 1));
    Pnt3 sum;
    // The modulo joins the last point to the first. Where the sequence already repeats its first
    // point, that pair is equal and its cross product adds nothing.
    for (int c = 0; c < n; ++c)
        sum += (pts[c] - centre).Cross(pts[(c + 1) % n] - centre);
    return sum.Normalize();
}

// Face indices count from 0, so patch must come in empty. The caller's first is rewritten; second
// is left as it is.
bool MakeMeshPatchWith2Loops(cvector<Pnt3>& first, cvector<Pnt3>& second, TMeshBase& patch)
{
    const int m = static_cast<int>(first.size()) - 1;
    const int n = static_cast<int>(second.size()) - 1;
    if (m < 1 || n < 1)
        return false;

    // The seam: the nearest first-loop point that faces second's first segment.
    int seam = -1;
    float best = 1000000.0f;
    Pnt3 foot;
    for (int k = 0; k < m; ++k) {
        const float d = static_cast<float>(GetDistanceFromPtToLineSeg(first[k], second[0], second[1], foot));
        if (!(d < best))
            continue;
        // The angle limits reject points nearly in line with the segment, which would make a
        // sliver of the first triangle. best changes just for an accepted point, so a nearer
        // rejected one does not hide a farther usable one.
        const double a0 = GetAngleOf2Vector(first[k] - second[0], second[1] - second[0]);
        const double a1 = GetAngleOf2Vector(first[k] - second[1], second[0] - second[1]);
        if (a0 > 0.3 && a0 < 2.84 && a1 > 0.3 && a1 < 2.84) {
            best = d;
            seam = k;
        }
    }
    if (seam == -1)
        return false;

    cvector<Pnt3> rotated;
    for (int i = seam; i <= m; ++i)
        rotated.push_back(first[i]);
    // Starts at 1 because first[m] already stands for first[0]. With m = 4 and seam = 2 the order
    // is 2, 3, 4, 1, 2: again five entries, closed at the seam point.
    for (int i = 1; i <= seam; ++i)
        rotated.push_back(first[i]);
    first = rotated;
    // Reversing keeps the seam point at index 0, since the closed loop holds it at both ends.
    if (Dot(WindingNormal(first), WindingNormal(second)) < 0)
        std::reverse(first.begin(), first.end());

    cvector<cvector<int>> strip;
    // Starts at (1, 1) because the two seam faces below already cover segment 0 -> 1 of both
    // loops; they and the m + n - 2 records make m + n faces.
    AddFaceForStrip(1, m, 1, n, first, second, strip);
    const cvector<cvector<int>> ordered = OrderStrip(strip, 1, 1);

    for (int i = 0; i < m; ++i)
        AddVertex(patch, first[i]);
    for (int k = 0; k < n; ++k)
        AddVertex(patch, second[k]);
    // Fold the closing entries back onto the starts: with m = 4 and n = 3, f(4) is 0 and s(3) is
    // 4.
    auto f = [m](int i) { return i % m; };
    auto s = [m, n](int k) { return m + k % n; };
    AddFace(patch, s(1), f(0), s(0));
    AddFace(patch, f(1), f(0), s(1));
    for (unsigned i = 0; i < ordered.size(); ++i) {
        const cvector<int>& r = ordered[i];
        if (r[3] == 0)
            AddFace(patch, s(r[1]), f(r[2]), s(r[0]));
        else
            AddFace(patch, f(r[0]), s(r[1]), f(r[2]));
    }
    patch.CreateMeshEdges();
    patch.SetBoundaryFlag(0, 0, 0);
    return true;
}

void MakeMeshPatchWith2Lines(const cvector<Pnt3>& first, const cvector<Pnt3>& second, TMeshBase& patch)
{
    const int m = static_cast<int>(first.size());
    const int n = static_cast<int>(second.size());
    patch.clear();
    if (m < 1 || n < 1)
        return;
    cvector<cvector<int>> strip;
    AddFaceForStrip(0, m - 1, 0, n - 1, first, second, strip);
    const cvector<cvector<int>> ordered = OrderStrip(strip, 0, 0);
    for (int i = 0; i < m; ++i)
        AddVertex(patch, first[i]);
    for (int k = 0; k < n; ++k)
        AddVertex(patch, second[k]);
    // Indices need no wrapping here, as the lines stay open. The corner order is the reverse of
    // the one MakeMeshPatchWith2Loops uses for the same records.
    for (unsigned i = 0; i < ordered.size(); ++i) {
        const cvector<int>& r = ordered[i];
        if (r[3] == 0)
            AddFace(patch, m + r[0], r[2], m + r[1]);
        else
            AddFace(patch, r[2], m + r[1], r[0]);
    }
}

void MakeSweepMesh(const cvector<cvector<Pnt3>>& rings, TMeshBase& mesh)
{
    const int m = static_cast<int>(rings.size());
    if (m < 2)
        return;
    const int n = static_cast<int>(rings[0].size());
    if (n < 3)
        return;
    for (int r = 1; r + 1 < m; ++r)
        if (static_cast<int>(rings[r].size()) < n)
            return;
    if (rings[m - 1].empty())
        return;

    // The counts must match what the loops below write, as edges and faces are filled by running
    // index. For m = 3 rings of n = 4 points: 9 vertices, 20 edges (8 around, 4 along, 4 diagonal,
    // 4 to the tip) and 12 faces.
    mesh.SetVNum(n * (m - 1) + 1);
    mesh.SetENum(n * (3 * m - 4));
    mesh.SetFNum(n * (2 * m - 3));
    auto P = [n](int r, int k) { return r * n + (k % n); };
    const int tip = n * (m - 1);
    for (int r = 0; r + 1 < m; ++r)
        for (int k = 0; k < n; ++k) {
            TVert& v = mesh.GetV(P(r, k));
            v.Pos() = rings[r][k];
            v.BoundaryMark = r == 0 ? 1 : 0;
        }
    mesh.GetV(tip).Pos() = rings[m - 1][0];
    mesh.GetV(tip).BoundaryMark = 0;

    int e = 0;
    auto edge = [&](int a, int b) { mesh.GetE(e++).SetIndex(a, b); };
    for (int r = 0; r + 1 < m; ++r)
        for (int k = 0; k < n; ++k)
            edge(P(r, k), P(r, k + 1));
    for (int r = 0; r + 2 < m; ++r)
        for (int k = 0; k < n; ++k)
            edge(P(r, k), P(r + 1, k));
    // The diagonals must be those shared by the two faces of a quad below, from (r, k + 1) to (r +
    // 1, k).
    for (int r = 0; r + 2 < m; ++r)
        for (int k = 0; k < n; ++k)
            edge(P(r, k + 1), P(r + 1, k));
    for (int k = 0; k < n; ++k)
        edge(P(m - 2, k), tip);

    int f = 0;
    auto face = [&](int a, int b, int c) { mesh.GetF(f++).SetIndex(a, b, c); };
    for (int r = 0; r + 2 < m; ++r)
        for (int k = 0; k < n; ++k) {
            face(P(r, k + 1), P(r + 1, k), P(r, k));
            face(P(r, k + 1), P(r + 1, k + 1), P(r + 1, k));
        }
    for (int k = 0; k < n; ++k)
        face(P(m - 2, k + 1), tip, P(m - 2, k));
}

int NearestRim(const TMeshBase& mesh, const cvector<cvector<int>>& rims, const cvector<Pnt3>& pts)
{
    if (rims.size() <= 1)
        return rims.size() == 1 ? 0 : -1;
    int chosen = -1;
    // Negative means not set yet. Sums of 3 and 10 choose the first rim, as 3 < 5; sums of 3 and 5
    // give -1, as 3 is not below 2.5.
    double best = -1, next = -1;
    for (unsigned k = 0; k < rims.size(); ++k) {
        double sum = 0;
        for (unsigned i = 0; i < pts.size(); ++i) {
            float nearest = 1e30f;
            for (unsigned j = 0; j < rims[k].size(); ++j)
                nearest = std::min(nearest, FDist(pts[i], mesh.GetV(rims[k][j]).Pos()));
            sum += nearest;
        }
        if (best < 0 || sum < best) {
            next = best;
            best = sum;
            chosen = int(k);
        } else if (next < 0 || sum < next) {
            next = sum;
        }
    }
    // Two rims about as near leave no way to tell which one is meant.
    return best < 0.5 * next ? chosen : -1;
}

bool LinkTwoMeshs(TMeshBase& first, TMeshBase& second, TMeshBase& result)
{
    if (first.GetVNum() == 0) {
        if (second.GetVNum() > 0)
            result = second;
        return false;
    }
    if (second.GetVNum() == 0) {
        result = first;
        return false;
    }
    if (!first.HasBoundaryFlagSet())
        first.SetBoundaryFlag(0, 0, 0);
    if (!second.HasBoundaryFlagSet())
        second.SetBoundaryFlag(0, 0, 0);
    cvector<cvector<int>> loopsA, edgesA, loopsB, edgesB;
    first.FindBLoop(loopsA, edgesA);
    second.FindBLoop(loopsB, edgesB);
    if (loopsA.size() < 1 || loopsB.size() != 1 || loopsB[0].size() < 2)
        return false;
    cvector<Pnt3> secondRim;
    for (unsigned i = 0; i < loopsB[0].size(); ++i)
        secondRim.push_back(second.GetV(loopsB[0][i]).Pos());
    const int chosen = NearestRim(first, loopsA, secondRim);
    if (chosen < 0 || loopsA[chosen].size() < 2)
        return false;

    // The patch builder treats the last entry as a repeat of the first, so an unclosed rim is
    // closed here.
    cvector<int> rimA = loopsA[chosen];
    if (rimA[rimA.size() - 1] != rimA[0])
        rimA.push_back(rimA[0]);
    cvector<Pnt3> A;
    for (unsigned i = 0; i < rimA.size(); ++i)
        A.push_back(first.GetV(rimA[i]).Pos());

    // The rim of second from its point matching A[0], in A's direction.
    int v = -1;
    float best = 1000000.0f;
    for (unsigned i = 0; i < loopsB[0].size(); ++i) {
        const float d = FDist(second.GetV(loopsB[0][i]).Pos(), A[0]);
        if (d < best) {
            best = d;
            v = loopsB[0][i];
        }
    }
    int ends[2] = {-1, -1}, found = 0;
    for (unsigned i = 0; i < edgesB[0].size(); ++i) {
        const int e = edgesB[0][i];
        if (e < 0 || e >= second.GetENum())
            continue;
        const TEdge& edge = second.GetE(e);
        if (edge.p(0) != v && edge.p(1) != v)
            continue;
        if (found < 2)
            ends[found] = edge.OtherEnd(v);
        // Counts past two on purpose: a vertex where the rim touches itself has more than two rim
        // edges and no clear way on, so the join is refused.
        ++found;
    }
    if (found != 2)
        return false;
    // The neighbour nearer to A[1] sets the direction of the walk.
    const int toward = FDist(A[1], second.GetV(ends[1]).Pos()) > FDist(A[1], second.GetV(ends[0]).Pos())
                           ? ends[0]
                           : ends[1];
    cvector<int> rimB, walkedEdges;
    cvector<Pnt3> B;
    if (!second.FindOneBLoop(v, toward, rimB, B, walkedEdges))
        return false;

    TMeshBase band;
    cvector<Pnt3> bandA = A;
    if (!MakeMeshPatchWith2Loops(bandA, B, band))
        return false;

    // Walking the band's rim from the same two points as B makes entry i of bandRim correspond to
    // entry i of rimB, which the comparison below relies on.
    const int b0 = NearestVertex(band, B[0]);
    const int b1 = NearestVertex(band, B[1]);
    cvector<int> bandRim, bandEdges;
    cvector<Pnt3> bandPts;
    if (!band.FindOneBLoop(b0, b1, bandRim, bandPts, bandEdges))
        return false;

    // Along second's rim, a consistently oriented band runs each shared edge the
    // other way from second's face; turn the band when most pairs disagree.
    int agree = 0, disagree = 0;
    for (unsigned i = 0; i + 1 < bandRim.size() && i + 1 < rimB.size(); ++i) {
        const int ba = bandRim[i], bb = bandRim[i + 1];
        const int sa = rimB[i], sb = rimB[i + 1];
        const int be = band.GetEdgeIdBy(ba, bb);
        const int se = second.GetEdgeIdBy(sa, sb);
        if (be < 0 || se < 0)
            continue;
        // A rim edge has a face on one side, which may sit in either slot.
        const int bf = band.GetE(be).GetFIdx(0) != -1 ? band.GetE(be).GetFIdx(0) : band.GetE(be).GetFIdx(1);
        const int sf = second.GetE(se).GetFIdx(0) != -1 ? second.GetE(se).GetFIdx(0) : second.GetE(se).GetFIdx(1);
        if (bf < 0 || sf < 0)
            continue;
        // Equal answers mean both faces run the shared edge the same way, which is the wrong
        // winding for neighbours.
        if (Runs(band, bf, ba, bb) == Runs(second, sf, sa, sb))
            ++disagree;
        else
            ++agree;
    }
    if (disagree > agree) {
        for (int f = 0; f < band.GetFNum(); ++f) {
            TFace& face = band.GetF(f);
            // Swapping the outer corners reverses the winding; edges and boundary flags are then
            // rebuilt from the turned faces.
            face.SetIndex(face.p(2), face.p(1), face.p(0));
        }
        band.CreateMeshEdges();
        band.SetBoundaryFlag(0, 0, 0);
    }
    band.ComputeNormals(false, true);

    TMeshBase joined;
    TMeshBase* parts[3] = {&first, &band, &second};
    MergeMesh(&joined, parts, 3);
    joined.CreateMeshEdges();
    joined.ComputeNormals(true, true);
    // Assigned last, so the failed returns after the empty-input checks leave result untouched.
    result = joined;
    return true;
}
