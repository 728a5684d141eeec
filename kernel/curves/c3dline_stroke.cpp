// A surface polyline made from a stroke by walking a cutting plane across the mesh
// face by face from a known start face.
#include <algorithm>
#include <cmath>

#include "kernel/curves/c3dline.h"
#include "kernel/curves/surface_lookups.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {

namespace {

using surface::ValidFace;
using surface::ValidEdge;

constexpr long kMaxSteps = 100000;

double Signed(const TMeshBase& m, int v, const Pnt3& P, const Pnt3& N)
{
    return (m.GetV(v).Pos() - P).dotmultiple(N);
}

bool Crossed(double s0, double s1)
{
    return (s0 > 0 && s1 <= 0) || (s0 >= 0 && s1 < 0) || (s0 <= 0 && s1 > 0) || (s0 < 0 && s1 >= 0);
}

// The crossing of the plane with edge e, when it crosses.
bool EdgeCrossing(const TMeshBase& m, int e, const Pnt3& P, const Pnt3& N, Pnt3& x)
{
    if (!ValidEdge(m, e))
        return false;
    const TEdge& te = m.GetE(e);
    const double s0 = Signed(m, te.GetIndex(0), P, N), s1 = Signed(m, te.GetIndex(1), P, N);
    if (!Crossed(s0, s1))
        return false;
    const Pnt3& v0 = m.GetV(te.GetIndex(0)).Pos();
    const Pnt3& v1 = m.GetV(te.GetIndex(1)).Pos();
    x = v0 + (v1 - v0) * (std::fabs(s0) / (std::fabs(s0) + std::fabs(s1)));
    return true;
}

int Beyond(const TMeshBase& m, int e, int f)
{
    if (!ValidEdge(m, e))
        return -1;
    const TEdge& te = m.GetE(e);
    return te.GetFIdx(0) == f ? te.GetFIdx(1) : te.GetFIdx(0);
}

// The plane point moved so that the plane cuts the start face.
Pnt3 AdjustToFace(const TMeshBase& m, int f, Pnt3 P, const Pnt3& N)
{
    const TFace& face = m.GetF(f);
    double lo = 0, hi = 0;
    for (int c = 0; c < 3; ++c) {
        const double s = Signed(m, face.GetIndex(c), P, N);
        lo = c == 0 ? s : std::min(lo, s);
        hi = c == 0 ? s : std::max(hi, s);
    }
    if (lo >= 0 && hi > 0)
        return P + N * (lo + 1e-5);
    if (lo < 0 && hi < 0)
        return P + N * (hi - 1e-5);
    return P;
}

struct Walk {
    cvector<Pnt3> pts;
    cvector<int> edges;
    int next = -1;     // the face beyond the exit
    int last = -1;     // the last face entered (the start face before any)
    int exit = -1;
    bool invisible = false;
    bool closed = false; // back at the first recorded edge
    bool failed = false;
};

// The face between the walk's crossings a and b: the face their two edges share.
int FaceBetween(const TMeshBase& m, const Walk& w, int a, int b)
{
    return ValidEdge(m, w.edges[a]) && ValidEdge(m, w.edges[b]) ? m.GetFaceIdxBy(w.edges[a], w.edges[b]) : -1;
}

// Ends the line where the walk leaves the mesh at a border: at the walk's last
// point, through the crossings before it. A walk that never left its start face
// ends in that face.
void EndAtBorder(C3DLine& line, const TMeshBase& m, const Walk& w, int startFace)
{
    const int k = int(w.pts.size());
    line.cpt[1] = w.pts[k - 1];
    if (k > 3) {
        for (int j = 1; j <= k - 2; ++j) {
            line.ipt.push_back(w.pts[j]);
            line.edges.push_back(w.edges[j]);
        }
        for (int j = 1; j <= k - 3; ++j)
            line.ifs.push_back(FaceBetween(m, w, j, j + 1));
        line.cf[1] = FaceBetween(m, w, k - 2, k - 1);
    } else if (k == 3) {
        line.ipt.push_back(w.pts[1]);
        line.edges.push_back(w.edges[1]);
        line.cf[1] = FaceBetween(m, w, 1, 2);
    } else {
        line.cf[1] = startFace;
    }
}

// The start face's crossings, turned towards `towards`; false with fewer than two.
bool StartCrossings(const TMeshBase& m, int f, const Pnt3& P, const Pnt3& N, const Pnt3& towards, Walk& w)
{
    for (int k = 0; k < 3; ++k) {
        const int e = m.GetF(f).GetEdgeRef(k);
        Pnt3 x;
        if (EdgeCrossing(m, e, P, N, x)) {
            w.pts.push_back(x);
            w.edges.push_back(e);
        }
    }
    if (w.pts.size() < 2)
        return false;
    w.exit = w.edges[w.edges.size() - 1];
    if ((w.pts[1] - w.pts[0]).dotmultiple(towards - P) < 0) {
        std::swap(w.pts[0], w.pts[1]);
        std::swap(w.edges[0], w.edges[1]);
        w.exit = w.edges[1];
    }
    w.next = Beyond(m, w.exit, f);
    w.last = f;
    return true;
}

// Walks on until the mesh edge, the end face, or back to the first edge.
void Continue(const TMeshBase& m, const Pnt3& P, const Pnt3& N, int endFace, bool checkVisible, Walk& w)
{
    for (long steps = 1;; ++steps) {
        if (steps > kMaxSteps) {
            w.failed = true;
            return;
        }
        if (w.next == -1 || (endFace >= 0 && w.next == endFace))
            return;
        if (!ValidFace(m, w.next)) {
            w.failed = true;
            return;
        }
        if (checkVisible && !m.GetF(w.next).GetVisible()) {
            w.invisible = true;
            return;
        }
        const int face = w.next;
        w.last = face;
        for (int k = 0; k < 3; ++k) {
            const int e = m.GetF(face).GetEdgeRef(k);
            Pnt3 x;
            if (e == w.exit || !EdgeCrossing(m, e, P, N, x))
                continue;
            w.pts.push_back(x);
            w.edges.push_back(e);
            w.exit = e;
            w.next = Beyond(m, e, face);
            break;
        }
        if (endFace >= 0 && w.next == endFace)
            return;
        if (w.exit == w.edges[0]) {
            w.closed = true;
            return;
        }
    }
}

} // namespace

