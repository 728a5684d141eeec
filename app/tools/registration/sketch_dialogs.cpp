/*
 * Connects the sketch dialogs to the free-hand tool without the dialogs knowing it. Registration
 * installs two hooks: a resolver that gives the outline dialog its target, and a factory that
 * picks a dialog by sketch sub-mode. The dialogs' callbacks hold only the view and look up its
 * current tool when a button is pressed, so the view must outlive them while the tool may change.
 */
#include "app/tools/registration/sketch_dialogs.h"

#include "app/tools/divide/sketch_divide_dlg.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/paint/line_paint_dlg.h"
#include "app/tools/part_build/sketch_build_dlgs.h"
#include "app/tools/picture/sketch_image_paint_dlg.h"
#include "app/tools/registration/divide_sketch_buttons.h"
#include "app/tools/registration/free_hand_target.h"
#include "app/tools/shared/f3d_default_action.h"
#include "app/tools/sketch/sketch_draw_dlg.h"
#include "app/tools/sketch/sketch_symmetry.h"
#include "app/views/tool_view.h"

using gomb::Pnt3;

namespace {

// The free-hand tool and its view as the sketch dialog sees them.
class FreeHandTarget : public FreeHandTargetOf<SketchDialogTarget> {
public:
    using FreeHandTargetOf::FreeHandTargetOf;

    CSketchCurve& Sketch() override { return m_tool.m_sketch; }
    void ClearStrokes() override { m_tool.ClearStrokes(); }
    void BuildPartFromSketch() override { m_tool.BuildPartFromSketch(); }
    bool IsSketchCentrallySymmetric() override { return m_tool.IsSketchCentrallySymmetric(); }
    void BuildEllipsoidFromSketch() override { m_tool.BuildEllipsoidFromSketch(); }
    void MakeSketchSymmetric() override;
};

// The leading :: is needed: without it the name would find this member instead of the free
// function that takes the tool.
void FreeHandTarget::MakeSketchSymmetric()
{
    ::MakeSketchSymmetric(m_tool);
}

} // namespace

SketchDialogTarget* FreeHandSketchTarget(ToolView* view)
{
    return FreeHandTargetIn<FreeHandTarget>(view);
}

void MakeSketchSymmetric(FFreeHandDrawToy& tool)
{
    CSketchCurve& sketch = tool.m_sketch;
    ToolView* view = tool.GetView();
    // Without a view there is no left and right to mirror by, so only the undo step is recorded.
    if (sketch.m_bSymmetric && view) {
        Pnt3 a, b;
        {
            ModelSpaceScope scope(*view);
            // Two window points one pixel apart in x, converted to model space, give the direction
            // that is rightward on the screen.
            a = view->Gl().Cvt2Dto3D(0, 0, Pnt3(0, 0, 0));
            b = view->Gl().Cvt2Dto3D(1, 0, Pnt3(0, 0, 0));
        }
        Pnt3 right = b - a;
        const double len = right.Magnitude();
        // Scaled to unit length: a difference of (0.5, 0, 0) becomes (1, 0, 0). If both points
        // coincide the zero vector is passed on rather than dividing by zero.
        right = len > 0.0 ? right * (1.0 / len) : Pnt3(0, 0, 0);
        // The gap follows the tool's pixel length: 0.2 gives 1.0 model units.
        const double gap = 5.0 * double(tool.GetPixelLength());
        // The polylines are rebuilt only when the mirroring reports success.
        if (MirrorSketchRightHalf(sketch.m_spline, right, gap))
            sketch.RebuildPolyLines();
    }
    tool.RecordUndoStep(FFreeHandDrawToy::ModelRecord::Placement, gomb::cvector<bool>(), true);
}

namespace {

QDialog* NewDivideDialog(ToolView* view)
{
    return new CSketchDivideDlg(view, [view](bool edit) {
        // With another tool current the press does nothing.
        if (FFreeHandDrawToy* tool = FFreeHandDrawToy::Of(view)) {
            if (edit)
                dividesketch::OnOK(*tool);
            else
                dividesketch::OnCancel(*tool);
        }
    });
}

QDialog* NewPictureSketchDialog(ToolView* view)
{
    return new CSketchImagePaintDlg(view, [view](bool map) {
        FFreeHandDrawToy* tool = FFreeHandDrawToy::Of(view);
        if (tool)
            tool->FinishPictureSketch(map);
        // False tells the dialog that no tool took the press, so that it hides itself.
        return tool != nullptr;
    });
}

// Its buttons finish the sketch of whatever free-hand tool is current in the
// view when they are pressed.
QDialog* NewLinePaintDialog(ToolView* view)
{
    return new CSketchLinePaintDlg(view, [view](bool paint) {
        if (FFreeHandDrawToy* freeHand = FFreeHandDrawToy::Of(view))
            freeHand->FinishLinePaintSketch(paint);
    });
}

// Hands the dialog a function rather than a pointer, because a target is valid only until the next
// lookup; the dialog can ask again each time it needs one.
std::function<SketchBuildTarget*()> BuildTargetOf(ToolView* view)
{
    return [view]() { return FreeHandBuildTarget(view); };
}

} // namespace

void RegisterSketchDialogs()
{
    CSketchDrawDlg::SetTargetResolver(&FreeHandSketchTarget);
    // The factory makes a new dialog on each call and returns it as a raw pointer. The lambda
    // captures nothing; view and tool come from its argument.
    FFreeHandDrawToy::SetOptionDialogFactory([](SubMode sketchSubMode, FFreeHandDrawToy& tool) -> QWidget* {
        switch (sketchSubMode) {
        case SubMode::Outline:
        case SubMode::EllipseOutline:
        case SubMode::HeartOutline:
            return new CSketchDrawDlg(tool.GetView());
        case SubMode::Revolve: return new CSketchRevolveDlg(tool.GetView(), BuildTargetOf(tool.GetView()));
        case SubMode::Pipe: return new CSketchPipelineDlg(tool.GetView(), BuildTargetOf(tool.GetView()));
        case SubMode::Extrude: return new CSketchExtrudeDlg(tool.GetView(), BuildTargetOf(tool.GetView()));
        case SubMode::Cut: case SubMode::Trim: case SubMode::LocalSmooth: case SubMode::LocalRefine:
        case SubMode::Split:
            return NewDivideDialog(tool.GetView());
        case SubMode::PictureMap: return NewPictureSketchDialog(tool.GetView());
        case SubMode::CurvePaint: case SubMode::EllipsePaint: case SubMode::HeartPaint:
            return NewLinePaintDialog(tool.GetView());
        default:
            // Null means that the sub-mode has no option dialog.
            return nullptr;
        }
    });
}
