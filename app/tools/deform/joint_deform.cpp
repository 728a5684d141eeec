// Joint geometry: sections, the split at a loop, the band, bend and twist.
#include "app/tools/deform/joint_deform.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "foundation/point_ops.h"
#include "kernel/editing/clear_moves.h"
#include "kernel/geometry/axis_rotation.h"
#include "kernel/mesh/mesh_base.h"

using gomb::cvector;
using gomb::Pnt3;

namespace jointdeform {

namespace {

bool ValidVertex(const gomb::TMeshBase& mesh, int v)
{
    return v >= 0 && v < mesh.GetVNum();
}

// Grows a band from seeds over edges not yet visited, keeping vertices on the
// wanted side, within radius of the plane along the axis and within 1.5 radius
// of the loop's centre. At most 100 rounds.
void GrowBand(const gomb::TMeshBase& mesh, const cvector<int>& seeds, bool positive, const Pnt3& P, const Pnt3& N,
    const Pnt3& C, double radius, cvector<char>& edgeVisited, cvector<int>& band)
{
    cvector<char> inBand(unsigned(mesh.GetVNum()), 0);
    band = seeds;
    for (int i = 0; i < int(seeds.size()); ++i)
        inBand[seeds[i]] = 1;
    cvector<int> front = seeds;
    for (int round = 0; round < 100 && front.size() > 0; ++round) {
        cvector<int> next;
        for (int i = 0; i < int(front.size()); ++i) {
            const gomb::TVert& vert = mesh.GetV(front[i]);
            for (int k = 0; k < vert.GetAdjENum(); ++k) {
                const int e = vert.AdjE(k);
                if (e < 0 || e >= mesh.GetENum() || edgeVisited[e])
                    continue;
                edgeVisited[e] = 1;
                const int w = mesh.GetE(e).OtherEnd(front[i]);
                if (!ValidVertex(mesh, w) || inBand[w])
                    continue;
                const Pnt3& pos = mesh.GetV(w).Pos();
                const float d = float(Dot(N, pos - P));
                const bool side = positive ? d > 0.0001f : d < 0.0001f;
                if (side && std::fabs(d) < float(radius) && float((pos - C).Magnitude()) < float(1.5 * radius)) {
                    inBand[w] = 1;
                    next.push_back(w);
                }
            }
        }
        for (int i = 0; i < int(next.size()); ++i)
            band.push_back(next[i]);
        front = next;
    }
}

// The section goes across the part, as a joint does, rather than shaving a
// cap off its surface: both sides of the split reach beyond the plane by at
// least half the section's radius. Near a convex corner (the outside of an
// elbow, say) a plane almost touching the surface gives the shortest loop of
// all, and with it as the joint the whole part would turn.
enum class Section { Across, Shaves, Undivided };

// Undivided: the loop leaves the part in one piece, as round an arm of a ring
// (a torus, a handle), which no joint can bend, or the part has other shells.
Section SectionKind(const gomb::TMeshBase& mesh, const Pnt3& point, const Pnt3& normal, float length)
{
    cvector<int> positive;
    if (!SplitMeshAtLoop(mesh, positive, point, normal))
        return Section::Undivided;
    cvector<char> onPositive(unsigned(mesh.GetVNum()), 0);
    for (int i = 0; i < int(positive.size()); ++i)
        onPositive[positive[i]] = 1;
    double ahead = 0, behind = 0;
    for (int v = 0; v < mesh.GetVNum(); ++v) {
        const double d = Dot(normal, mesh.GetV(v).Pos() - point);
        if (onPositive[v])
            ahead = std::max(ahead, d);
        else
            behind = std::max(behind, -d);
    }
    const double reach = 0.5 * length / (2 * M_PI);
    return ahead >= reach && behind >= reach ? Section::Across : Section::Shaves;
}

} // namespace

bool IntersectLineWithPlane(Pnt3& result, Pnt3 L, Pnt3 D, Pnt3 Q, Pnt3 N)
{
    const Pnt3 A = L - D * 10000.0;
    const Pnt3 B = L + D * 10000.0;
    const float dA = float(Dot(N, A - Q));
    const float dB = float(Dot(N, B - Q));
    if (std::fabs(dA) < 0.001f && std::fabs(dB) < 0.001f)
        return false;
    const int sA = dA < 0 ? -1 : 1;
    const int sB = dB < 0 ? -1 : 1;
    Pnt3 R;
    if (sA != sB) {
        const float t = std::fabs(dA) / (std::fabs(dA) + std::fabs(dB));
        R = A + (B - A) * double(t);
    } else {
        if (std::fabs(dA - dB) < 0.001f)
            return false;
        R = (B * double(dA) - A * double(dB)) * (1.0 / double(dA - dB));
    }
    const float s = float(Dot(N, R - Q));
    result = R - N * double(s);
    return true;
}

double LoopLength(const cvector<Pnt3>& loop)
{
    double sum = 0;
    for (int i = 1; i < int(loop.size()); ++i)
        sum += (loop[i] - loop[i - 1]).Magnitude();
    return sum;
}

Pnt3 LoopCentre(const cvector<Pnt3>& loop)
{
    const int n = int(loop.size()) - 1;
    if (n <= 0)
        return loop.size() > 0 ? loop[0] : Pnt3();
    Pnt3 c;
    for (int i = 0; i < n; ++i)
        c += loop[i];
    return c * (1.0 / n);
}

bool ShortestSection(const gomb::TMeshBase& mesh, const Pnt3& point, const Pnt3& right, const Pnt3& view,
    Pnt3& normal, cvector<Pnt3>& loop)
{
    struct Candidate {
        float length;
        Pnt3 normal;
        cvector<Pnt3> loop;
    };
    std::vector<Candidate> found;
    for (int i = 0; i < 36; ++i) {
        const float phi = float(i * M_PI * 5 / 180);
        const Pnt3 n = RotatePointAroundAxis(right, view, phi);
        cvector<Pnt3> pts;
        cvector<int> edges;
        if (mesh.IntersectPlane(point, n, pts, edges))
            found.push_back({float(LoopLength(pts)), n, pts});
    }
    if (found.empty())
        return false;
    // Shortest first; an earlier plane wins a tie.
    std::stable_sort(found.begin(), found.end(),
        [](const Candidate& a, const Candidate& b) { return a.length < b.length; });
    // The shortest section that does not merely shave the surface is the
    // joint. Where that one goes round an arm of a ring there is no joint: a
    // longer section along the arm, or a shaved cap, would turn part of the
    // ring away from the rest and tear it.
    const Candidate* chosen = &found[0];
    for (const Candidate& c : found) {
        const Section kind = SectionKind(mesh, point, c.normal, c.length);
        if (kind == Section::Undivided)
            return false;
        if (kind == Section::Across) {
            chosen = &c;
            break;
        }
    }
    normal = chosen->normal;
    loop = chosen->loop;
    return true;
}

bool SplitMeshAtLoop(const gomb::TMeshBase& mesh, cvector<int>& positive, const Pnt3& P, const Pnt3& N)
{
    cvector<Pnt3> pts;
    cvector<int> edges;
    if (!mesh.IntersectPlane(P, N, pts, edges))
        return false;
    const int nv = mesh.GetVNum();
    cvector<signed char> side(unsigned(nv), 0);
    cvector<char> cut(unsigned(mesh.GetENum()), 0);
    for (int i = 0; i < int(edges.size()); ++i)
        cut[edges[i]] = 1;
    for (int i = 0; i < int(edges.size()); ++i) {
        const gomb::TEdge& e = mesh.GetE(edges[i]);
        const int p = e.GetIndex(0), q = e.GetIndex(1);
        if (!ValidVertex(mesh, p) || !ValidVertex(mesh, q))
            return false;
        const bool pPositive = float(Dot(N, mesh.GetV(p).Pos() - P)) > 0.0001f;
        side[p] = pPositive ? 1 : -1;
        side[q] = pPositive ? -1 : 1;
    }
    for (signed char s : {1, -1}) {
        cvector<int> queue;
        for (int v = 0; v < nv; ++v)
            if (side[v] == s)
                queue.push_back(v);
        for (int head = 0; head < int(queue.size()); ++head) {
            const gomb::TVert& vert = mesh.GetV(queue[head]);
            for (int k = 0; k < vert.GetAdjENum(); ++k) {
                const int e = vert.AdjE(k);
                if (e < 0 || e >= mesh.GetENum() || cut[e])
                    continue;
                const int w = mesh.GetE(e).OtherEnd(queue[head]);
                if (ValidVertex(mesh, w) && side[w] == 0) {
                    side[w] = s;
                    queue.push_back(w);
                }
            }
        }
    }
    cvector<int> result;
    for (int v = 0; v < nv; ++v) {
        if (side[v] == 0)
            return false;
        if (side[v] == 1)
            result.push_back(v);
    }
    // On a ring (a torus, a handle) the positive side runs on round the far
    // arm and comes back to the loop from below: an uncut edge then joins the
    // two sides with an end lying on the wrong side of the plane. (Where the
    // loop runs through a vertex on the plane, an uncut edge may join the
    // sides with each end where it belongs.)
    for (int e = 0; e < mesh.GetENum(); ++e) {
        if (cut[e])
            continue;
        const gomb::TEdge& edge = mesh.GetE(e);
        const int p = edge.GetIndex(0), q = edge.GetIndex(1);
        if (!ValidVertex(mesh, p) || !ValidVertex(mesh, q) || side[p] == side[q])
            continue;
        for (const int v : {p, q})
            if (float(side[v]) * float(Dot(N, mesh.GetV(v).Pos() - P)) < -0.0001f)
                return false;
    }
    positive = result;
    return true;
}

bool ComputeJointRegion(const gomb::TMeshBase& mesh, double radius, const Pnt3& P, const Pnt3& N,
    cvector<int>& regionA, cvector<int>& regionB, Pnt3& bandStart, Pnt3& bandEnd)
{
    cvector<int> S;
    if (!SplitMeshAtLoop(mesh, S, P, N))
        return false;
    cvector<Pnt3> pts;
    cvector<int> edges;
    if (!mesh.IntersectPlane(P, N, pts, edges))
        return false;
    bandStart = P - N * radius;
    bandEnd = P + N * radius;
    const Pnt3 C = LoopCentre(pts);

    const int nv = mesh.GetVNum();
    cvector<char> posSeen(unsigned(nv), 0), negSeen(unsigned(nv), 0);
    cvector<int> posSeeds, negSeeds;
    cvector<char> edgeVisited(unsigned(mesh.GetENum()), 0);
    for (int i = 0; i < int(edges.size()); ++i) {
        const gomb::TEdge& e = mesh.GetE(edges[i]);
        int p = e.GetIndex(0), q = e.GetIndex(1);
        if (!(float(Dot(N, mesh.GetV(p).Pos() - P)) > 0.0001f))
            std::swap(p, q);
        if (!posSeen[p]) {
            posSeen[p] = 1;
            posSeeds.push_back(p);
        }
        if (!negSeen[q]) {
            negSeen[q] = 1;
            negSeeds.push_back(q);
        }
        edgeVisited[edges[i]] = 1;
    }
    cvector<int> posBand, negBand;
    GrowBand(mesh, posSeeds, true, P, N, C, radius, edgeVisited, posBand);
    GrowBand(mesh, negSeeds, false, P, N, C, radius, edgeVisited, negBand);

    cvector<char> inB(unsigned(nv), 0);
    cvector<int> B = negBand;
    for (int i = 0; i < int(negBand.size()); ++i)
        inB[negBand[i]] = 1;
    for (int i = 0; i < int(posBand.size()); ++i)
        if (!inB[posBand[i]]) {
            inB[posBand[i]] = 1;
            B.push_back(posBand[i]);
        }
    cvector<int> A;
    for (int i = 0; i < int(S.size()); ++i)
        if (!inB[S[i]])
            A.push_back(S[i]);
    regionA = A;
    regionB = B;
    return true;
}

namespace {

std::vector<char> Flags(const gomb::TMeshBase& mesh, const cvector<int>& regionA, const cvector<int>& regionB)
{
    std::vector<char> flags(static_cast<size_t>(mesh.GetVNum()), 0);
    for (const cvector<int>* list : {&regionA, &regionB})
        for (int i = 0; i < int(list->size()); ++i)
            if (ValidVertex(mesh, (*list)[i]))
                flags[(*list)[i]] = 1;
    return flags;
}

} // namespace

bool BendRegions(gomb::TMeshBase& mesh, const cvector<int>& regionA, const cvector<int>& regionB,
    const Pnt3& bandStart, const Pnt3& bandEnd, const Pnt3& C, const Pnt3& axis, double angle,
    gomb::editing::MovedFacesCheck* check)
{
    const AxisTurn turn(axis, angle);
    return gomb::editing::MoveKeepingClear(mesh, Flags(mesh, regionA, regionB), [&] {
        for (int i = 0; i < int(regionA.size()); ++i) {
            if (!ValidVertex(mesh, regionA[i]))
                continue;
            gomb::TVert& v = mesh.GetV(regionA[i]);
            v.Pos() = C + turn(v.Pos_Org() - C);
        }
        const Pnt3 e = (bandEnd - bandStart).Normalize();
        const float l = float((bandEnd - bandStart).Magnitude());
        for (int i = 0; i < int(regionB.size()); ++i) {
            if (!ValidVertex(mesh, regionB[i]))
                continue;
            gomb::TVert& v = mesh.GetV(regionB[i]);
            const Pnt3 R = C + turn(v.Pos_Org() - C);
            // The share of the way from the moving-side end to the fixed-side
            // end. A band vertex can lie beyond either end (faces longer than
            // the band, as on a part of long slivers): past the moving-side
            // end it turns fully with the side, as the faces it shares with
            // that side do. Measured as a distance from that end, it stayed
            // put while the rest of the side turned, and the side's end was
            // torn from its rim (the bend was refused as crossing itself).
            float k = l > 0 ? float(Dot(bandEnd - v.Pos_Org(), e)) / l : 1.0f;
            k = std::min(std::max(k, 0.0f), 1.0f);
            v.Pos() = R * double(1 - k) + v.Pos_Org() * double(k);
        }
    }, check);
}

bool TwistRegions(gomb::TMeshBase& mesh, const cvector<int>& regionA, const cvector<int>& regionB,
    const Pnt3& planePoint, const Pnt3& axis, double angle, gomb::editing::MovedFacesCheck* check)
{
    cvector<char> in(unsigned(mesh.GetVNum()), 0);
    cvector<int> V;
    for (const cvector<int>* list : {&regionA, &regionB})
        for (int i = 0; i < int(list->size()); ++i) {
            const int v = (*list)[i];
            if (ValidVertex(mesh, v) && !in[v]) {
                in[v] = 1;
                V.push_back(v);
            }
        }
    cvector<Pnt3> pts;
    cvector<int> edges;
    if (!mesh.IntersectPlane(planePoint, axis, pts, edges))
        return false;
    const Pnt3 c = LoopCentre(pts);
    double dmin = 1000000, dmax = -1000000;
    for (int i = 0; i < int(V.size()); ++i) {
        const double d = Dot(axis, mesh.GetV(V[i]).Pos() - c);
        dmin = std::min(dmin, d);
        dmax = std::max(dmax, d);
    }
    if (!(dmax > dmin))
        return false;
    return gomb::editing::MoveKeepingClear(mesh, Flags(mesh, regionA, regionB), [&] {
        for (int i = 0; i < int(V.size()); ++i) {
            Pnt3& pos = mesh.GetV(V[i]).Pos();
            const double d = Dot(axis, pos - c);
            const double phi = angle * std::sin(M_PI / 2 * (d - dmin) / (dmax - dmin));
            const Pnt3 u = pos - c;
            pos = c + u * std::cos(phi) + axis.Cross(u) * std::sin(phi) + axis * (Dot(axis, u) * (1 - std::cos(phi)));
        }
    }, check);
}

} // namespace jointdeform
