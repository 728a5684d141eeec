// The free-hand tool's strokes laid on a part: its members hand the part's final
// mesh to SurfaceStroke, which does the work.
#include "app/model/tool_document.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/shared/surface_stroke.h"
#include "kernel/shape/xtoymodel.h"

namespace {

// Gives null without a document or for an index outside the model: with 3 parts, 0 to 2 pass while
// -1 and 3 do not. The pointer leads into the model's own part, not a copy, so don't keep it
// across a change to the part list.
gomb::TMeshBase* PartMesh(ToolDocument* doc, int part)
{
    if (!doc || part < 0 || part >= doc->Model().size())
        return nullptr;
    return &doc->Model().subToys[part].mesh3D;
}

} // namespace

bool FFreeHandDrawToy::StrokeToSurfaceCurve(int part, gomb::cvector<CPoint>& stroke, gomb::C3DSpline& curve, int mode)
{
    gomb::TMeshBase* mesh = PartMesh(m_pDoc, part);
    if (!mesh) {
        // Emptied so that a caller reusing curve is not left with an earlier stroke's result;
        // stroke itself stays untouched on this path.
        curve = gomb::C3DSpline();
        return false;
    }
    return SurfaceStroke(*this, *mesh).StrokeToSurfaceCurve(stroke, curve, mode);
}

bool FFreeHandDrawToy::BuildLoopThroughPart(const gomb::cvector<CPoint>& stroke, gomb::C3DSpline& curve, int part)
{
    gomb::TMeshBase* mesh = PartMesh(m_pDoc, part);
    if (!mesh) {
        curve = gomb::C3DSpline();
        return false;
    }
    return SurfaceStroke(*this, *mesh).BuildLoopThroughPart(stroke, curve);
}

bool FFreeHandDrawToy::ChooseLoopDirection(int part, const gomb::cvector<CPoint>& stroke)
{
    gomb::TMeshBase* mesh = PartMesh(m_pDoc, part);
    // A missing part answers true here, unlike the curve builders' false, so true doesn't prove
    // that the part exists.
    return mesh ? SurfaceStroke(*this, *mesh).ChooseLoopDirection(stroke) : true;
}

bool FFreeHandDrawToy::BuildSplitLoop(int part, gomb::cvector<CPoint>& stroke, gomb::C3DSpline& curve)
{
    gomb::TMeshBase* mesh = PartMesh(m_pDoc, part);
    if (!mesh) {
        curve = gomb::C3DSpline();
        return false;
    }
    return SurfaceStroke(*this, *mesh).BuildSplitLoop(stroke, curve);
}
