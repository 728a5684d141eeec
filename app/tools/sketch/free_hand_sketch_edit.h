#pragma once
// Sketch editing, sub-mode 11 of the free-hand tool: picking control points and
// the curve, inserting and deleting points (in pairs on a symmetric sketch),
// selecting by click or rubber band, dragging the selection, and moving, turning
// and scaling the whole sketch with Alt held or with the arrow keys. It keeps no state of its own: it
// works on the tool's sketch and press through SketchEditTool, and holds
// references to them under the names the tool gives them.
#include "app/model/sub_mode.h"
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/win_point.h"

class CSketchCurve;
class ToolView;

// What sketch editing uses of the free-hand tool.
class SketchEditTool {
public:
    virtual ToolView& View() = 0;
    virtual CSketchCurve& EditedSketch() = 0;
    // Whether the left button went down off the sketch and is not yet up, where
    // it went down, where the drag is now, and the previous pointer position.
    virtual bool& Pressed() = 0;
    virtual CPoint& PressPointToSet() = 0;
    virtual CPoint& DragPoint() = 0;
    virtual CPoint& PreviousPoint() = 0;
    // The pointer's window point now.
    virtual const CPoint& CurrentPoint() = 0;
    // The sub-mode the sketch was drawn in.
    virtual SubMode SketchSubMode() = 0;
    // The view's viewing direction (from the scene towards the viewer), and the
    // model point under a window point at the depth of the model origin.
    virtual gomb::Pnt3 ViewDirection() = 0;
    virtual gomb::Pnt3 ModelPointAt(int x, int y) = 0;
    // The selected control points follow the pointer (with their mirrors on a
    // symmetric sketch).
    virtual void DragSketchPoints() = 0;
    virtual void DragSymmetricSketchPoints() = 0;
    // One undo step of the view and the sketch.
    virtual void RecordSketchStep() = 0;

protected:
    ~SketchEditTool() = default;
};

class FreeHandSketchEdit {
public:
    explicit FreeHandSketchEdit(SketchEditTool& tool);

    // The sketch under the window point: 0 a control point (index, its position),
    // 1 the curve (index: the spline segment, point: the nearest curve point), -1
    // nothing.
    int PickSketch(int x, int y, int& index, gomb::Pnt3& point);
    // A click on the curve inserts a control point there (and its mirror on a
    // symmetric sketch); a right click on a control point deletes it (with its
    // mirror). Both false when nothing changed for want of a hit or of points.
    bool InsertSketchPoint(int x, int y);
    bool DeleteSketchPoint(int x, int y);
    // Left button down, mouse move and left button up of sub-mode 11.
    void SketchButtonDown(int x, int y);
    void SketchMouseMove(int x, int y);
    void CommitSketchEdit(int x, int y);
    bool EndSketchPointDrag(int x, int y);
    // An Alt drag moves (right button), turns (left) or scales (both, or the
    // middle one) the whole sketch.
    void TransformSketch(int x, int y);
    // The wheel with Alt: the sketch scaled by k about the centroid of its
    // control points, and its drawn curve made again from them (the option
    // dialog's OK builds the part from that curve).
    void ScaleSketch(double k);
    // An arrow key moves the whole sketch three pixels; with Shift, left and
    // right turn it about the view direction (refused, false, for a sketch
    // kept symmetric about its axis) and up and down scale it.
    bool SketchKey(unsigned key);

private:
    SketchEditTool& m_tool;
    ToolView* const m_pView;
    CSketchCurve& m_sketch;
    bool& m_bPressed;
    CPoint& m_ptDown;
    CPoint& m_ptDrag;
    CPoint& m_ptPrev;
};
