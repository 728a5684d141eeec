#pragma once
// PartBuildTool: what the families that build new parts of the free-hand tool
// use of it: its stroke and sketch, the outline's closing and sketch path, and
// the one procedure by which a part is added. The tool lends it; a family that
// takes it includes nothing of the tool's core.
#include "app/model/sub_mode.h"
#include "app/tools/shared/sketch_kind.h"
#include "foundation/cvector.h"
#include "foundation/points.h"

class CSketchCurve;
class ToolView;

namespace gomb {
class XSubToy;
}

class PartBuildTool {
public:
    virtual ToolView& View() = 0;
    // The stroke being drawn, in model points.
    virtual gomb::cvector<gomb::Pnt3>& Stroke3D() = 0;
    virtual const CSketchCurve& Sketch() = 0;
    // The thickness ratio the sketch dialogs set.
    virtual float ThickRatio() = 0;
    // The model length of one window pixel at the depth of the model origin.
    virtual float PixelLength() = 0;
    // The view's viewing direction (from the scene towards the viewer).
    virtual gomb::Pnt3 ViewDirection() = 0;

    // The stroke of an outline commit closed; false when no part may be added,
    // the stroke is too short or it makes no valid outline.
    virtual bool CloseOutlineStroke() = 0;
    // The sketch path of the outline commits: the sketch of the given kind,
    // drawn in sketchSubMode, edited with its dialog.
    virtual void MakeOutlineSketch(SubMode sketchSubMode, SketchKind kind) = 0;

    // Whether another part may be added; when the model is full, shows the
    // limit message and answers false.
    virtual bool CanAddPart() = 0;
    // The new part's frame: the camera node with its local matrix reset.
    virtual void SetUpAxisNode(gomb::XSubToy& part) = 0;
    // The displacement that puts an outline drawn wholly over one part on its
    // surface (zero otherwise); facePick as the sketch path picks.
    virtual gomb::Pnt3 SurfaceDisplacement(const gomb::cvector<gomb::Pnt3>& outline, bool facePick) = 0;
    // Names, colours and appends the part with its paint and undo step; false
    // when refused.
    virtual bool AddNewPart(gomb::XSubToy& part) = 0;
    // After a part was added: nothing picked, the model tree rebuilt.
    virtual void AfterPartAdded() = 0;

protected:
    ~PartBuildTool() = default;
};
