// Chaining the crossing pieces of two meshes into surface lines on one of them,
// and the closed surface spline made of such a chain.
#include <cmath>

#include "kernel/editing/mesh_union.h"

using gomb::C3DLine;
using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

// Every step takes one more piece or ends the walk, so a walk can never need
// more steps than there are pieces; fine meshes have far more than this floor.
constexpr int kMinChainSteps = 1000;

InterLineSeg* FirstWithOther(InterLineSegLists& segs, int face, int other)
{
    if (face < 0 || face >= static_cast<int>(segs.size()))
        return nullptr;
    for (InterLineSeg& s : segs[face]) {
        if (s.OtherFace == other)
            return &s;
    }
    return nullptr;
}

// The face beyond side `side` of `face`; -1 for no side (a corner contact) as well
// as for a rim.
int Across(const TMeshBase& mesh, int face, int side)
{
    if (side < 0 || side > 2 || face < 0 || face >= mesh.GetFNum())
        return -1;
    return mesh.GetF(face).GetAdjacent(side);
}

int EdgeOf(const TMeshBase& mesh, int face, int side) { return mesh.GetF(face).GetEdgeRef(side); }

// State of the walk on mesh A: the A face f, the B face g that holds the curve
// there, the A face n beyond the side just crossed (-1 while staying in f) and
// the A edge e crossed last.
struct Walk {
    TMeshBase& a;
    TMeshBase& b;
    InterLineSegLists& segsA;
    InterLineSegLists& segsB;
    cvector<C3DLine>& lines;
    int f = -1, g = -1, n = -1, e = -1;

    // A line of f that leaves across `side` at `exitPt`, having started at `start`.
    bool StartLeaving(C3DLine& line, const Pnt3& start, int side, const Pnt3& exitPt)
    {
        line.Setcpt(start, 0);
        line.Setcf(f, 0);
        e = EdgeOf(a, f, side);
        n = Across(a, f, side);
        line.Setipt(exitPt);
        line.Setedges(e);
        return n != -1;
    }
};

} // namespace

