#include "kernel/geometry/loop_quarters.h"

#include "kernel/geometry/loop_resampling.h"

using gomb::cvector;
using gomb::Pnt3;

namespace {

enum { kRight, kTop, kLeft, kBottom };

struct Crossing {
    bool found = false;
    Pnt3 p;
    int index = 0; // the point of the loop that ends the crossed segment
};

bool Between(double v, double a, double b) { return (a <= v && v <= b) || (b <= v && v <= a); }

// The work copy: without a closing repeat, the tail reversed when asked.
cvector<Pnt3> WorkCopy(const cvector<Pnt3>& loop, bool reverse)
{
    cvector<Pnt3> L = loop;
    if ((L[L.size() - 1] - L[0]).Magnitude() < 0.001)
        L.pop_back();
    if (reverse && L.size() > 1)
        for (int i = 1, j = int(L.size()) - 1; i < j; ++i, --j) {
            const Pnt3 t = L[i];
            L[i] = L[j];
            L[j] = t;
        }
    return L;
}

// The crossings of the closed loop L (last point repeating the first) with the
// two lines through the centre. outermost: keep the extreme crossing of each
// kind, else the last one met. A segment lying on one of the lines has no single
// crossing with it and is passed over; its ends are met by its neighbours.
bool FindCrossings(const cvector<Pnt3>& L, const Pnt3& c, bool outermost, Crossing cross[4])
{
    auto take = [&](int kind, const Pnt3& p, int j) {
        Crossing& k = cross[kind];
        bool better = true;
        if (outermost && k.found) {
            switch (kind) {
            case kTop: better = p.z > k.p.z; break;
            case kBottom: better = p.z < k.p.z; break;
            case kRight: better = p.x > k.p.x; break;
            default: better = p.x < k.p.x; break;
            }
        }
        if (better) {
            k.found = true;
            k.p = p;
            k.index = j;
        }
    };
    for (int j = 1; j < int(L.size()); ++j) {
        const Pnt3& P = L[j - 1];
        const Pnt3& Q = L[j];
        if ((Q - P).Magnitude() <= 1e-6)
            continue;
        if (Between(c.x, P.x, Q.x) && Q.x != P.x) {
            const double t = (c.x - P.x) / (Q.x - P.x);
            Pnt3 X = P + (Q - P) * t;
            X.x = c.x;
            take(c.z < Q.z ? kTop : kBottom, X, j);
        }
        if (Between(c.z, P.z, Q.z) && Q.z != P.z) {
            const double t = (c.z - P.z) / (Q.z - P.z);
            Pnt3 X = P + (Q - P) * t;
            X.z = c.z;
            take(c.x < Q.x ? kRight : kLeft, X, j);
        }
    }
    return cross[0].found && cross[1].found && cross[2].found && cross[3].found;
}

// The stretch of L from crossing u to crossing v along the loop.
cvector<Pnt3> Arc(const cvector<Pnt3>& L, const Crossing& u, const Crossing& v)
{
    cvector<Pnt3> arc;
    arc.push_back(u.p);
    // Both on one segment, u first along it: the arc is just that piece.
    const bool sameSegment = u.index == v.index &&
                             (u.p - L[u.index - 1]).Magnitude() <= (v.p - L[u.index - 1]).Magnitude();
    if (!sameSegment) {
        if (u.index < v.index) {
            for (int i = u.index; i < v.index; ++i)
                arc.push_back(L[i]);
        } else {
            for (int i = u.index; i < int(L.size()); ++i)
                arc.push_back(L[i]);
            for (int i = 0; i < v.index; ++i)
                arc.push_back(L[i]);
        }
    }
    arc.push_back(v.p);
    return arc;
}

// Appends arc resampled to segs segments, skipping `skipFirst` leading and
// `skipLast` trailing points, into out from position at; the new position.
int Put(const cvector<Pnt3>& arc, int segs, bool skipFirst, bool skipLast, cvector<Pnt3>& out, int at)
{
    cvector<Pnt3> r;
    MakePolyline(arc, r, segs);
    const int from = skipFirst ? 1 : 0;
    const int to = int(r.size()) - (skipLast ? 1 : 0);
    for (int i = from; i < to; ++i) {
        if (at < int(out.size()))
            out[at] = r[i];
        else
            out.push_back(r[i]);
        ++at;
    }
    return at;
}

// Steps 2 to 9 shared by the first two forms: the four arcs, or false.
bool QuarterArcs(const cvector<Pnt3>& loop, const Pnt3& centre, cvector<Pnt3> arcs[4])
{
    const int size = int(loop.size());
    const Pnt3 p0 = loop[0], pq = loop[size / 4], ph = loop[size / 2];
    cvector<Pnt3> L = WorkCopy(loop, false);
    const double turn = (pq.x - p0.x) * (ph.z - p0.z) - (pq.z - p0.z) * (ph.x - p0.x);
    if (turn < 0)
        L = WorkCopy(loop, true);

    cvector<Pnt3> kept;
    kept.push_back(L[0]);
    for (int i = 1; i < int(L.size()); ++i)
        if ((L[i] - kept[kept.size() - 1]).Magnitude() > 0.0001)
            kept.push_back(L[i]);
    kept.push_back(kept[0]);

    Crossing cross[4];
    if (!FindCrossings(kept, centre, false, cross))
        return false;
    for (int k = 0; k < 4; ++k)
        arcs[k] = Arc(kept, cross[k], cross[(k + 1) % 4]);
    return true;
}

void FillQuarters(const cvector<Pnt3> arcs[4], int n, cvector<Pnt3>& out)
{
    out.resize(unsigned(n < 0 ? 0 : n));
    const int q = n / 4;
    int at = Put(arcs[0], q, false, false, out, 0);
    at = Put(arcs[1], q, true, false, out, at);
    at = Put(arcs[2], q, true, false, out, at);
    Put(arcs[3], q, true, true, out, at);
}

} // namespace

