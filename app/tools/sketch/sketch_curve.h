#pragma once
// CSketchCurve: the editable sketch of the free-hand tool. A drawing commit made
// with the sketch workflow keeps the user's stroke here as a control-point spline
// instead of building a part at once; the point editing moves the control points,
// the option dialog's OK builds the part from GetPolyLinePoints.
//
// The display poly-lines are derived from the control points: every change of a
// control point must be followed by RebuildPolyLines before the view draws again.
// Poly-line b belongs to spline segment b (the sketch pick relies on it).
//
// With m_bSymmetric set, control point 0 and control point n/2 lie on the mirror
// plane and point i (0 < i < n/2) mirrors point n - i; selections then hold the
// right-half index (at most n/2).
#include <cstdint>

#include "app/tools/shared/sketch_kind.h"
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/spline.h"

class CSketchCurve {
public:
    // The closed curve mode of the spline.
    static constexpr unsigned long kClosedMode = 4;
    // Corner angles are capped just below a straight line (176 degrees).
    static constexpr double kMaxCornerAngle = 3.07177948351002;

    CSketchCurve();
    ~CSketchCurve();
    CSketchCurve(const CSketchCurve&) = default;
    CSketchCurve& operator=(const CSketchCurve&) = default;

    // Back to no sketch: control points removed (the curve mode stays), no kind,
    // not symmetric, no poly-lines, no drag, no selection, no hover.
    void Reset();
    // No point dragged, nothing selected, not moved.
    void ClearSelection();
    // Takes the spline, kind and symmetric flag and marks the sketch present; the
    // poly-lines are left for the caller's RebuildPolyLines.
    void SetSketch(gomb::CSpline spline, SketchKind kind, bool symmetric);
    // Samples the control points into one poly-line per segment.
    void RebuildPolyLines();

    // Draws the sketch into the current GL context, displaced by 1000 * dir (the
    // view direction puts it in front of the model), its lines in colour (a
    // Windows colour reference, red in the low byte) and its control points of
    // pointSize. Line width and current colour are restored.
    void Draw(const gomb::Pnt3& dir, double pointSize, uint32_t colour);
    void DrawControlPoints(const gomb::Pnt3& dir, double pointSize);

    // The sketch as one point list: the poly-lines joined, points within 0.0001
    // of the previous one left out. Empty without sketch or poly-lines.
    void GetPolyLinePoints(gomb::cvector<gomb::Pnt3>& out) const;
    // Whether the summed poly-line length exceeds threshold (false without sketch).
    bool IsLongerThan(float threshold) const;

    // Tension of segment b's samples, from its length ratio and corner angles to
    // its neighbours (n control points, s segments, closed or not).
    static double SegmentTension(const gomb::cvector<gomb::Pnt3>& p, int b, int s, bool closed);

    gomb::CSpline m_spline;
    bool m_bHasSketch = false;
    SketchKind m_nKind = SketchKind::None;
    bool m_bSymmetric = false;
    gomb::cvector<gomb::cvector<gomb::Pnt3>> m_polyLines;
    int m_nDragPoint = -1;
    gomb::cvector<int> m_selected;
    bool m_bMoved = false;
    // Last hover pick with Shift held: -1 nothing, 0 a control point, 1 the curve.
    int m_nHoverHit = -1;
    gomb::Pnt3 m_ptHover;
};