bool GetIntersect3DClines(TMeshBase& meshA, TMeshBase& meshB, InterLineSegLists& segsA, InterLineSegLists& segsB,
    cvector<C3DLine>& lines)
{
    Walk w{meshA, meshB, segsA, segsB, lines};

    // Start: the first unused piece that ends inside its face at least once.
    InterLineSeg* first = nullptr;
    for (int f = 0; f < static_cast<int>(segsA.size()) && !first; ++f) {
        for (InterLineSeg& s : segsA[f]) {
            if (!s.Used && (s.StartEdge == -1 || s.EndEdge == -1)) {
                first = &s;
                w.f = f;
                break;
            }
        }
    }
    if (!first)
        return false;

    C3DLine line;
    w.g = first->OtherFace;
    if (first->StartEdge == -1 && first->EndEdge != -1) {
        if (!w.StartLeaving(line, first->StartPt, first->EndEdge, first->EndPt))
            return false;
    } else if (first->StartEdge != -1 && first->EndEdge == -1) {
        if (!w.StartLeaving(line, first->EndPt, first->StartEdge, first->StartPt))
            return false;
    } else {
        line.Setcpt(first->StartPt, 0);
        line.Setcpt(first->EndPt, 1);
        line.Setcf(w.f, 0);
        line.Setcf(w.f, 1);
        w.n = -1;
        const InterLineSeg* p = FirstWithOther(segsB, w.g, w.f);
        w.g = p ? Across(meshB, w.g, p->EndEdge) : -1;
        if (w.g == -1)
            return false;
    }
    lines.push_back(line);
    first->Used = true;

    int pieces = 0;
    for (const auto& list : segsA)
        pieces += static_cast<int>(list.size());
    const int maxSteps = pieces + 1 > kMinChainSteps ? pieces + 1 : kMinChainSteps;
    for (int step = 0; step < maxSteps; ++step) {
        if (w.n != -1) {
            // Into the next face of A across the edge just crossed.
            w.f = w.n;
            InterLineSeg* q = FirstWithOther(segsA, w.f, w.g);
            if (!q)
                return false; // no piece to go on with: the walk would make no progress
            if (q->Used)
                return true;
            const InterLineSeg* p = FirstWithOther(segsB, w.g, w.f);
            if (!p)
                return false;
            C3DLine& last = lines[static_cast<int>(lines.size()) - 1];
            if (q->StartEdge != -1 && q->EndEdge != -1) {
                const bool forward = w.e == EdgeOf(meshA, w.f, q->StartEdge);
                const int side = forward ? q->EndEdge : q->StartEdge;
                const Pnt3& pt = forward ? q->EndPt : q->StartPt;
                const int bSide = forward ? p->EndEdge : p->StartEdge;
                last.Setifs(w.f);
                last.Setipt(pt);
                w.e = EdgeOf(meshA, w.f, side);
                last.Setedges(w.e);
                w.n = Across(meshA, w.f, side);
                if (bSide != -1)
                    w.g = Across(meshB, w.g, bSide);
                q->Used = true;
                if (w.n == -1)
                    return false;
            } else if (q->StartEdge == -1 && q->EndEdge != -1) {
                last.Setcpt(q->StartPt, 1);
                last.Setcf(w.f, 1);
                w.g = Across(meshB, w.g, p->StartEdge);
                w.n = -1;
                q->Used = true;
                if (w.g == -1)
                    return false;
            } else if (q->StartEdge != -1 && q->EndEdge == -1) {
                last.Setcpt(q->EndPt, 1);
                last.Setcf(w.f, 1);
                w.g = Across(meshB, w.g, p->EndEdge);
                w.n = -1;
                q->Used = true;
                if (w.g == -1)
                    return false;
            } else {
                q->Used = true;
            }
            continue;
        }

        // Staying in f: the B face has just changed, a new line begins here.
        InterLineSeg* q = FirstWithOther(segsA, w.f, w.g);
        if (!q)
            return false;
        if (q->Used)
            return true;
        const InterLineSeg* p = FirstWithOther(segsB, w.g, w.f);
        if (!p)
            return false;
        C3DLine next;
        if (q->StartEdge == -1 && q->EndEdge != -1) {
            const bool open = w.StartLeaving(next, q->StartPt, q->EndEdge, q->EndPt);
            w.g = q->OtherFace;
            if (p->EndEdge != -1)
                w.g = Across(meshB, w.g, p->EndEdge);
            if (!open)
                return false;
        } else if (q->StartEdge != -1 && q->EndEdge == -1) {
            const bool open = w.StartLeaving(next, q->EndPt, q->StartEdge, q->StartPt);
            w.g = q->OtherFace;
            if (p->StartEdge != -1)
                w.g = Across(meshB, w.g, p->StartEdge);
            if (!open)
                return false;
        } else if (q->StartEdge == -1 && q->EndEdge == -1) {
            next.Setcf(w.f, 0);
            next.Setcf(w.f, 1);
            const Pnt3 prevEnd = lines[static_cast<int>(lines.size()) - 1].Getcpt(1);
            // The piece runs on from the end where the previous line stopped: the
            // nearer end, as a piece may be shorter than any fixed tolerance.
            const bool forward = (prevEnd - q->StartPt).Magnitude() <= (prevEnd - q->EndPt).Magnitude();
            next.Setcpt(forward ? q->StartPt : q->EndPt, 0);
            next.Setcpt(forward ? q->EndPt : q->StartPt, 1);
            w.g = Across(meshB, w.g, forward ? p->EndEdge : p->StartEdge);
        } else {
            return false; // a piece across f cannot begin a line inside f
        }
        lines.push_back(next);
        q->Used = true;
        if (w.g == -1)
            return false;
    }
    return false;
}

bool GetIntersect3DSplines(TMeshBase& /*mesh*/, cvector<C3DLine>& lines, gomb::C3DSpline& spline)
{
    for (const C3DLine& line : lines) {
        spline.spline.AddCtrlPoint(line.Getcpt(0));
        spline.ctrlFaces.push_back(line.Getcf(0));
        spline.lines.push_back(line);
    }
    spline.spline.ChangeMode(4);
    return true;
}