void DivideLoopByDis(const cvector<Pnt3>& loop, cvector<Pnt3>& out, Pnt3 centre, int n)
{
    if (loop.size() <= 3)
        return;
    cvector<Pnt3> arcs[4];
    if (QuarterArcs(loop, centre, arcs))
        FillQuarters(arcs, n, out);
}

void DivideLoopByDis(const cvector<Pnt3>& loop, cvector<Pnt3>& out, Pnt3 centre, double d, int n)
{
    if (loop.size() <= 3)
        return;
    cvector<Pnt3> arcs[4];
    if (!QuarterArcs(loop, centre, arcs))
        return;
    cvector<Pnt3> a1, b1, a2, b2;
    if (!DivideSegmentsToTwoByMidX(arcs[0], a1, b1, -d) || !DivideSegmentsToTwoByMidX(arcs[1], a2, b2, d)) {
        FillQuarters(arcs, n, out);
        return;
    }
    out.resize(unsigned(n < 0 ? 0 : n));
    const int e = n / 8, q = n / 4;
    int at = Put(a1, e, false, false, out, 0);
    at = Put(b1, e, true, false, out, at);
    at = Put(a2, e, true, false, out, at);
    at = Put(b2, e, true, false, out, at);
    at = Put(arcs[2], q, true, false, out, at);
    Put(arcs[3], q, true, true, out, at);
}

void DivideLoopByDis(const cvector<Pnt3>& loop, cvector<Pnt3>& out, Pnt3 centre, const cvector<int>& counts,
                     bool reverse)
{
    if (loop.size() <= 3 || counts.size() <= 3)
        return;
    cvector<Pnt3> L = WorkCopy(loop, reverse);
    L.push_back(L[0]);
    Crossing cross[4];
    if (!FindCrossings(L, centre, true, cross))
        return;
    out.clear();
    int at = 0;
    for (int k = 0; k < 4; ++k)
        at = Put(Arc(L, cross[k], cross[(k + 1) % 4]), counts[k], k > 0, k == 3, out, at);
}
