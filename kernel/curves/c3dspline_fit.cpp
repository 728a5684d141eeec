// Fitting a surface spline on a mesh: every segment is sampled and each sample is
// carried onto the surface along a projection direction, walking face to face from
// the previous sample so that consecutive fit points lie in the same or in adjacent
// faces.
#include <cmath>

#include "kernel/curves/c3dspline.h"
#include "kernel/curves/surface_lookups.h"
#include "kernel/geometry/angles_distances.h"
#include "kernel/geometry/projection.h"
#include "kernel/geometry/side_tests.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {

namespace {

using surface::ValidFace;
using surface::ValidEdge;
using surface::FirstBoundaryEdge;
using surface::UnitOrZero;

constexpr double kPi = 3.14159265358979323846;
// A walk that crosses this many faces without reaching its sample gives up.
constexpr int kMaxWalkFaces = 30;
// The smallest crossing distance from the plane, so that a crossing never sits on
// a corner.
constexpr double kMinSide = 0.01;

const Pnt3& Corner(const TMeshBase& m, int f, int c) { return m.GetV(m.GetF(f).GetIndex(c)).Pos(); }

double AbsSumError(const Pnt3& b) { return std::fabs(std::fabs(b.x) + std::fabs(b.y) + std::fabs(b.z) - 1.0); }

// Weights below `floor` raised to it and all divided by their sum.
Pnt3 Clamped(Pnt3 b, double floor)
{
    if (std::fabs(b.x) < floor)
        b.x = floor;
    if (std::fabs(b.y) < floor)
        b.y = floor;
    if (std::fabs(b.z) < floor)
        b.z = floor;
    const double sum = b.x + b.y + b.z;
    return sum != 0.0 ? b * (1.0 / sum) : b;
}

Pnt3 PointIn(const TMeshBase& m, int f, const Pnt3& b)
{
    return Corner(m, f, 0) * b.x + Corner(m, f, 1) * b.y + Corner(m, f, 2) * b.z;
}

// The crossing of edge e with the plane through `from` of normal nc; the ends are
// kept off the plane by kMinSide so that the crossing lies strictly inside.
//
// A corner lying exactly in the plane is counted on the positive side. Were it to
// count as crossed on both of its edges, a plane through a corner (a walk along a
// line of symmetry of the mesh, as between the centres of two faces of a regular
// sphere) would cross a face three times, and a face is left by exactly one edge.
// With one side for such a corner, every plane crosses a triangle's edges an even
// number of times, and a corner that the plane only touches is not a way out.
bool PlaneCrossing(const TMeshBase& m, int e, const Pnt3& from, const Pnt3& nc, Pnt3& x)
{
    if (!ValidEdge(m, e))
        return false;
    const Pnt3& A = m.GetV(m.GetE(e).GetIndex(0)).Pos();
    const Pnt3& B = m.GetV(m.GetE(e).GetIndex(1)).Pos();
    double da = (from - A).dotmultiple(nc), db = (from - B).dotmultiple(nc);
    if (da >= 0 && db < 0) {
        da = std::max(da, kMinSide);
        db = std::min(db, -kMinSide);
    } else if (da < 0 && db >= 0) {
        da = std::min(da, -kMinSide);
        db = std::max(db, kMinSide);
    } else {
        return false;
    }
    x = A + (B - A) * (std::fabs(da) / (std::fabs(da) + std::fabs(db)));
    return true;
}

int Across(const TMeshBase& m, int f, int e)
{
    if (!ValidEdge(m, e))
        return -1;
    const TEdge& te = m.GetE(e);
    return te.GetFIdx(0) == f ? te.GetFIdx(1) : te.GetFIdx(0);
}

double DistanceToEdge(const TMeshBase& m, const Pnt3& S, int e, Pnt3& nearest)
{
    return GetDistanceFromPtToLineSeg(S, m.GetV(m.GetE(e).GetIndex(0)).Pos(), m.GetV(m.GetE(e).GetIndex(1)).Pos(),
        nearest);
}

// The tension of a segment of chord c between neighbours of chords cNext and cPrev
// (a neighbour of no length, or none, is left out): segments much shorter than a
// neighbour are drawn tighter.
double Tension(double c, double cNext, bool hasNext, double cPrev, bool hasPrev)
{
    double g = 1.0;
    if (hasNext && cNext > 0.0) {
        const double r = c / cNext;
        if (r < 0.9)
            g = r;
    }
    if (hasPrev && cPrev > 0.0) {
        const double r = c / cPrev;
        if (r < 0.9 && r < g)
            g = r;
    }
    return 1.0 - std::sqrt(std::sin(g * kPi / 2.0));
}

} // namespace

