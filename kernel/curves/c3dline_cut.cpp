// Cutting a surface polyline from a mesh by a plane through its two control points.
#include <algorithm>
#include <cmath>

#include "kernel/curves/c3dline.h"
#include "kernel/curves/surface_lookups.h"
#include "kernel/geometry/side_tests.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {

namespace {

using surface::ValidFace;
using surface::ValidEdge;
using surface::Bary;
using surface::FromBary;

// Two points of one face closer than this (squared) make no line.
constexpr double kSameFaceGap2 = 1e-6;
// A closed cut that needs more crossings than this is a runaway walk.
constexpr int kMaxClosedCrossings = 10000;
// Coincident ends are pulled this far apart.
constexpr double kEndSeparation = 1e-5;

// Chain entries can be -1, so the index is checked before any face or corner is read; such an
// entry simply holds nothing.
bool Holds(const TMeshBase& m, const Pnt3& p, int f)
{
    if (!ValidFace(m, f))
        return false;
    const TFace& face = m.GetF(f);
    return IsPointIn3DTriangle(p, m.GetV(face.GetIndex(0)).Pos(), m.GetV(face.GetIndex(1)).Pos(),
        m.GetV(face.GetIndex(2)).Pos(), false);
}

// Gives -1 when either edge index is invalid, and callers treat -1 as a gap in the cut.
int SharedFace(const TMeshBase& m, int e1, int e2)
{
    if (!ValidEdge(m, e1) || !ValidEdge(m, e2))
        return -1;
    return m.GetFaceIdxBy(e1, e2);
}

// An invalid edge index counts as boundary, and testing it first keeps GetE from being called with
// it. Both builders apply this to E[0] to choose between the open and the closed walk.
bool IsBoundaryEdge(const TMeshBase& m, int e)
{
    return !ValidEdge(m, e) || m.GetE(e).GetFIdx(0) == -1 || m.GetE(e).GetFIdx(1) == -1;
}

// The two faces share an edge whose two faces are exactly these two.
bool Adjacent(const TMeshBase& m, int f, int g)
{
    if (!ValidFace(m, f) || !ValidFace(m, g) || f == g)
        return false;
    // It is enough to walk the three edges of f, since an edge shared with g must be one of them.
    // The face pair is compared in both orders because an edge may store them either way round.
    for (int k = 0; k < 3; ++k) {
        const int e = m.GetF(f).GetEdgeRef(k);
        if (!ValidEdge(m, e))
            continue;
        const TEdge& te = m.GetE(e);
        if ((te.GetFIdx(0) == f && te.GetFIdx(1) == g) || (te.GetFIdx(0) == g && te.GetFIdx(1) == f))
            return true;
    }
    return false;
}

// The % operator keeps the sign of a negative left operand, so n is added before the second
// remainder: Mod(-1, 10) is 9, not -1. n must be positive.
int Mod(int a, int n) { return ((a % n) + n) % n; }

// The faces of the cut between consecutive edges: chain face k lies between
// E[k] and E[k + 1].
cvector<int> ChainFaces(const TMeshBase& m, const cvector<int>& E)
{
    // A failed lookup is stored as -1 rather than skipped, so that chain position k still matches
    // E[k] and E[k + 1]. The result has one entry fewer than E.
    cvector<int> c;
    for (int k = 0; k + 1 < int(E.size()); ++k)
        c.push_back(SharedFace(m, E[k], E[k + 1]));
    return c;
}

// Since a chain may hold -1 entries, searching for -1 could give a real position; callers must
// rule out a face of -1 beforehand.
int FirstPosition(const cvector<int>& faces, int f)
{
    for (unsigned k = 0; k < faces.size(); ++k)
        if (faces[k] == f)
            return int(k);
    return -1;
}

// Leaves out the gap between the last point and the first, which Create2 adds itself for a closed
// cut. Fewer than two points give 0.
double PolylineLength(const cvector<Pnt3>& P)
{
    double sum = 0.0;
    for (unsigned i = 1; i < P.size(); ++i)
        sum += (P[i] - P[i - 1]).Magnitude();
    return sum;
}

template <typename T>
void DropFirst(cvector<T>& list)
{
    if (list.size() > 0)
        list.erase(list.begin());
}

} // namespace

