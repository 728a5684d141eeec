#pragma once
// The 3D view's current tool as the document reaches it: every tool can be reset,
// the free-hand tool also carries the sub-mode, the picked parts and the sketch
// that undo and redo restore. Each operation's default stands for a tool that
// has no such state (it does nothing, or answers "none"); the tools override
// every operation.
#include "app/model/sub_mode.h"

namespace gomb {
class CSpline;
}

class DocFreeHandTool;

class DocTool {
public:
    virtual ~DocTool() = default;
    // Back to the idle state of the current sub-mode.
    virtual void Reset() {}
    // The free-hand tool's own operations; null for the other tools.
    virtual DocFreeHandTool* AsFreeHand() { return nullptr; }
};

class DocFreeHandTool : public DocTool {
public:
    DocFreeHandTool* AsFreeHand() override { return this; }

    // The sub-mode, and the sub-mode the sketch was drawn in.
    virtual SubMode GetSubMode() const { return SubMode::Select; }
    virtual void SetSubMode(SubMode) {}
    // The sub-mode an undo or redo step recorded, entered with what it needs to
    // work (a primitive's template); SetSubMode unless the tool says otherwise.
    virtual void RestoreSubMode(SubMode mode) { SetSubMode(mode); }
    virtual void SetDrawnInSubMode(SubMode) {}
    // A drawn sketch is being edited (its points dragged, its dialog open).
    virtual bool EditsSketch() const { return false; }
    // Empties the picked-part lists and sets the current picked part to -1.
    virtual void ClearPickedParts() {}

    // The sketch curve: its spline and kind, its shown and symmetric flags.
    virtual void SetSketch(const gomb::CSpline&, int) {}
    virtual void SetSketchShown(bool) {}
    virtual void SetSketchSymmetric(bool) {}
    virtual void RebuildSketchPolyLines() {}
    // Hides the option dialog when it is open.
    virtual void HideOptionDialog() {}
    // Opens the option dialog of the drawn-in sub-mode again.
    virtual void ShowSketchDialog() {}
    // An undo or redo made current a step taken in sub-mode stepMode.
    virtual void StepRestored(SubMode /*stepMode*/) {}
};
