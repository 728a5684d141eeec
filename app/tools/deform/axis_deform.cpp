// Mapping vertices from an axis stroke onto a target stroke in the window.
#include "app/tools/deform/axis_deform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/tools/shared/stroke_rules.h"
#include "foundation/point_ops.h"
#include "kernel/editing/clear_moves.h"
#include "kernel/geometry/sketch_polyline.h"
#include "kernel/mesh/mesh_base.h"

using gomb::cvector;
using gomb::Pnt2;
using gomb::Pnt3;

namespace axisdeform {

namespace {

Pnt2 Add(const Pnt2& a, const Pnt2& b) { return Pnt2(a.x + b.x, a.y + b.y); }
Pnt2 Sub(const Pnt2& a, const Pnt2& b) { return Pnt2(a.x - b.x, a.y - b.y); }
Pnt2 Mul(const Pnt2& a, double s) { return Pnt2(a.x * s, a.y * s); }
// The z part of the 3D cross product: positive when b lies on the side Normal(a) points to, zero
// when the two are parallel. The side tests below rest on this sign.
double Cross(const Pnt2& a, const Pnt2& b) { return a.x * b.y - a.y * b.x; }
double Len(const Pnt2& a) { return a.Magnitude(); }
Pnt2 Unit(const Pnt2& a) { return a.Normalize(); }
// The direction turned a quarter turn.
Pnt2 Normal(const Pnt2& d)
{
    // With the cosine at practically zero this turns (x, y) into (-y, x), so (1, 0) becomes (0,
    // 1). Cross(d, Normal(d)) is therefore positive, which lets a signed distance be laid off
    // along Normal with its sign kept.
    const double c = std::cos(1.5707963267948966), s = std::sin(1.5707963267948966);
    return Pnt2(c * d.x - s * d.y, s * d.x + c * d.y);
}
Pnt2 ToPnt2(const CPoint& p) { return Pnt2(p.x, p.y); }

// Signed distance from v to the line through p along p->q: negative on the
// negative side (cross product below zero).
double SignedDist(const Pnt2& v, const Pnt2& p, const Pnt2& q)
{
    const Pnt2 d = Sub(q, p);
    const double l = Len(d);
    const double c = Cross(d, Sub(v, p));
    // A line whose two points coincide has no direction; the plain distance to that point is used,
    // and since the cross product is then zero the result is not negative.
    const double dist = l > 0 ? std::fabs(c) / l : Len(Sub(v, p));
    return c < 0 ? -dist : dist;
}

// The crossing of segments a-b and c-d. Ends count with a margin of rounding, so
// that a line through the point where two pieces of a stroke meet crosses one of
// them; parallel segments never cross.
bool SegmentCrossing(const Pnt2& a, const Pnt2& b, const Pnt2& c, const Pnt2& d, Pnt2& out)
{
    const Pnt2 ab = Sub(b, a), cd = Sub(d, c), ac = Sub(c, a);
    const double denom = Cross(ab, cd);
    if (std::fabs(denom) < 1e-12)
        return false;
    // s is the position along a-b and t along c-d. For a-b from (0, 0) to (10, 0) and c-d from (4,
    // -5) to (4, 5), denom is 100, s is 0.4 and t is 0.5, giving (4, 0).
    const double s = Cross(ac, cd) / denom;
    const double t = Cross(ac, ab) / denom;
    const double margin = 1e-9;
    if (s < -margin || s > 1 + margin || t < -margin || t > 1 + margin)
        return false;
    out = Add(c, Mul(cd, t));
    return true;
}

// The two boundary directions of segment i of polyline P (start, end).
void Boundaries(const cvector<Pnt2>& P, int i, Pnt2& start, Pnt2& end)
{
    const int last = int(P.size()) - 1;
    const Pnt2 n = Normal(Unit(Sub(P[i + 1], P[i])));
    auto settle = [&](Pnt2 sum, int k) {
        // On a straight run the unit vectors to the two neighbours cancel, and normalizing their
        // sum would give an arbitrary direction.
        if (std::fabs(sum.x) < 0.001 && std::fabs(sum.y) < 0.001)
            sum = n;
        else
            sum = Unit(sum);
        // The halving direction points into the bend, so its side depends on the turn. For (0, 0),
        // (10, 0), (10, -10) the sum is (-1, -1), whose cross product with (10, 0) is negative; it
        // is flipped to the positive side, which the slab tests in MapByStrokes expect.
        if (k > 0 && Cross(Sub(P[k], P[k - 1]), sum) < 0)
            sum = Mul(sum, -1);
        return sum;
    };
    if (i == 0)
        start = n;
    else
        start = settle(Add(Unit(Sub(P[i - 1], P[i])), Unit(Sub(P[i + 1], P[i]))), i);
    if (i + 1 == last)
        end = n;
    else
        end = settle(Add(Unit(Sub(P[i], P[i + 1])), Unit(Sub(P[i + 2], P[i + 1]))), i + 1);
}

double PolyLength(const cvector<Pnt2>& P)
{
    double sum = 0;
    for (int i = 1; i < int(P.size()); ++i)
        sum += Len(Sub(P[i], P[i - 1]));
    return sum;
}

// The points up to the segment where the running length first exceeds length,
// then the point at that length; the whole polyline when it is not that long.
cvector<Pnt2> CutAtLength(const cvector<Pnt2>& P, float length)
{
    float acc = 0;
    for (int i = 0; i + 1 < int(P.size()); ++i) {
        const float seg = float(Len(Sub(P[i + 1], P[i])));
        acc += seg;
        if (acc > length && seg > 0) {
            // The share of this segment that still fits. With corners at 0, 10 and 20 along a line
            // and length 14, acc is 20 and seg 10, so s is 0.4 and the cut falls at 14.
            const double s = 1.0 - double(acc - length) / seg;
            cvector<Pnt2> out;
            for (int k = 0; k <= i; ++k)
                out.push_back(P[k]);
            // A cut right at the segment's start would repeat that point.
            if (s > 1e-9)
                out.push_back(Add(P[i], Mul(Sub(P[i + 1], P[i]), s)));
            return out;
        }
    }
    return P;
}

// One vertex as seen from the axis stroke. segment counts corners of the simplified axis, while
// foot lies on the drawn stroke itself, or on the straight extension for a vertex beyond an end.
// distPoly and distStroke are signed distances to the simplified and the drawn line; they differ
// where the drawn line bulges between corners.
struct VertexMap {
    bool mapped = false;
    int extension = 0; // 0 none, -1 start side, 1 end side
    int segment = -1;
    double fraction = 0;
    double distPoly = 0, distStroke = 0;
    Pnt2 foot;
};

// Turning points that keep both ends of the polyline.
void Corners(const cvector<Pnt2>& pts, cvector<Pnt2>& corners, cvector<int>& indices)
{
    corners.clear();
    indices.clear();
    GetTurningPoints(pts, indices, corners, 10);
    const int last = int(pts.size()) - 1;
    const int n = int(indices.size());
    // When the stroke's last points coincide, the corner found there may carry an earlier index.
    // Only the index is corrected, since a second corner at the same place would make a segment of
    // no length.
    if (n > 1 && indices[n - 1] != last && Len(Sub(corners[n - 1], pts[last])) < 1e-9) {
        indices[n - 1] = last;
    } else if (n == 0 || indices[n - 1] != last) {
        corners.push_back(pts[last]);
        indices.push_back(last);
    }
}

} // namespace

bool IsClosedStroke(const cvector<CPoint>& stroke)
{
    return strokerules::ReachesStart(stroke);
}

bool LeavesAfterTouching(const cvector<bool>& hits)
{
    bool touched = false;
    for (int i = 0; i < int(hits.size()); ++i) {
        if (hits[i])
            touched = true;
        else if (touched)
            return true;
    }
    return false;
}

// Each stroke is used in two forms: as drawn (C, T) and reduced to its corners (A, B). The corners
// supply the segments and the length along the course, the drawn points the fine shape; IA and IB
// link a corner to its drawn point, so they must be kept in step with C and T.
bool MapByStrokes(const AxisStrokes& in, cvector<Pnt2>& out)
{
    const cvector<CPoint>& S1 = in.axis;
    const cvector<CPoint>& S2 = in.target;
    if (S1.size() < 2 || S2.size() < 2 || in.axisHits.size() != S1.size())
        return false;
    const int nv = int(in.verts.size());

    // Reach.
    float maxX = -1e6f, maxY = -1e6f, minX = 1e6f, minY = 1e6f;
    for (int i = 0; i < nv; ++i) {
        maxX = std::max(maxX, float(in.verts[i].x));
        maxY = std::max(maxY, float(in.verts[i].y));
        minX = std::min(minX, float(in.verts[i].x));
        minY = std::min(minY, float(in.verts[i].y));
    }
    const float diag = std::sqrt((maxX - minX) * (maxX - minX) + (maxY - minY) * (maxY - minY));
    // R is how far the helper lines are carried, longer than the diagonal of the vertices' box so
    // that they reach across the part.
    double R = 1.1f * diag > 500 ? double(1.1f * diag) : 500.0;

    // Crossing part of the axis stroke.
    const int n1 = int(S1.size());
    const bool startsInside = in.axisHits[0];
    int a = 0, b = -1;
    if (!startsInside) {
        a = -1;
        for (int i = 0; i < n1 && a < 0; ++i)
            if (in.axisHits[i])
                a = i;
        if (a < 0)
            return false;
    }
    // Only the first crossing counts. With hits 0 0 1 1 1 0 0, a is 2 and b is 5, and C takes
    // points 1 to 5: one point off the part at either end.
    for (int i = a + 1; i < n1 && b < 0; ++i)
        if (!in.axisHits[i])
            b = i;
    if (b < 0)
        return false;
    cvector<Pnt2> C;
    for (int i = startsInside ? 0 : a - 1; i <= b; ++i)
        C.push_back(ToPnt2(S1[i]));
    float L = 0;
    for (int i = 1; i < int(C.size()); ++i)
        L += float(Len(Sub(C[i], C[i - 1])));

    // The target stroke fitted to the crossing part's length.
    cvector<Pnt2> ext;
    for (int i = 0; i < int(S2.size()); ++i)
        ext.push_back(ToPnt2(S2[i]));
    const int n2 = int(S2.size());
    // A target shorter than the crossing part is carried straight on by R before the cut, so that
    // it can still supply the length L.
    ext.push_back(Add(ext[n2 - 2], Mul(Unit(Sub(ext[n2 - 1], ext[n2 - 2])), R)));
    cvector<Pnt2> T = CutAtLength(ext, L);
    for (int i = 0; i < int(T.size()); ++i)
        T[i] = Pnt2(double(int(T[i].x + 0.5)), double(int(T[i].y + 0.5)));
    // The target is moved to begin where the axis begins, so its shape counts and not the place
    // where it was drawn.
    const Pnt2 shift = Sub(C[0], T[0]);
    for (int i = 0; i < int(T.size()); ++i)
        T[i] = Add(T[i], shift);
    if (C.size() < 2 || T.size() < 2)
        return false;

    // Turning points.
    cvector<Pnt2> A, B;
    cvector<int> IA, IB;
    Corners(C, A, IA);
    Corners(T, B, IB);
    if (A.size() < 2 || B.size() < 2)
        return false;

    // A stroke that starts over the part: the piece between the silhouette and the
    // stroke's start keeps its place.
    if (startsInside) {
        if (!in.mesh)
            return false;
        // The cut is made on a copy flattened to window coordinates, which leaves the caller's
        // mesh as it is. Vertex i of the mesh must belong to verts[i], hence the count check.
        gomb::TMeshBase flat = *in.mesh;
        if (flat.GetVNum() != nv)
            return false;
        for (int i = 0; i < nv; ++i)
            flat.GetV(i).Pos() = Pnt3(in.verts[i].x, in.verts[i].y, 0);
        const Pnt2 back = Sub(A[0], A[1]);
        // The plane's normal is square to the first axis segment, so the plane holds that
        // segment's line and the cut gives the points where the line meets the flattened part.
        const Pnt2 n = Normal(back);
        cvector<Pnt3> cut;
        if (!flat.IntersectPlane(Pnt3(A[0].x, A[0].y, 0), Pnt3(n.x, n.y, 0), cut))
            return false;
        float best = -1;
        Pnt2 F;
        for (int i = 0; i < int(cut.size()); ++i) {
            if (cut[i].x <= -9999.0 && cut[i].y <= -9999.0 && cut[i].z <= -9999.0)
                continue; // between two loops
            const Pnt2 p(cut[i].x, cut[i].y);
            // Only points behind the stroke's start count, and the farthest of them becomes F, the
            // outline point opposite to the drawing direction.
            if (Dot(Sub(p, A[0]), back) < 0)
                continue;
            const float d = float(Len(Sub(p, A[0])));
            if (d > best) {
                best = d;
                F = p;
            }
        }
        // No point behind the start leaves best at -1; one practically on the start would give a
        // first segment without direction.
        if (best < 0.001f)
            return false;
        auto prepend = [](cvector<Pnt2>& P, const Pnt2& p) {
            cvector<Pnt2> q;
            q.push_back(p);
            for (int i = 0; i < int(P.size()); ++i)
                q.push_back(P[i]);
            P = q;
        };
        auto shiftIndices = [](cvector<int>& I) {
            cvector<int> q;
            q.push_back(0);
            for (int i = 0; i < int(I.size()); ++i)
                q.push_back(I[i] + 1);
            I = q;
        };
        // F goes in front of all four polylines, so axis and target share their first piece and
        // the part beside it stays where it was.
        prepend(A, F);
        prepend(B, F);
        prepend(C, F);
        prepend(T, F);
        // The drawn points moved up by one place and a new first corner appeared: indices 0, 7
        // become 0, 1, 8.
        shiftIndices(IA);
        shiftIndices(IB);
        R *= 5;
    }

    const int lastA = int(A.size()) - 1;
    // As and Ae carry the axis on by R in a straight line past its first and last corner, for
    // vertices that lie beyond the strokes.
    const Pnt2 As = Add(A[0], Mul(Unit(Sub(A[0], A[1])), R));
    const Pnt2 Ae = Add(A[lastA], Mul(Unit(Sub(A[lastA], A[lastA - 1])), R));

    // Every vertex described against the axis stroke.
    cvector<VertexMap> maps(unsigned(nv), VertexMap{});
    for (int vi = 0; vi < nv; ++vi) {
        const Pnt2 v = in.verts[vi];
        VertexMap& m = maps[vi];
        for (int i = 0; i < lastA; ++i) {
            Pnt2 sb, eb;
            Boundaries(A, i, sb, eb);
            // The slab between the two boundary directions. For a segment along +x with upright
            // boundaries the first test means right of A[i] and the second left of A[i + 1].
            if (!(Cross(sb, Sub(v, A[i])) < 0 && Cross(eb, Sub(v, A[i + 1])) > 0))
                continue;
            const Pnt2 d = Unit(Sub(A[i + 1], A[i]));
            const Pnt2 v0 = Sub(v, Mul(d, R)), v1 = Add(v, Mul(d, R));
            Pnt2 P, Q;
            // The line through the vertex parallel to the segment meets both boundaries, and f is
            // the vertex's share of the way between them. For a segment from (0, 0) to (100, 0)
            // and a vertex at (30, 20), P is (0, 20), Q is (100, 20), f is 0.3 and G is (30, 0).
            if (SegmentCrossing(v0, v1, Sub(A[i], Mul(sb, R)), Add(A[i], Mul(sb, R)), P)
                && SegmentCrossing(v0, v1, Sub(A[i + 1], Mul(eb, R)), Add(A[i + 1], Mul(eb, R)), Q)) {
                double f = 0;
                Pnt2 G = A[i];
                if (Len(Sub(Q, P)) >= 0.0001) {
                    f = Len(Sub(v, P)) / Len(Sub(Q, P));
                    G = Add(Mul(A[i], 1 - f), Mul(A[i + 1], f));
                }
                // A vertex on the axis line has no direction towards it: any line
                // across the segment finds its foot.
                const Pnt2 u = Len(Sub(G, v)) < 1e-9 ? Normal(d) : Unit(Sub(G, v));
                const Pnt2 r0 = Sub(v, Mul(u, R)), r1 = Add(G, Mul(u, R));
                // The line from the vertex through G is tried against the drawn pieces between
                // these two corners only, so another part of the stroke passing nearby cannot
                // supply the foot.
                for (int k = IA[i]; k < IA[i + 1] && k + 1 < int(C.size()); ++k) {
                    Pnt2 X;
                    if (SegmentCrossing(r0, r1, C[k], C[k + 1], X)) {
                        m.mapped = true;
                        m.segment = i;
                        m.fraction = f;
                        m.foot = X;
                        m.distPoly = SignedDist(v, A[i], A[i + 1]);
                        m.distStroke = SignedDist(v, C[k], C[k + 1]);
                        break;
                    }
                }
            }
            break; // only the first slab that holds the vertex
        }
        if (m.mapped)
            continue;
        // Beyond the ends of the axis polyline.
        struct End {
            Pnt2 from, to;
            int side;
        };
        // Both extensions run in the axis direction, As to A[0] and A[lastA] to Ae, so fraction
        // and side mean the same at either end.
        const End ends[2] = {{As, A[0], -1}, {A[lastA], Ae, 1}};
        for (const End& e : ends) {
            const Pnt2 dir = Sub(e.to, e.from);
            const Pnt2 n = Normal(Unit(e.side < 0 ? Sub(A[1], A[0]) : Sub(A[lastA], A[lastA - 1])));
            if (!(Cross(n, Sub(v, e.from)) < 0 && Cross(n, Sub(v, e.to)) > 0))
                continue;
            Pnt2 X;
            if (!SegmentCrossing(Sub(v, Mul(n, R)), Add(v, Mul(n, R)), e.from, e.to, X))
                continue;
            const double dist = Len(Sub(v, X));
            const double sign = e.side < 0 ? SignedDist(v, A[0], A[1]) : SignedDist(v, A[lastA], Ae);
            m.mapped = true;
            m.extension = e.side;
            m.segment = e.side < 0 ? 0 : lastA;
            m.fraction = Len(dir) > 0 ? Len(Sub(X, e.from)) / Len(dir) : 0;
            // The extension is straight, with no drawn shape beside it, so both distances are the
            // same.
            m.distPoly = m.distStroke = sign < 0 ? -dist : dist;
            m.foot = X;
            break;
        }
        if (!m.mapped)
            return false;
    }

    // The target polyline, cut to the axis polyline's length.
    const int lastB0 = int(B.size()) - 1;
    const Pnt2 Bs = Add(B[0], Mul(Unit(Sub(B[0], B[1])), R));
    const Pnt2 Be = Add(B[lastB0], Mul(Unit(Sub(B[lastB0], B[lastB0 - 1])), R));
    {
        cvector<Pnt2> copy = B;
        // Equal drawn lengths can give different corner lengths. The last corner is moved far out
        // before the cut, so B can also grow: corners measuring 280 against 300 for A gain 20 on
        // the last segment.
        copy[lastB0] = Be;
        B = CutAtLength(copy, float(PolyLength(A)));
    }
    const int lastB = int(B.size()) - 1;
    if (lastB < 1)
        return false;
    cvector<Pnt2> T2 = T;
    // The drawn target's ends are carried out to Bs and Be, so that helper lines near the ends of
    // B still find a piece to cross.
    T2[0] = Bs;
    T2[int(T2.size()) - 1] = Be;
    cvector<double> lenToA(unsigned(A.size()), 0.0);
    for (int i = 1; i < int(A.size()); ++i)
        lenToA[i] = lenToA[i - 1] + Len(Sub(A[i], A[i - 1]));
    const double lengthB = PolyLength(B);

    cvector<Pnt2> result(unsigned(nv), Pnt2{});
    for (int vi = 0; vi < nv; ++vi) {
        const VertexMap& m = maps[vi];
        const double e = m.distPoly;
        if (m.extension != 0) {
            const Pnt2 from = m.extension < 0 ? Bs : B[lastB];
            const Pnt2 to = m.extension < 0 ? B[0] : Be;
            const Pnt2 foot2 = Add(from, Mul(Sub(to, from), m.fraction));
            result[vi] = Add(foot2, Mul(Normal(Unit(Sub(to, from))), e));
            continue;
        }
        // Distance along the simplified axis: a foot 30 past a corner that lies at 120 gives 150.
        // The same distance is then looked up along B.
        const double arc = lenToA[m.segment] + Len(Sub(m.foot, A[m.segment]));
        int j = -1;
        double u = 0;
        Pnt2 foot2;
        float acc = 0;
        for (int k = 0; k < lastB && j < 0; ++k) {
            const float seg = float(Len(Sub(B[k + 1], B[k])));
            const float before = acc;
            acc += seg;
            if (acc > float(arc)) {
                j = k;
                u = seg > 0 ? (arc - before) / seg : 0;
                foot2 = Add(B[k], Mul(Sub(B[k + 1], B[k]), u));
            }
        }
        if (j < 0) {
            // The foot lies on the drawn line, so arc can slightly overshoot the length of B. Less
            // than one pixel is taken as the end of B; more means the vertex has no place there.
            if (arc - lengthB >= 1)
                return false;
            j = lastB - 1;
            u = 1;
            foot2 = B[lastB];
        }
        Pnt2 sb, eb;
        Boundaries(B, j, sb, eb);
        const Pnt2 d = Unit(Sub(B[j + 1], B[j]));
        // The way back from the description: the vertex is set off from B by its signed distance,
        // then moved parallel to the segment to share u between the boundaries. Near a bend the
        // vertices thus fan out or close up along the shared corner direction.
        const Pnt2 off = Add(foot2, Mul(Normal(d), e));
        const Pnt2 o0 = Sub(off, Mul(d, 2 * R)), o1 = Add(off, Mul(d, 2 * R));
        Pnt2 P2, Q2;
        if (!SegmentCrossing(o0, o1, Sub(B[j], Mul(sb, R)), Add(B[j], Mul(sb, R)), P2)
            || !SegmentCrossing(o0, o1, Sub(B[j + 1], Mul(eb, R)), Add(B[j + 1], Mul(eb, R)), Q2))
            return false;
        const Pnt2 H = Add(Mul(P2, 1 - u), Mul(Q2, u));
        // A vertex on the simplified axis has e zero, H falls on foot2, and the segment's normal
        // supplies the direction instead.
        const Pnt2 w = Len(Sub(H, foot2)) < 1e-9 ? Normal(d) : Unit(Sub(H, foot2));
        const Pnt2 r0 = Sub(foot2, Mul(w, R)), r1 = Add(H, Mul(w, R));
        const int first = j < int(IB.size()) ? IB[j] : -1;
        const int lastPiece = j + 1 < int(IB.size()) ? IB[j + 1] : int(T2.size()) - 1;
        bool placed = false;
        for (int k = first; k >= 0 && k < lastPiece && k + 1 < int(T2.size()) && !placed; ++k) {
            Pnt2 X;
            if (SegmentCrossing(r0, r1, T2[k], T2[k + 1], X)) {
                const double dd = std::fabs(m.distStroke);
                // w points to the vertex's side of the simplified line. Where the drawn line
                // bulges beyond the vertex the signs differ: 3 from the corners' line with a bulge
                // of 5 gives distStroke -2, and the vertex goes 2 back against w.
                const bool same = m.distStroke == 0 || e == 0 || (m.distStroke > 0) == (e > 0);
                result[vi] = same ? Add(X, Mul(w, dd)) : Sub(X, Mul(w, dd));
                placed = true;
            }
        }
        if (!placed)
            return false;
    }
    out = result;
    return true;
}

bool PlaceByWindow(gomb::TMeshBase& mesh, const cvector<Pnt2>& from, const cvector<Pnt2>& to,
    const std::function<Pnt3(const Pnt2&)>& toModel)
{
    const int nv = mesh.GetVNum();
    if (int(from.size()) != nv || int(to.size()) != nv)
        return false;
    std::vector<char> moved(static_cast<size_t>(nv), 0);
    // An exact comparison, so a vertex whose window position did not change is left out and keeps
    // its model position free of rounding from toModel.
    for (int i = 0; i < nv; ++i)
        moved[i] = from[i].x != to[i].x || from[i].y != to[i].y;
    return gomb::editing::MoveKeepingClear(mesh, moved, [&] {
        for (int i = 0; i < nv; ++i) {
            if (!moved[i])
                continue;
            Pnt3& pos = mesh.GetV(i).Pos();
            // With the vertex at (1, 2, 7) and toModel(from) at (1, 2, 0), depth is (0, 0, 7); a
            // new point (4, 2, 0) then puts it at (4, 2, 7).
            const Pnt3 depth = pos - toModel(from[i]);
            pos = toModel(to[i]) + depth;
        }
    });
}

} // namespace axisdeform