// The loose test Holds takes a point a ten-thousandth from a corner as inside
// every face around that corner.
bool HoldsExactly(const TMeshBase& m, const Pnt3& p, int f)
{
    if (!ValidFace(m, f))
        return false;
    const TFace& face = m.GetF(f);
    const Pnt3 a = m.GetV(face.GetIndex(0)).Pos(), b = m.GetV(face.GetIndex(1)).Pos(),
               c = m.GetV(face.GetIndex(2)).Pos();
    const Pnt3 n = (b - a).Cross(c - a);
    const double nn = n.SquareMagnitude();
    const double size = std::max({(b - a).Magnitude(), (c - b).Magnitude(), (a - c).Magnitude()});
    // Dividing by the length of n turns the dot product into a distance from the face's plane, so
    // the limit is 1e-4 of the longest side: 0.0002 for a longest side of 2. Writing the area test
    // as a negation also rejects NaN along with zero-area faces, before nn is used as a divisor.
    if (!(nn > 0.0) || std::fabs((p - a).dotmultiple(n)) > 1e-4 * size * std::sqrt(nn))
        return false;
    // Signed areas of the three corners' sub-triangles, each a share of the whole.
    const double wa = (c - b).Cross(p - b).dotmultiple(n) / nn, wb = (a - c).Cross(p - c).dotmultiple(n) / nn,
                 wc = (b - a).Cross(p - a).dotmultiple(n) / nn;
    // The three shares add up to 1, and one turns negative when p passes the side opposite its
    // corner. The small negative allowance keeps points on a side or corner inside despite
    // rounding, so neighbouring faces can both hold such a point.
    return wa >= -1e-9 && wb >= -1e-9 && wc >= -1e-9;
}

bool C3DLine::Create(TMeshBase* mesh, unsigned startFace, const Pnt3& start, unsigned endFace, const Pnt3& end,
    Pnt3 normal, int type, int layer)
{
    return Create2(mesh, startFace, start, endFace, end, normal, type, layer);
}

// ClearCline has to come first, since the new ends, faces and normal are written into the emptied
// line. Create2 calls this twice because the end faces may be replaced after the first call.
void C3DLine::SetCutMembers(unsigned startFace, const Pnt3& start, unsigned endFace, const Pnt3& end,
    const Pnt3& normal, int type, int layer)
{
    ClearCline();
    cpt[0] = start;
    cpt[1] = end;
    cf[0] = int(startFace);
    cf[1] = int(endFace);
    this->type = type;
    layerid = layer;
    norm = normal;
}

// Clears the three crossing lists together because they are matched by index. The ends, their
// faces and the normal keep their values, so a failed build still holds the ends it was given.
void C3DLine::EmptyCrossings()
{
    ipt.clear();
    edges.clear();
    ifs.clear();
}

// Gathers the crossings between chain faces s and t. Going from 2 to 5 crosses E[3], E[4] and E[5]
// with two faces between them; going from 5 to 2 crosses the same edges in reverse. The end faces
// stay out of ifs, which keeps it one shorter than edges. Equal positions give no crossings and
// still return true.
bool C3DLine::CollectOpen(const TMeshBase& m, const cvector<Pnt3>& P, const cvector<int>& E, int s, int t)
{
    if (s < t) {
        for (int k = s + 1; k <= t; ++k) {
            ipt.push_back(P[k]);
            edges.push_back(E[k]);
            if (k < t) {
                const int f = SharedFace(m, E[k], E[k + 1]);
                if (f == -1)
                    return false;
                ifs.push_back(f);
            }
        }
    } else {
        // Going down, face s is left through E[s], the edge on its lower side, and face t is
        // entered through E[t + 1].
        for (int k = s; k >= t + 1; --k) {
            ipt.push_back(P[k]);
            edges.push_back(E[k]);
            if (k > t + 1) {
                const int f = SharedFace(m, E[k], E[k - 1]);
                if (f == -1)
                    return false;
                ifs.push_back(f);
            }
        }
    }
    return true;
}