void C3DSpline::ClearFit()
{
    fitFaces.clear();
    fitPoints.clear();
    segFitCounts.clear();
}

bool C3DSpline::PrepareFit(TMeshBase& mesh)
{
    ClearFit();
    if (!mesh.EdgeLenInited)
        mesh.InitEdgeLen();
    ctrlCoords.clear();
    const int n = spline.size();
    if (n < 1 || int(ctrlFaces.size()) < n)
        return false;
    for (int i = 0; i < n; ++i)
        if (!ValidFace(mesh, ctrlFaces[i]))
            return false;
    for (int i = 0; i < n; ++i) {
        double a = 0, b = 0, c = 0;
        mesh.GetBarycentCoorIn3D(spline.p(i), ctrlFaces[i], a, b, c);
        ctrlCoords.push_back(Pnt3(a, b, c));
    }
    return true;
}

bool C3DSpline::FitSegment(TMeshBase& mesh, int s, Pnt3 D, double w)
{
    const double h = mesh.GetAverageELen();
    const double chord = spline.GetLength(s + 1) - spline.GetLength(s);
    // A step far below the segment's length would ask for samples without end.
    if (!(h > 0.0) || !(chord / h <= double(kMaxSegmentSamples - 3) / 3.0)) {
        ClearFit();
        return false;
    }
    const int e = GetSplineOneSegDivideCount(s, h);
    segPoints.clear();
    segFaces.clear();
    segPoints.push_back(fitPoints[fitPoints.size() - 1]);
    segFaces.push_back(fitFaces[fitFaces.size() - 1]);
    for (int k = 1; k <= e; ++k)
        if (!GetSplineFitPtAndFaceIdOnMesh(mesh, e, s, k, D, w)) {
            ClearFit();
            return false;
        }
    segFitCounts.push_back(int(segPoints.size()) - 1);
    for (unsigned i = 1; i < segPoints.size(); ++i) {
        fitPoints.push_back(segPoints[i]);
        fitFaces.push_back(segFaces[i]);
    }
    return true;
}

bool C3DSpline::CreateFitSplineCLinesCfsAndCptsNew(TMeshBase& mesh, int first, int end)
{
    if (!PrepareFit(mesh))
        return false;
    const int n = spline.size();
    const unsigned long mode = spline.GetMode();
    const Pnt3* P = &spline.p(0);
    auto chord = [&](int a, int b) { return (P[((a % n) + n) % n] - P[((b % n) + n) % n]).Magnitude(); };
    auto normal = [&](int i) { return mesh.GetF(ctrlFaces[((i % n) + n) % n]).Norm(); };

    enum { Open, Three, Wrap } form;
    if (mode == 1 || (mode == 4 && first < end && n != 3))
        form = Open;
    else if (n == 3)
        form = Three;
    else
        form = Wrap;

    if (form == Open) {
        if (first < 0 || first >= n || end > (mode == 4 ? n : n - 1))
            return false;
        fitPoints.push_back(P[first]);
        fitFaces.push_back(ctrlFaces[first]);
        for (int f = first; f < end; ++f) {
            const double w = Tension(chord(f, f + 1), chord(f + 1, f + 2), f < end - 1, chord(f - 1, f), f >= 1);
            projCorr = Pnt3();
            if (!FitSegment(mesh, f, UnitOrZero(normal(f) + normal(f + 1)), w))
                return false;
        }
        return true;
    }
    if (form == Three) {
        fitPoints.push_back(P[0]);
        fitFaces.push_back(ctrlFaces[0]);
        for (int f = 0; f < 3; ++f) {
            const double w = Tension(chord(f, f + 1), chord(f + 1, f + 2), true, chord(f - 1, f), true);
            if (!FitSegment(mesh, f, (normal(f) + normal(f + 1)) * 0.5, w))
                return false;
        }
        return true;
    }
    if (first < 0 || first >= n || end < 0 || end > n)
        return false;
    fitPoints.push_back(P[first]);
    fitFaces.push_back(ctrlFaces[first]);
    auto wrapSegment = [&](int f) {
        const double w = Tension(chord(f, f + 1), chord(f + 1, f + 2), true, chord(f - 1, f), true);
        projCorr = Pnt3();
        return FitSegment(mesh, f, UnitOrZero(normal(f) + normal(f + 1)), w);
    };
    for (int f = first; f < n; ++f)
        if (!wrapSegment(f))
            return false;
    for (int f = 0; f < end; ++f)
        if (!wrapSegment(f))
            return false;
    return true;
}

