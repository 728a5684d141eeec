#pragma once
// The free-hand tool's part transforms: in the view's rotate, move and scale
// states a click picks the part that carries the handles, the handle under the
// cursor is tracked while no button is held, a drag turns, moves or scales the
// picked parts (along one axis when it started on an axis handle), and the
// button up snaps a moved part onto parts lined up with it and records one undo
// step for the whole drag. Its state between events (TransformState: the
// handle, the parts lined up and whether the drag changed anything) is kept by
// the tool, reached through TransformTool, the little the tool lends it.
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/win_point.h"

class ToolDocument;
class ToolView;

namespace gomb {
class MatX4;
}

// The transforms' state between events.
struct TransformState {
    // The handle under the cursor or dragged (-1 none).
    int m_nActiveHandle = -1;
    // Whether the drag (or the arrow keys) moved the parts since the last step.
    bool m_bTransformed = false;
    // Whether the left button held now was pressed in a transform: a button
    // still held from another sub-mode's drag when a transform is chosen moves
    // nothing (the parts went off with a paint stroke's pointer).
    bool m_bTransformPressed = false;
    // The parts a moved part lines up with.
    gomb::cvector<int> m_alignedToys;
};

// What the transforms use of the free-hand tool.
class TransformTool {
public:
    virtual ToolView& View() = 0;
    // The view, or null when the tool has none.
    virtual ToolView* ViewIfAny() = 0;
    // The document, or null when the tool has none.
    virtual ToolDocument* Document() = 0;
    // Empties list and puts the part under the window point into it; whether one was.
    virtual bool PickPartAt(gomb::cvector<int>& list, int x, int y) = 0;
    // The picked parts and the one that carries the handles (-1 none).
    virtual gomb::cvector<int>& PickedParts() = 0;
    virtual int& CurPickedPart() = 0;
    // The handle under the cursor or dragged (parttransform's numbers).
    virtual int& ActiveHandle() = 0;
    // The other parts whose centres line up on screen with the moved part's.
    virtual gomb::cvector<int>& PartsLinedUp() = 0;
    // Whether the drag or the keys changed the picked parts since the last step.
    virtual bool& Transformed() = 0;
    // Whether the left button held now was pressed in the transform.
    virtual bool& TransformPressed() = 0;
    // The window point of the move before, and the cursor's.
    virtual CPoint& PreviousPoint() = 0;
    virtual const CPoint& CurrentPoint() = 0;
    virtual gomb::Pnt3 ViewDirection() = 0;
    virtual float PixelLength() = 0;
    // One undo step of the placement of the flagged parts.
    virtual void RecordPlacementStep(const gomb::cvector<bool>& flags) = 0;

protected:
    ~TransformTool() = default;
};

class FreeHandTransforms {
public:
    explicit FreeHandTransforms(TransformTool& tool) : m_tool(tool) {}

    // The press picks the part with the handles, the drags transform the
    // picked parts, the release snaps and records the undo step.
    void TransformButtonDown(int x, int y);
    void MovePickedParts(int x, int y);
    void ScalePickedParts(int x, int y);
    void RotatePickedParts(int x, int y);
    void CommitTransform(int x, int y);
    // Records the parts a transform drag changed as one undo step (nothing when
    // it changed none) and ends the drag.
    void RecordTransformStep();
    // Arrow keys in the move state, Up and Down in the scale state: one step to
    // the point 3 pixels from the cursor in the key's direction.
    void TransformKey(unsigned key);

private:
    // A part is picked and the model has it.
    bool HasTransformTarget();
    // The handle under the window point (0-2 the axes, 3 centre or outer ring), or -1.
    int PickTransformHandle(int x, int y);
    // The other parts whose centres line up on screen with part's centre, when
    // the view looks along an axis.
    void FindAlignedToys(gomb::cvector<int>& list, int part);
    // Moves a part and its handle centre by d.
    void MovePartBy(int index, const gomb::Pnt3& d);
    // The model step from the previous point to (x, y) at the depth of the origin.
    gomb::Pnt3 CursorStep(int x, int y);
    // A mouse move of the move, scale and rotate sub-modes: without the left
    // button it only marks the handle under the cursor; true when the button
    // drags the picked parts to a new point.
    bool IsTransformDrag(int x, int y);
    // Maps every picked part by p -> (p - c) * M + c.
    void TransformPickedParts(const gomb::Pnt3& c, const gomb::MatX4& M);

    TransformTool& m_tool;
};