// Walks a cyclic edge list in which the face at position k lies between E[k - 1] and E[k]. With 10
// edges, u = 2 and e = 5, the forward way crosses edges 2, 3, 4 and the backward way crosses 1, 0,
// 9, 8, 7, 6, 5. Crossings are appended, so the lists must be empty on entry.
bool C3DLine::CollectClosed(const TMeshBase& m, const cvector<Pnt3>& P, const cvector<int>& E, int u, int e,
    bool forward, bool limited)
{
    const int L = int(E.size());
    if (L == 0)
        return false;
    if (forward) {
        for (int k = Mod(u, L); k != Mod(e, L); k = Mod(k + 1, L)) {
            if (limited && int(ipt.size()) >= kMaxClosedCrossings)
                return false;
            ipt.push_back(P[k]);
            edges.push_back(E[k]);
            // This is the face entered after crossing E[k], at position k + 1, so the last one
            // added is the end face at position e.
            const int f = SharedFace(m, E[k], E[Mod(k + 1, L)]);
            if (f == -1)
                return false;
            ifs.push_back(f);
        }
        if (ifs.size() > 0)
            ifs.pop_back(); // the end face itself
    } else {
        for (int k = Mod(u - 1, L); k != Mod(e, L); k = Mod(k - 1, L)) {
            if (limited && int(ipt.size()) >= kMaxClosedCrossings)
                return false;
            ipt.push_back(P[k]);
            edges.push_back(E[k]);
            const int f = SharedFace(m, E[k], E[Mod(k - 1, L)]);
            if (f == -1)
                return false;
            ifs.push_back(f);
        }
        // The loop stops before edge e, yet going backward that edge is the one through which the
        // end face is entered. It is added without a face, so ifs comes out one shorter here
        // without a pop.
        ipt.push_back(P[Mod(e, L)]);
        edges.push_back(E[Mod(e, L)]);
    }
    return true;
}

bool C3DLine::LeavesTowardsEnd(TMeshBase& m, double fraction) const
{
    // The average edge length is computed on first need, which is why a const method takes a mesh
    // it can change.
    if (!m.AverageELenValid)
        m.AverageLenCalculation();
    const Pnt3 d = cpt[1] - cpt[0];
    const double tau = fraction * m.GetAverageELen();
    if (!(d.Magnitude() > tau))
        return true;
    // The scan runs from the end of the line, so the crossing tested is the last one farther than
    // tau from the start. Nearer crossings give unreliable directions and are passed over. With an
    // average edge of 1 and a fraction of 0.2, tau is 0.2. The cut passes if that crossing does
    // not lie behind the start as seen along the chord.
    for (int i = int(ipt.size()) - 1; i >= 0; --i) {
        const Pnt3 v = ipt[i] - cpt[0];
        if (v.Magnitude() > tau)
            return v.dotmultiple(d) >= 0.0;
    }
    return true;
}