bool C3DSpline::CreateFitSplineCLinesCfsAndCpts(TMeshBase& mesh, int type)
{
    if (!PrepareFit(mesh))
        return false;
    const int n = spline.size();
    const unsigned long mode = spline.GetMode();
    int count;
    if (mode == 1)
        count = type == 2 ? n - 2 : n - 1;
    else if (mode == 4)
        count = n;
    else
        return true;
    fitPoints.push_back(spline.p(0));
    fitFaces.push_back(ctrlFaces[0]);
    for (int f = 0; f < count; ++f) {
        const int next = (f + 1) % n;
        Pnt3 D = (mesh.GetF(ctrlFaces[f]).Norm() + mesh.GetF(ctrlFaces[next]).Norm()) * 0.5;
        if (type == 1)
            D.y = 0.0;
        else if (type == 3)
            D.x = 0.0;
        if (!FitSegment(mesh, f, D, 0.0))
            return false;
    }
    return true;
}

bool C3DSpline::GetSplineFitPtAndFaceIdOnMesh(TMeshBase& mesh, int e, int s, int k, Pnt3& D, double w)
{
    const TMeshBase& m = mesh;
    const int n = spline.size();
    if (n == 0 || segPoints.size() == 0)
        return false;
    const Pnt3 Lp = segPoints[segPoints.size() - 1];
    const int F0 = segFaces[segFaces.size() - 1];
    if (!ValidFace(m, F0))
        return false;
    Pnt3 S = spline.GetPoint(s, double(k) / double(e), w);
    if (k != e)
        S = S - projCorr;

    // The sample projected along D into the plane of f; f holds it when its weights
    // there add up to 1 in size.
    auto faceTest = [&](int f, Pnt3& Q, Pnt3& b) {
        const Pnt3& N = m.GetF(f).Norm();
        const double dn = D.dotmultiple(N);
        if (dn == 0.0)
            return false;
        Q = S - D * ((S - Corner(m, f, 0)).dotmultiple(N) / dn);
        b = GetBaryCoordInATriangle(Q, Corner(m, f, 0), Corner(m, f, 1), Corner(m, f, 2));
        return AbsSumError(b) < 0.01;
    };
    auto accept = [&](int f, const Pnt3& b) {
        if (k == e) {
            const int next = (s + 1) % n;
            segPoints.push_back(spline.p(next));
            segFaces.push_back(ctrlFaces[next]);
            return true;
        }
        const Pnt3 p = PointIn(m, f, Clamped(b, 0.01));
        projCorr = S - p;
        segPoints.push_back(p);
        segFaces.push_back(f);
        return true;
    };

    Pnt3 Q = S, b;
    if (faceTest(F0, Q, b))
        return accept(F0, b);

    // Walk from the last point towards the sample within the plane that holds D.
    Pnt3 nc = UnitOrZero(D.Cross(S - Lp));
    int crossed = 0, E = -1;
    Pnt3 X;
    double best = 0.0;
    for (int j = 0; j < 3; ++j) {
        const int edge = m.GetF(F0).GetEdgeRef(j);
        Pnt3 x;
        if (!PlaneCrossing(m, edge, Lp, nc, x))
            continue;
        ++crossed;
        const double d = (x - Q).SquareMagnitude();
        if (E == -1 || d <= best) {
            best = d;
            E = edge;
            X = x;
        }
    }
    if (crossed != 2)
        return false;
    int H = F0;
    Pnt3 Y;
    for (int step = 0; step < kMaxWalkFaces; ++step) {
        if (step > 0) {
            segPoints.push_back((Y + X) * 0.5);
            segFaces.push_back(H);
        }
        const int G = Across(m, H, E);
        if (G == -1)
            return BoundarySearch(mesh, H, S, D);
        if (!ValidFace(m, G))
            return false;
        Pnt3 QG, bG;
        if (faceTest(G, QG, bG))
            return accept(G, bG);
        nc = UnitOrZero(D.Cross(S - X));
        int found = 0, exitEdge = -1;
        Pnt3 exitPoint;
        for (int j = 0; j < 3; ++j) {
            const int edge = m.GetF(G).GetEdgeRef(j);
            Pnt3 x;
            if (edge == E || !PlaneCrossing(m, edge, X, nc, x))
                continue;
            ++found;
            exitEdge = edge;
            exitPoint = x;
        }
        if (found != 1)
            return false;
        Y = X;
        X = exitPoint;
        E = exitEdge;
        H = G;
    }
    return false;
}

