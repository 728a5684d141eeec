// The cap laid between the two halves of a rim (RepairMesh; trim_cut.h says
// what it takes and leaves).
#include "kernel/editing/trim_cut.h"

#include <cstdlib>
#include <vector>

#include "foundation/point_ops.h"
#include "kernel/mesh/index_guard.h"
#include "platform/prompter.h"

namespace gomb {

namespace {

const char* const kCutFailed = "切割失败！";

float FLen(const Pnt3& v) { return static_cast<float>(v.Magnitude()); }

} // namespace

// Walks along A, lays a column of new vertices from a point of A towards B, and joins it to the
// column before; zip closes the strip at both ends. dir must point from B towards A, since columns
// run along -dir, and both rows must run the same way. Positions come from the mesh's vertices,
// not from aPts and bPts.
bool TMeshBase::RepairMesh(cvector<int>& aIds, cvector<Pnt3>& aPts, cvector<int>& bIds, cvector<Pnt3>& bPts,
                           Pnt3 dir)
{
    (void)aPts;
    (void)bPts;
    dir = dir.Normalize();
    const float Lf = static_cast<float>(GetAverageELen());
    const int nA = static_cast<int>(aIds.size());
    const int nB = static_cast<int>(bIds.size());
    auto fail = [] {
        platform::Message(kCutFailed);
        return false;
    };
    // The walk needs a point of A that is neither first nor last. Written as !(Lf > 0), the test
    // also turns away NaN before Lf is divided by.
    if (nA <= 2 || nB < 2 || !(Lf > 0.0f))
        return fail();
    for (int i = 0; i < nA; ++i)
        if (!guard::Valid(aIds[i], static_cast<unsigned>(GetVNum())))
            return fail();
    for (int j = 0; j < nB; ++j)
        if (!guard::Valid(bIds[j], static_cast<unsigned>(GetVNum())))
            return fail();

    auto pos = [this](int v) { return GetV(v).Pos(); };
    auto A = [&](int i) { return aIds[i]; };
    auto B = [&](int j) { return bIds[j]; };
    auto face = [this](int a, int b, int c) {
        TFace f;
        f.SetIndex(a, b, c);
        SetF(f);
    };
    auto across = [&](const Pnt3& v) { return FLen(v - dir * Dot(v, dir)); };
    auto dist = [&](int a, int b) { return FLen(pos(a) - pos(b)); };

    // Zips ring R to column C; `endCap` mirrors the corner orders of the start cap.
    auto zip = [&](const std::vector<int>& R, const std::vector<int>& C, bool endCap) {
        if (R.empty() || C.empty())
            return;
        // Each triangle uses up one edge of R or C, so 4 ring and 3 column vertices give 3 + 2 =
        // 5. The shorter of the two possible diagonals decides which side advances; once one side
        // runs out, its last vertex fans over the rest of the other.
        const size_t lr = R.size() - 1, lc = C.size() - 1;
        size_t r = 0, c = 0;
        for (;;) {
            if (r == lr) {
                for (size_t k = c; k < lc; ++k)
                    endCap ? face(R[lr], C[k + 1], C[k]) : face(R[lr], C[k], C[k + 1]);
                return;
            }
            if (c == lc) {
                for (size_t k = r; k < lr; ++k)
                    endCap ? face(C[lc], R[k], R[k + 1]) : face(C[lc], R[k + 1], R[k]);
                return;
            }
            const float d1 = dist(R[r], C[c + 1]);
            const float d2 = dist(C[c], R[r + 1]);
            if (!endCap) {
                if (d2 > d1) {
                    face(R[r], C[c], C[c + 1]);
                    ++c;
                } else {
                    face(R[r + 1], R[r], C[c]);
                    ++r;
                }
            } else {
                if (d1 < d2) {
                    face(R[r], C[c + 1], C[c]);
                    ++c;
                } else {
                    face(R[r], R[r + 1], C[c]);
                    ++r;
                }
            }
        }
    };

    bool started = false;
    std::vector<int> prev;
    int pB = -1, il = -1;
    for (int i = 1; i <= nA - 2; ++i) {
        const float d0 = across(pos(A(i)) - pos(A(0)));
        // Points of A this close to its end, measured across dir, get no column, which would make
        // slivers; they go into the cap's ring. With Lf = 2 the limit is 0.8.
        if (!started && d0 < 0.4f * Lf)
            continue;
        const float d1 = across(pos(A(i)) - pos(A(nA - 1)));
        if (started && d1 < 0.4f * Lf)
            break;
        int k = 0;
        float best = 1000000.0f;
        for (int j = 0; j < nB; ++j) {
            // As dir has unit length, this is the distance of B(j) from the line through A(i)
            // along dir.
            const float d = FLen(dir.Cross(pos(A(i)) - pos(B(j))));
            if (d < best) {
                best = d;
                k = j;
            }
        }
        // Columns do not end on the ends of B: with nB = 5, k falls in 1..3, so B(k - 1) and B(k +
        // 1) exist for the caps.
        if (k == 0)
            k = 1;
        if (k == nB - 1)
            k = nB - 2;
        const float h = 0.5f * dist(A(i), B(k));
        // A distance of 5 with Lf = 1 gives h = 2.5 and cnt = 2: five vertices, the first 0.5 from
        // A(i). cnt is never negative, so cur has at least one vertex, and its size is odd.
        const int cnt = static_cast<int>(h / Lf - 0.2f);
        const Pnt3 q = pos(A(i)) - dir * h;
        std::vector<int> cur;
        for (int t = -cnt; t <= cnt; ++t) {
            TVert v;
            v.Pos() = q - dir * (t * static_cast<double>(Lf));
            cur.push_back(GetVNum());
            SetV(v);
        }
        const int nc = static_cast<int>(cur.size());
        if (!started) {
            face(A(i - 1), A(i), cur[0]);
            face(B(k - 1), cur[nc - 1], B(k));
            std::vector<int> R;
            // The ring runs from A(i - 1) back to A(0), then from B(1) to B(k - 1), in the same
            // sense as the column. B(0) is left out, as A(0) stands for both.
            for (int x = i - 1; x >= 0; --x)
                R.push_back(A(x));
            for (int x = 1; x <= k - 1; ++x)
                R.push_back(B(x));
            zip(R, cur, false);
            started = true;
        } else {
            const int np = static_cast<int>(prev.size());
            if (dist(A(i - 1), cur[0]) > dist(A(i), prev[0])) {
                face(prev[0], A(i - 1), A(i));
                face(prev[0], A(i), cur[0]);
            } else {
                face(prev[0], A(i - 1), cur[0]);
                face(A(i - 1), A(i), cur[0]);
            }
            // Both sizes are odd, so the difference halves exactly. With np = 3 and nc = 5, hh is
            // 1: one fan triangle at prev[0], four in the middle strip, one at prev[2].
            const int hh = std::abs(nc - np) / 2;
            if (np <= nc) {
                for (int j = 0; j < hh; ++j)
                    face(prev[0], cur[j], cur[j + 1]);
                for (int j = 0; j <= np - 2; ++j) {
                    face(prev[j], cur[hh + j], prev[j + 1]);
                    face(prev[j + 1], cur[hh + j], cur[hh + j + 1]);
                }
                for (int j = np - 1 + hh; j <= nc - 2; ++j)
                    face(prev[np - 1], cur[j], cur[j + 1]);
            } else {
                for (int j = 0; j < hh; ++j)
                    face(prev[j], cur[0], prev[j + 1]);
                for (int j = 0; j <= nc - 2; ++j) {
                    face(prev[hh + j], cur[j], prev[hh + j + 1]);
                    face(prev[hh + j + 1], cur[j], cur[j + 1]);
                }
                for (int j = nc - 1 + hh; j <= np - 2; ++j)
                    face(prev[j], cur[nc - 1], prev[j + 1]);
            }
            const int pl = prev[np - 1], cl = cur[nc - 1];
            if (k == pB || pB > k) {
                face(pl, cl, B(k));
            } else {
                bool done = false;
                // The edges of B from pB to k hang on pl while that gives the shorter diagonal,
                // then on cl. One triangle holding the edge pl-cl makes the change, so pB = 2 and
                // k = 5 give four triangles.
                int m = pB;
                while (m < k) {
                    if (dist(pl, B(m + 1)) <= dist(cl, B(m))) {
                        face(B(m), pl, B(m + 1));
                        ++m;
                    } else {
                        face(pl, cl, B(m));
                        for (int q2 = m; q2 <= k - 1; ++q2)
                            face(B(q2), cl, B(q2 + 1));
                        done = true;
                        break;
                    }
                }
                if (!done)
                    face(pl, cl, B(k));
            }
        }
        prev = cur;
        pB = k;
        il = i;
    }
    if (!started || pB == nB - 1)
        return fail();

    const int np = static_cast<int>(prev.size());
    face(A(il), A(il + 1), prev[0]);
    face(prev[np - 1], B(pB + 1), B(pB));
    std::vector<int> R;
    for (int x = il + 1; x <= nA - 1; ++x)
        R.push_back(A(x));
    for (int x = nB - 2; x >= pB + 1; --x)
        R.push_back(B(x));
    // This cap lies on the other side of its column, so the corner orders are mirrored to keep its
    // faces turned like the start cap's.
    zip(R, prev, true);

    CreateMeshEdges();
    ComputeNormals(false, true);
    SetBoundaryFlag(0, 0, 0);
    return true;
}

} // namespace gomb
