#pragma once
// What the 3D view reads and changes of the free-hand and the local-shape tool.
// The tools implement these next to their FAction base and hand them out through
// FAction::FreeHandOps and FAction::LocalShapeOps.
#include <string>

#include "foundation/cvector.h"

namespace gomb {
class CSpline;
}

class FreeHandToolOps {
public:
    virtual ~FreeHandToolOps() = default;

    // -1 selection, 0 sketch, ... (the shared sub-mode vocabulary).
    virtual int GetSubMode() const = 0;
    virtual void SetSubMode(int mode) = 0;
    // The picked parts and the current picked part (-1 for none).
    virtual gomb::cvector<int>& PickedParts() = 0;
    virtual int& CurPickedPart() = 0;
    // Empties the window-point and the model-point stroke.
    virtual void ClearStrokes() = 0;
    // Drops the deformation's selection (see the tool for when it applies).
    virtual void ClearDeformSelection(unsigned flags, bool force) = 0;
    // Alt drags of the sketch editing and of a placed picture region.
    virtual void TransformSketch(int x, int y) = 0;
    virtual void AdjustMappedPicture(int x, int y) = 0;
    // A file dropped on the view at window point (x, y); ignored by default.
    virtual void HandleDroppedFile(const std::string&, int, int) {}
    // The spline of the sketch being edited (its control points scale with the wheel).
    virtual gomb::CSpline& SketchSpline() = 0;
    // -1 no handle chosen, 0..2 the x, y or z handle, 3 the free handle.
    virtual int TransformAxis() const = 0;
    // A press in the current sub-mode draws its stroke, paint or selection
    // rectangle over the kept scene, as do the moves that follow.
    virtual bool PressDrawsOverScene() const { return false; }
    // The brush size and the model length of one brush unit (negative until set).
    virtual int BrushSize() const = 0;
    virtual float BrushUnitLength() const = 0;
    // The parts that follow a move of the picked part (their link lines are
    // drawn with the move handles); none by default.
    virtual const gomb::cvector<int>* AlignedParts() const { return nullptr; }
};

class LocalShapeToolOps {
public:
    virtual ~LocalShapeToolOps() = default;
    // Empties the tool's two working index lists.
    virtual void ClearWorkLists() = 0;
};