// Only crossings are moved, never the control points, and only when all three coordinates are
// exactly equal. The shift goes towards the next point along the line, or towards the opposite
// control point when there is a single crossing. A zero direction is left alone because it cannot
// be normalised.
void C3DLine::SeparateCoincidentEnds()
{
    const int n = int(ipt.size());
    if (n == 0)
        return;
    auto same = [](const Pnt3& a, const Pnt3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    if (same(ipt[0], cpt[0])) {
        const Pnt3 towards = n > 1 ? ipt[1] : cpt[1];
        const Pnt3 dir = towards - ipt[0];
        if (dir.Magnitude() > 0.0)
            ipt[0] = ipt[0] + dir.Normalize() * kEndSeparation;
    }
    if (same(ipt[n - 1], cpt[1])) {
        const Pnt3 towards = n > 1 ? ipt[n - 2] : cpt[0];
        const Pnt3 dir = towards - ipt[n - 1];
        if (dir.Magnitude() > 0.0)
            ipt[n - 1] = ipt[n - 1] + dir.Normalize() * kEndSeparation;
    }
}

// Builds the line from the plane's cut: finds both end faces on it, narrows them to the closest
// pair that holds the points, then gathers the crossings between them. On a closed cut the shorter
// way round is taken by length, not by number of crossings.
bool C3DLine::Create2(TMeshBase* mesh, unsigned startFace, const Pnt3& start, unsigned endFace, const Pnt3& end,
    const Pnt3& normal, int type, int layer)
{
    if (!mesh || !ValidFace(*mesh, int(startFace)) || !ValidFace(*mesh, int(endFace)))
        return false;
    TMeshBase& m = *mesh;
    if (startFace == endFace) {
        // The limit is squared, so points less than 0.001 apart are refused. This happens before
        // any member is set, leaving the line as it was.
        if ((start - end).SquareMagnitude() < kSameFaceGap2)
            return false;
        SetCutMembers(startFace, start, endFace, end, normal, type, layer);
        barycentercoor.push_back(Bary(m, start, int(startFace)));
        barycentercoor.push_back(Bary(m, end, int(endFace)));
        return true;
    }
    cvector<Pnt3> P;
    cvector<int> E;
    if (!m.IntersectPlane(start, int(startFace), normal, P, E, false) || E.size() == 0)
        return false;
    SetCutMembers(startFace, start, endFace, end, normal, type, layer);

    const bool open = IsBoundaryEdge(m, E[0]);
    const cvector<int> chain = ChainFaces(m, E);
    const int nc = int(chain.size());

    // Where the two faces lie on the cut; a point on an edge or a corner may have
    // been given with a face the plane passes beside.
    int s = FirstPosition(chain, int(startFace));
    int t = FirstPosition(chain, int(endFace));
    int sf = int(startFace), ef = int(endFace);
    // There is no break, so if several chain faces next to the given face hold the point, the last
    // one wins. sf changes with s so that the stored face is the one the walk starts from.
    if (s == -1)
        for (int k = 0; k < nc; ++k)
            if (Holds(m, start, chain[k]) && Adjacent(m, chain[k], int(startFace))) {
                s = k;
                sf = chain[k];
            }
    if (t == -1)
        for (int k = 0; k < nc; ++k)
            if (Holds(m, end, chain[k]) && Adjacent(m, chain[k], int(endFace))) {
                t = k;
                ef = chain[k];
            }
    if (s == -1 || t == -1) {
        EmptyCrossings();
        return false;
    }

    // A closed cut counts positions over its |E| entries, one more than the chain:
    // the chain face k sits at cyclic position k + 1.
    bool forward;
    if (open) {
        forward = s < t;
    } else {
        const int n = int(E.size());
        forward = Mod((t + 1) - (s + 1), n) < n / 2;
    }

    // Of the faces that hold a point, keep the ones nearest to each other along the
    // way: the last that holds the start, the first that holds the end.
    int rs = -1, rt = -1;
    for (int j = 0; j < nc; ++j) {
        const int k = forward ? j : nc - 1 - j;
        // rs is overwritten by each later match while rt keeps the first, both in walking order.
        // If faces 3, 4 and 5 hold the start and the end lies further on in 9, the walk starts
        // from 5 and avoids needless crossings around a corner.
        if (HoldsExactly(m, start, chain[k]))
            rs = k;
        if (rt == -1 && HoldsExactly(m, end, chain[k]))
            rt = k;
    }
    if (rs != -1) {
        s = rs;
        sf = chain[rs];
    }
    if (rt != -1) {
        t = rt;
        ef = chain[rt];
    }

    SetCutMembers(unsigned(sf), start, unsigned(ef), end, normal, type, layer);
    // The narrowing above can bring both ends onto one face even when the caller gave two; the
    // line is then a single straight piece with no crossings.
    if (sf == ef) {
        barycentercoor.push_back(Bary(m, start, sf));
        barycentercoor.push_back(Bary(m, end, ef));
        return true;
    }

    bool ok;
    if (open) {
        ok = CollectOpen(m, P, E, s, t);
    } else {
        // Points and edges are dropped together to keep them matched. What remains is walked as a
        // ring, from the last entry straight back to the first.
        DropFirst(P);
        DropFirst(E);
        const int L = int(E.size());
        // After the first entry is gone, cyclic position k is chain position k.
        const bool fwd = L > 0 && Mod(t - s, L) < L / 2;
        ok = CollectClosed(m, P, E, s, t, fwd, true);
        if (ok) {
            // Take the other way round when it is shorter.
            double loop = PolylineLength(P);
            if (P.size() > 1) {
                const double closing = (P[P.size() - 1] - P[0]).Magnitude();
                if (closing > 0.001)
                    loop += closing;
            }
            const double here = GetLength();
            if (here > loop - here) {
                EmptyCrossings();
                ok = CollectClosed(m, P, E, s, t, !fwd, true);
            }
        }
    }
    if (!ok || !LeavesTowardsEnd(m, 0.2)) {
        EmptyCrossings();
        return false;
    }
    SeparateCoincidentEnds();
    CalulateBaryCenterCoorOfPoints(m);
    // n crossed edges have n - 1 faces between them, the two end faces being kept in cf. A result
    // that breaks this count is rejected, since the drawing code pairs ifs[i] with the piece from
    // crossing i to i + 1.
    if (edges.size() != ifs.size() + 1) {
        EmptyCrossings();
        return false;
    }
    return true;
}

// Takes the given faces literally: if either is not on an open cut, or the end face is not on a
// closed one, the build fails instead of trying neighbouring faces.
bool C3DLine::CreateForSpline(TMeshBase* mesh, unsigned startFace, const Pnt3& start, unsigned endFace,
    const Pnt3& end, Pnt3 normal, int type, int layer)
{
    return CreateByCount(mesh, startFace, start, endFace, end, normal, type, layer, false);
}

bool C3DLine::Create1(TMeshBase* mesh, unsigned startFace, const Pnt3& start, unsigned endFace, const Pnt3& end,
    const Pnt3& normal, int type, int layer)
{
    return CreateByCount(mesh, startFace, start, endFace, end, normal, type, layer, true);
}

// Unlike Create2, this picks the way round a closed cut by number of crossings alone, and with
// lookBeyond set it also tries faces next to the given ones. The plane cut must succeed even when
// both points share a face.
bool C3DLine::CreateByCount(TMeshBase* mesh, unsigned startFace, const Pnt3& start, unsigned endFace,
    const Pnt3& end, const Pnt3& normal, int type, int layer, bool lookBeyond)
{
    if (!mesh || !ValidFace(*mesh, int(startFace)) || !ValidFace(*mesh, int(endFace)))
        return false;
    TMeshBase& m = *mesh;
    cvector<Pnt3> P;
    cvector<int> E;
    if (!m.IntersectPlane(start, int(startFace), normal, P, E, false) || E.size() == 0)
        return false;
    SetCutMembers(startFace, start, endFace, end, normal, type, layer);
    if (startFace == endFace) {
        barycentercoor.push_back(Bary(m, start, int(startFace)));
        barycentercoor.push_back(Bary(m, end, int(endFace)));
        return true;
    }

    // A point on an edge of its face (within 0.01 of the edge's length) may lie on
    // the cut through the face beyond that edge; `last` takes the last such edge.
    auto acrossEdge = [&](const Pnt3& p, int f, bool last) {
        int found = -1;
        for (int k = 0; k < 3; ++k) {
            const int e = m.GetF(f).GetEdgeRef(k);
            if (!ValidEdge(m, e))
                continue;
            const Pnt3& a = m.GetV(m.GetE(e).GetIndex(0)).Pos();
            const Pnt3& b = m.GetV(m.GetE(e).GetIndex(1)).Pos();
            // The test measures the detour through p compared with the edge itself, not the
            // distance from the edge. For an edge of length 2, a point 0.05 off its middle adds
            // only about 0.0025 and still passes.
            if (std::fabs((p - a).Magnitude() + (p - b).Magnitude() - (a - b).Magnitude()) < 0.01) {
                found = GetEdgeLinkFace(&m, unsigned(f), e);
                if (!last)
                    break;
            }
        }
        return found;
    };
    // The position of face f on the cut; when looking beyond, also the face across
    // an edge p lies on, or any face about a corner p lies at.
    auto locate = [&](const cvector<int>& faces, const Pnt3& p, int f, bool last) {
        int pos = FirstPosition(faces, f);
        if (pos != -1 || !lookBeyond)
            return pos;
        const int beyond = acrossEdge(p, f, last);
        if (beyond != -1)
            pos = FirstPosition(faces, beyond);
        if (pos != -1)
            return pos;
        for (int c = 0; c < 3; ++c) {
            const TVert& v = m.GetV(m.GetF(f).GetIndex(c));
            if ((v.Pos() - p).Magnitude() >= 0.001)
                continue;
            for (int j = 0; j < v.GetAdjFNum(); ++j) {
                pos = FirstPosition(faces, v.AdjF(j));
                if (pos != -1)
                    return pos;
            }
        }
        return -1;
    };

    bool ok;
    if (IsBoundaryEdge(m, E[0])) {
        const cvector<int> chain = ChainFaces(m, E);
        const int s = locate(chain, start, int(startFace), true);
        const int t = locate(chain, end, int(endFace), false);
        if (s == -1 || t == -1)
            return false;
        ok = CollectOpen(m, P, E, s, t);
    } else {
        DropFirst(P);
        DropFirst(E);
        const int L = int(E.size());
        auto find = [&](int f) {
            // k runs from 1 to L, so the face between the last and the first edge is reported as L
            // rather than 0; CollectClosed reduces it again with Mod.
            for (int k = 1; k <= L; ++k)
                if (SharedFace(m, E[Mod(k - 1, L)], E[Mod(k, L)]) == f)
                    return k;
            return -1;
        };
        int e = find(int(endFace));
        if (e == -1 && lookBeyond) {
            const int beyond = acrossEdge(end, int(endFace), false);
            if (beyond != -1)
                e = find(beyond);
        }
        if (e == -1)
            return false;
        // The start is not searched for but taken as position 0. With L = 10, an end at 3 is
        // reached forward over edges 0, 1, 2, and an end at 7 backward over 9, 8, 7.
        ok = CollectClosed(m, P, E, 0, e, e < L / 2, false);
    }
    if (!ok || !LeavesTowardsEnd(m, 0.2)) {
        EmptyCrossings();
        return false;
    }
    SeparateCoincidentEnds();
    CalulateBaryCenterCoorOfPoints(m);
    return edges.size() == ifs.size() + 1;
}

} // namespace gomb