bool C3DLine::CreateInModel(const Pnt3& D, TMeshBase* mesh, int startFace, Pnt3 P, int& endFace, Pnt3& endPt,
    const Pnt3& Q, const Pnt3& N, int type, int layer)
{
    auto setStart = [&](const Pnt3& p) {
        ClearCline();
        cpt[0] = p;
        cf[0] = startFace;
        this->type = type;
        layerid = layer;
        norm = N;
    };
    if (startFace == endFace) {
        if ((P - endPt).SquareMagnitude() < 1e-6)
            return false;
        setStart(P);
        cpt[1] = endPt;
        cf[1] = endFace;
        return true;
    }
    if (!mesh || startFace < 0 || !ValidFace(*mesh, startFace))
        return false;
    const TMeshBase& m = *mesh;
    P = AdjustToFace(m, startFace, P, N);
    Walk w;
    if (!StartCrossings(m, startFace, P, N, Q, w))
        return false;
    Continue(m, P, N, endFace, true, w);
    if (w.failed || w.invisible || w.closed)
        return false;
    setStart(P);
    const int k = int(w.pts.size());
    const bool atEdge = w.next == -1;
    const bool lastFacing = ValidFace(m, w.last) && m.GetF(w.last).Norm().dotmultiple(D) >= 0;
    if (atEdge && lastFacing) {
        // A walk that ends at the border right at its start makes no line; the
        // caller's end point is left as it was.
        if (k == 2 && (P - w.pts[1]).SquareMagnitude() < 1e-8)
            return false;
        EndAtBorder(*this, m, w, startFace);
        endPt = cpt[1];
        endFace = cf[1];
        return true;
    }
    if (!atEdge || endFace == -1) {
        cpt[1] = endPt;
        cf[1] = endFace;
        if (k > 2) {
            for (int j = 1; j <= k - 1; ++j) {
                ipt.push_back(w.pts[j]);
                edges.push_back(w.edges[j]);
            }
            for (int j = 1; j <= k - 2; ++j)
                ifs.push_back(FaceBetween(m, w, j, j + 1));
        } else if (k == 2 && startFace != endFace) {
            ipt.push_back(w.pts[1]);
            edges.push_back(w.edges[1]);
        }
        return true;
    }
    return false;
}

bool C3DLine::CreateOutOfModel(const Pnt3& D, TMeshBase* mesh, int startFace, Pnt3 P, int& endFace, Pnt3& endPt,
    const Pnt3& N, int type, int layer)
{
    if (!mesh || startFace < 0 || !ValidFace(*mesh, startFace))
        return false;
    const TMeshBase& m = *mesh;
    P = AdjustToFace(m, startFace, P, N);
    Walk w;
    if (!StartCrossings(m, startFace, P, N, endPt, w))
        return false;
    if (w.next == -1 && (P - w.pts[1]).SquareMagnitude() < 1e-8)
        return false;
    Continue(m, P, N, -1, false, w);
    if (w.failed || w.closed || w.next != -1 || !ValidFace(m, w.last))
        return false;
    const TFace& lastFace = m.GetF(w.last);
    if (lastFace.Norm().dotmultiple(D) < 0 || !lastFace.GetVisible())
        return false;
    ClearCline();
    cpt[0] = P;
    cf[0] = startFace;
    this->type = type;
    layerid = layer;
    norm = N;
    EndAtBorder(*this, m, w, startFace);
    endPt = cpt[1];
    endFace = cf[1];
    return true;
}

} // namespace gomb
