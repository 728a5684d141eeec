#pragma once
// What the 3D view reads and changes of the free-hand and the local-shape tool.
// The tools implement these next to their FAction base and hand them out through
// FAction::FreeHandOps and FAction::LocalShapeOps. Each default stands for a tool
// without that state (it does nothing, answers "none", and keeps empty lists of
// its own); the tools override every operation they have.
#include <string>

#include "foundation/cvector.h"
#include "app/model/sub_mode.h"

class FreeHandToolOps {
public:
    virtual ~FreeHandToolOps() = default;

    virtual SubMode GetSubMode() const { return SubMode::Select; }
    virtual void SetSubMode(SubMode) {}
    // What the tool is doing, for the view's own handling of Alt drags, the
    // wheel, standard views and the right press.
    virtual bool SelectsParts() const { return false; }
    virtual bool EditsSketch() const { return false; }
    virtual bool MapsPicture() const { return false; }
    // The picked parts and the current picked part (-1 for none).
    virtual gomb::cvector<int>& PickedParts() { return m_noParts; }
    virtual int& CurPickedPart() { return m_noPart; }
    // Empties the window-point and the model-point stroke.
    virtual void ClearStrokes() {}
    // The left button came up where the view could not see it (a menu held the
    // pointer): a stroke still being drawn is dropped. True when one was.
    virtual bool DropUnreleasedStroke() { return false; }
    // The same for a drag that changes parts as it goes (a transform, the brush,
    // flattening, a joint or a contour guide; a question opened by a key took
    // the release): what it changed is recorded as the release would record it.
    // True when a drag was ended.
    virtual bool FinishUnreleasedDrag() { return false; }
    // Drops the deformation's selection (flags, force; see the tool for when it
    // applies).
    virtual void ClearDeformSelection(unsigned, bool) {}
    // Alt drags, to window point (x, y), of the sketch editing and of a placed
    // picture region.
    virtual void TransformSketch(int, int) {}
    virtual void AdjustMappedPicture(int, int) {}
    // A picture file dropped on the view at window point (x, y); ignored by
    // default.
    virtual void HandleDroppedPicture(const std::string&, int, int) {}
    // Alt with the wheel: the sketch being edited scaled by k about the centroid
    // of its control points, its drawn curve following them.
    virtual void ScaleSketch(double) {}
    // -1 no handle chosen, 0..2 the x, y or z handle, 3 the free handle.
    virtual int TransformAxis() const { return -1; }
    // A press in the current sub-mode draws its stroke, paint or selection
    // rectangle over the kept scene, as do the moves that follow.
    virtual bool PressDrawsOverScene() const { return false; }
    // The brush size and the model length of one brush unit (negative until set).
    virtual int BrushSize() const { return 0; }
    virtual float BrushUnitLength() const { return -1.0f; }
    // The parts that follow a move of the picked part (their link lines are
    // drawn with the move handles); none by default.
    virtual const gomb::cvector<int>* AlignedParts() const { return nullptr; }

private:
    gomb::cvector<int> m_noParts;
    int m_noPart = -1;
};

class LocalShapeToolOps {
public:
    virtual ~LocalShapeToolOps() = default;
    // Empties the tool's two working index lists.
    virtual void ClearWorkLists() {}
    // A handle or control-point drag whose release the view never saw is
    // ended as its release would end it. True when one was.
    virtual bool FinishUnreleasedDrag() { return false; }
};