bool C3DSpline::BoundarySearch(TMeshBase& mesh, int H, const Pnt3& S, const Pnt3& D)
{
    const TMeshBase& m = mesh;
    const double h = m.GetAverageELen();
    double bestDist = 100.0 * h;
    int bestFace = -1;
    Pnt3 bestB(10, 10, 10), bestNearest;
    const Pnt3& NH = m.GetF(H).Norm();
    for (int c = 0; c < 3; ++c) {
        const TVert& v = m.GetV(m.GetF(H).GetIndex(c));
        if (!v.IsOnBoundary())
            continue;
        for (int j = 0; j < v.GetAdjFNum(); ++j) {
            const int f = v.AdjF(j);
            if (!ValidFace(m, f))
                continue;
            const Pnt3& Nf = m.GetF(f).Norm();
            const Pnt3 x = GetLineFaceIntersectPnt(S, S + D, Corner(m, f, 0), Nf);
            const Pnt3 b = GetBaryCoordInATriangle(x, Corner(m, f, 0), Corner(m, f, 1), Corner(m, f, 2));
            if (AbsSumError(b) < 0.001 && NH.dotmultiple(Nf) > 0) {
                bestFace = f;
                bestB = b;
                break;
            }
            if (m.GetF(f).IsBoundary()) {
                const int be = FirstBoundaryEdge(m, f);
                if (be == -1)
                    continue;
                Pnt3 nearest;
                const double d = DistanceToEdge(m, S, be, nearest);
                if (d < bestDist && NH.dotmultiple(Nf) > 0) {
                    bestDist = d;
                    bestNearest = nearest;
                    bestFace = f;
                    bestB = b;
                }
            }
        }
        if (AbsSumError(bestB) < 0.001)
            break;
    }
    if (bestFace == -1)
        return false;
    Pnt3 P;
    int face = bestFace;
    if (AbsSumError(bestB) < 0.001) {
        P = PointIn(m, bestFace, Clamped(bestB, 0.001));
    } else {
        const int be = FirstBoundaryEdge(m, bestFace);
        if (be == -1)
            return false;
        Pnt3 nearest = bestNearest;
        for (int end = 0; end < 2; ++end) {
            const TVert& v = m.GetV(m.GetE(be).GetIndex(end));
            int other = -1;
            for (int j = 0; j < v.GetAdjFNum() && other == -1; ++j) {
                const int f = v.AdjF(j);
                if (f != bestFace && ValidFace(m, f) && m.GetF(f).IsBoundary())
                    other = f;
            }
            if (other == -1)
                continue;
            const int oe = FirstBoundaryEdge(m, other);
            if (oe == -1)
                continue;
            Pnt3 near2;
            if (DistanceToEdge(m, S, oe, near2) < bestDist) {
                face = other;
                nearest = near2;
                break;
            }
        }
        const Pnt3 b = GetBaryCoordInATriangle(nearest, Corner(m, face, 0), Corner(m, face, 1), Corner(m, face, 2));
        P = PointIn(m, face, Clamped(b, 0.01));
    }
    if ((S - P).Magnitude() > h)
        return false;
    segPoints.push_back(P);
    segFaces.push_back(face);
    return true;
}

} // namespace gomb
