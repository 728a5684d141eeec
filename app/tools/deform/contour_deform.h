#pragma once
// Reshaping a part by two guide curves beside a straight stroke, without a window:
// the guides, their edits and the move of the vertices. Window points come in as
// doubles and become model points through the caller's conversion (at the depth
// of the model origin), so that the logic runs in tests with any projection.
//
// A guide's value at a position s along the stroke is its distance from the
// stroke in units of its distance when built (1 everywhere at first). A vertex on
// a guide's side keeps its distance from the stroke line equal to its distance
// when the guides were built times the guide's value at the vertex's s.
#include <functional>

#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/spline.h"
#include "kernel/editing/clear_moves.h"

namespace gomb {
class TMeshBase;
}

struct ContourSplineRecord {
    gomb::CSpline m_curve;                           // mode 1, five points when built
    gomb::cvector<gomb::cvector<gomb::Pnt3>> m_spans; // the curve sampled span by span
    int m_nSelPoint = -1;
    // Samples the curve again into m_spans.
    void Rebuild();
};

struct ContourDeformRecord {
    gomb::Pnt3 m_strokeStart, m_strokeEnd;
    gomb::Pnt3 m_guideLines[2][2]; // start and end of each guide as built
    ContourSplineRecord m_guides[2];
    int m_nSelGuide = -1;
    bool m_bChanged = false;
    bool m_bRefused = false;                // an edit was not taken since the user was last told
    gomb::cvector<char> m_vertSide;         // 1 on the positive side of the stroke
    gomb::cvector<gomb::Pnt2> m_vertParam;  // (s along the stroke, guide value last applied)
    // The part's positions and m_vertParam when the edit in progress began: every
    // move of the edit is worked out from them, so the part depends on the guides
    // alone and not on how many moves brought them there.
    gomb::cvector<gomb::Pnt3> m_editPos;
    gomb::cvector<gomb::Pnt2> m_editParam;
    // The check that a reshape keeps the part clear of itself, the faces that
    // do not move binned once for the edit's frames.
    gomb::editing::MovedFacesCheck m_check;
};

namespace contourdeform {

using WindowToModelFn = std::function<gomb::Pnt3(double x, double y)>;

// Builds the guides for a mesh whose vertices appear at the window positions
// windowVerts (one per vertex), stroke from a to b (window points): guide 0 ten
// pixels beyond the farthest vertex on the positive side, guide 1 beyond the
// farthest on the other side, five control points each.
void BuildGuides(ContourDeformRecord& rec, const gomb::cvector<gomb::Pnt2>& windowVerts, const gomb::Pnt2& a,
    const gomb::Pnt2& b, const WindowToModelFn& toModel);

// (s, t) of p against guide g: s along the stroke, t across it in units of the
// guide line's distance.
gomb::Pnt2 GuideCoords(const ContourDeformRecord& rec, int g, const gomb::Pnt3& p);

// The unit direction across the stroke in the view plane towards guide 0.
gomb::Pnt3 AcrossDir(const ContourDeformRecord& rec, const gomb::Pnt3& view);

// Moves the selected control point of the selected guide by delta (its ends only
// across the stroke), or with whole the entire guide across the stroke. Refused
// (false, nothing changed) without a selection, for a point that would cross the
// stroke line, or for a guide that would turn back along the stroke.
bool MoveGuide(ContourDeformRecord& rec, gomb::Pnt3 delta, bool whole, const gomb::Pnt3& view);

// Inserts p after control point span of guide g and selects it.
void InsertGuidePoint(ContourDeformRecord& rec, int g, int span, const gomb::Pnt3& p);
// Deletes control point i of guide g; the ends are kept (false).
bool DeleteGuidePoint(ContourDeformRecord& rec, int g, int i);

// Takes the part as it is now as the start of an edit (a press or a deletion).
void BeginEdit(ContourDeformRecord& rec, const gomb::TMeshBase& mesh);

// Moves the vertices on the selected guide's side by that guide, from their
// positions when the edit began (the current ones when none was begun). Nothing when no
// guide is selected or the mesh's vertex count differs from the recorded one.
// A vertex at a control point's position along the stroke moves too: each span
// holds its start and the last one its end. False, with the mesh and the record
// as they were, when the move would make the part pass through itself (a guide
// bent sharply along the stroke, or an end moved across it, shears the faces at
// the stroke's ends through their neighbours).
bool ApplyDeform(ContourDeformRecord& rec, gomb::TMeshBase& mesh, const gomb::Pnt3& view);

} // namespace contourdeform
