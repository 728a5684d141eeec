/*
 * Builds, copies and moves a spline entity that holds control points together with the surface
 * polylines belonging to it. Control points come from a point list or a ready spline, with a face
 * list beside them and one mark per point, starting at -1. Construction from points decides
 * whether the stroke is closed, and the face list is then shortened to match. The copying paths
 * share one member-by-member routine and differ in how they treat the identity fields. Rotation
 * and translation act on control points and polylines alike, so the two stay together.
 */
#include "kernel/curves/c3dspline.h"

#include <climits>
#include <cmath>

namespace gomb {

namespace {

// The last control point of a closed stroke repeats the first when it lies nearer.
constexpr double kCloseDistance = 0.001;

constexpr unsigned long kModeOpen = 1;
constexpr unsigned long kModeClosed = 4;

} // namespace

C3DSpline::C3DSpline() { Clear(); }

C3DSpline::C3DSpline(const cvector<Pnt3>& points, const cvector<int>& faces, int layer, bool close)
{
    Clear();
    CreateSpline(points, close);
    ctrlFaces = faces;
    // CreateSpline has dropped the repeated last point of a closed stroke, so its face must go
    // too; this is why the spline is built before the mode is read.
    if (spline.GetMode() == kModeClosed && ctrlFaces.size() > 0)
        ctrlFaces.pop_back();
    lineIds.clear();
    layerId = layer;
}

C3DSpline::C3DSpline(CSpline s, cvector<int>& ids, const cvector<int>& faces, int layer)
{
    Clear();
    spline = s;
    ctrlFaces = faces;
    lineIds = ids;
    layerId = layer;
    ctrlMarks = cvector<int>(static_cast<unsigned>(spline.size()), -1);
}

C3DSpline::C3DSpline(CSpline s, const cvector<int>& faces, int layer)
{
    Clear();
    spline = s;
    ctrlFaces = faces;
    layerId = layer;
    ctrlMarks = cvector<int>(static_cast<unsigned>(spline.size()), -1);
}

C3DSpline::C3DSpline(const C3DSpline& o)
    : CtrlEntity(o)
{
    Clear();
    CopyState(o);
    id = o.id;
    spareB = o.spareB;
}

C3DSpline::~C3DSpline() { Clear(); }

C3DSpline& C3DSpline::operator=(const C3DSpline& o)
{
    if (&o == this)
        return *this;
    CtrlEntity::operator=(o);
    CopyState(o);
    id = o.id;
    spareB = o.spareB;
    return *this;
}

// Does nothing for another class or for itself. Here id and spareB are not taken over through
// CopyState, unlike in the assignment from a C3DSpline.
C3DSpline& C3DSpline::operator=(const CtrlEntity& e)
{
    if (&e == this || e.ClassID() != ClassId)
        return *this;
    const C3DSpline* o = dynamic_cast<const C3DSpline*>(&e);
    if (!o)
        return *this;
    Clear();
    CtrlEntity::operator=(e);
    CopyState(*o);
    return *this;
}

// The caller owns the returned object and must delete it.
C3DSpline* C3DSpline::CreateMe() const
{
    C3DSpline* clone = new C3DSpline();
    *clone = *this;
    return clone;
}

// Leaves out id and spareB, which callers copy themselves where they are wanted.
void C3DSpline::CopyState(const C3DSpline& o)
{
    spline = o.spline;
    ctrlFaces = o.ctrlFaces;
    refCoords = o.refCoords;
    fitPoints = o.fitPoints;
    fitFaces = o.fitFaces;
    segFitCounts = o.segFitCounts;
    lineIds = o.lineIds;
    lines = o.lines;
    planeCut = o.planeCut;
    ctrlCoords = o.ctrlCoords;
    spareA = o.spareA;
    ctrlMarks = o.ctrlMarks;
    layerId = o.layerId;
    length = o.length;
    segPoints = o.segPoints;
    segFaces = o.segFaces;
    projCorr = o.projCorr;
}

void C3DSpline::Clear()
{
    layerId = -1;
    id = -1;
    lineIds.clear();
    ctrlFaces.clear();
    fitPoints.clear();
    fitFaces.clear();
    lines.clear();
    spline.ClearCtrlPoint();
    length = 0.0;
    spareA = -1;
    spareB = -1;
    ctrlMarks.clear();
    planeCut = false;
}

void C3DSpline::CreateSpline(const cvector<Pnt3>& points, bool close)
{
    spline.ClearCtrlPoint();
    ctrlMarks.clear();
    for (unsigned i = 0; i < points.size(); ++i) {
        spline.AddCtrlPoint(points[i]);
        ctrlMarks.push_back(-1);
    }
    spline.ChangeMode(kModeOpen);
    const int n = spline.size();
    // Four points are needed so that three remain after the repeated one is removed. The mark is
    // removed with its point to keep both lists the same length.
    if (close && n >= 4 && (spline.p(0) - spline.p(n - 1)).Magnitude() < kCloseDistance) {
        spline.DelCtrlPoint(n - 1);
        ctrlMarks.pop_back();
        spline.ChangeMode(kModeClosed);
    }
}

int C3DSpline::GetCLineIdxById(int lineId) const
{
    for (unsigned i = 0; i < lineIds.size(); ++i)
        if (lineIds[i] == lineId)
            return static_cast<int>(i);
    return -1;
}

// The count is a multiple of 3 and at least 3 for a segment of non-negative length. A segment of
// length 10 with step 3 holds 3 whole steps and gives 3 * 3 + 3 = 12.
int C3DSpline::GetSplineOneSegDivideCount(int i, double step)
{
    if (!(step > 0.0))
        return 3;
    const double steps = std::trunc((spline.GetLength(i + 1) - spline.GetLength(i)) / step);
    constexpr double kMaxSteps = (INT_MAX - 3) / 3;
    // Compared as a double before the cast, because converting NaN or a value too large for int is
    // undefined. The limit of 715827881 steps gives 2147483646, which still fits.
    if (!(steps <= kMaxSteps))
        return static_cast<int>(kMaxSteps) * 3 + 3;
    return static_cast<int>(steps) * 3 + 3;
}

void C3DSpline::Rotate(Pnt3 c, MatX4 m)
{
    for (int i = 0; i < spline.size(); ++i)
        spline.SetCtrlPoint(i, (spline.p(i) - c) * m + c);
    for (unsigned k = 0; k < lines.size(); ++k)
        lines[k].Rotate(c, m);
}

void C3DSpline::Translate(Pnt3 d)
{
    for (int i = 0; i < spline.size(); ++i)
        spline.SetCtrlPoint(i, spline.p(i) + d);
    for (unsigned k = 0; k < lines.size(); ++k)
        lines[k].Translate(d);
}

} // namespace gomb
