#include "kernel/geometry/outline_union.h"

#include <cmath>

#include "kernel/geometry/plane_vec.h"
#include "kernel/geometry/polygon_order.h"
#include "kernel/geometry/side_tests.h"

using gomb::cvector;
using gomb::Pnt2;
using geomx::Dot;
using geomx::Len;
using geomx::Sub;
using geomx::To3;

namespace {

struct Crossing {
    int ia;        // a's edge ia -> ia + 1
    int jb;        // b's edge jb -> jb + 1
    Pnt2 X;
    bool entering; // a passes from outside b to inside
};

void Reverse(cvector<Pnt2>& v)
{
    for (int i = 0, j = int(v.size()) - 1; i < j; ++i, --j) {
        const Pnt2 t = v[i];
        v[i] = v[j];
        v[j] = t;
    }
}

// X lies on the segment PQ: ahead of P and the two partial lengths adding up.
bool OnSegment(const Pnt2& X, const Pnt2& P, const Pnt2& Q)
{
    return Dot(Sub(Q, P), Sub(X, P)) >= 0 && std::fabs(Len(Sub(X, P)) + Len(Sub(Q, X)) - Len(Sub(Q, P))) <= 0.0001;
}

} // namespace

bool UnitePolygonOutlines(const cvector<Pnt2>& a, const cvector<Pnt2>& b, const cvector<Pnt2>& c, cvector<Pnt2>& out)
{
    out.clear();
    cvector<Pnt2> A = a, B = b;
    if (!IsPointStoreInClockWise(c))
        Reverse(A);
    if (!IsPointStoreInClockWise(B))
        Reverse(B);
    const int n = int(A.size()), m = int(B.size());

    cvector<bool> in;
    int inside = 0;
    for (const Pnt2& p : A) {
        in.push_back(IsPointInConexPolygon(p, B));
        inside += in[in.size() - 1] ? 1 : 0;
    }
    if (inside == n) {
        out = b;
        return true;
    }
    if (inside == 0) {
        out = a;
        return true;
    }

    cvector<Crossing> cross;
    for (int i = 1; i <= n; ++i) {
        const Pnt2& P = A[i - 1];
        const Pnt2& Q = A[i % n];
        if (in[i - 1] == in[i % n])
            continue;
        bool found = false;
        for (int j = 0; j < m && !found; ++j) {
            const Pnt2& B0 = B[j];
            const Pnt2& B1 = B[(j + 1) % m];
            if (!IsTwoLineIntersectIn2d(To3(P), To3(Q), To3(B0), To3(B1)))
                continue;
            const Pnt2 X = GetTwoLineInterPt2D(P, Q, B0, B1);
            if (OnSegment(X, P, Q) && OnSegment(X, B0, B1)) {
                cross.push_back(Crossing{i - 1, j, X, in[i % n]});
                found = true;
            }
        }
        if (!found)
            return false;
    }
    const int K = int(cross.size());
    if (K < 2 || K % 2 != 0)
        return false;

    // a's points from index from up to and including to (to < n).
    auto takeA = [&](int from, int to) {
        for (int i = from; i <= to; ++i)
            out.push_back(A[i]);
    };
    if (!in[0])
        takeA(0, cross[0].ia);
    for (int k = 0; k < K; ++k) {
        const Crossing& x = cross[k];
        out.push_back(x.X);
        if (x.entering) {
            // Along b from after the entry edge's start to the exit edge's start;
            // the exit crossing itself follows as the next crossing (or, after the
            // last one, closes back to the first, already at the front).
            const Crossing& e = cross[(k + 1) % K];
            int steps = (e.jb - x.jb + m) % m;
            if (steps == 0 && Len(Sub(e.X, B[x.jb])) < Len(Sub(x.X, B[x.jb])))
                steps = m; // leaves b on the same edge behind the entry: all the way round
            for (int t = 1; t <= steps; ++t)
                out.push_back(B[(x.jb + t) % m]);
        } else {
            takeA(x.ia + 1, k + 1 < K ? cross[k + 1].ia : n - 1);
        }
    }

    bool reversed = false;
    StoreInSameClockwise(a, out, reversed);
    cvector<Pnt2> clean;
    for (const Pnt2& p : out)
        if (clean.empty() || Len(Sub(p, clean[clean.size() - 1])) >= 0.0001)
            clean.push_back(p);
    while (clean.size() > 1 && Len(Sub(clean[clean.size() - 1], clean[0])) < 0.0001)
        clean.pop_back();
    out = clean;
    return true;
}
