#pragma once
// The transform gizmos of the 3D view: which one is shown (rotate, move, scale
// or none) and the rotation readout's drag and angle. The view owns one and
// hands it to its tools (ToolView::Transform) and to the frame, whose commands
// choose the gizmo.
#include "foundation/points.h"

// The values are the numbers an undo step and the tips pages keep for the
// modes; TransformModeNumber gives them, nothing else compares the numbers.
enum class TransformMode { None = -1, Rotate = 5, Move = 6, Scale = 7 };

inline int TransformModeNumber(TransformMode mode)
{
    return static_cast<int>(mode);
}

class TransformGizmo {
public:
    TransformMode Mode() const { return m_mode; }
    void SetMode(TransformMode mode) { m_mode = mode; }
    void Clear() { m_mode = TransformMode::None; }
    // A gizmo is shown: the free-hand tool's presses go to its handles.
    bool IsActive() const { return m_mode != TransformMode::None; }

    // ---- the rotation readout: the arm of the drag in progress (centre, start
    // and current end) and the angle turned since the press
    const gomb::Pnt3& DragPoint(int i) const { return m_rotateDrag[i]; }
    double RotateAngle() const { return m_rotateAngle; }
    // A press on the rotate gizmo, or a turn committed: the readout starts at 0.
    void ResetRotateAngle() { m_rotateAngle = 0; }
    // A move of a rotate drag turned by `angle` about centre, from start to end.
    void NoteRotation(const gomb::Pnt3& centre, const gomb::Pnt3& start, const gomb::Pnt3& end, double angle)
    {
        m_rotateDrag[0] = centre;
        m_rotateDrag[1] = start;
        m_rotateDrag[2] = end;
        m_rotateAngle += angle;
    }
    // The button went up: the rotate gizmo's arm is no longer drawn.
    void ReleaseDrag()
    {
        if (m_mode == TransformMode::Rotate)
            m_rotateDrag[0] = m_rotateDrag[1] = m_rotateDrag[2] = gomb::Pnt3(0, 0, 0);
    }

private:
    TransformMode m_mode = TransformMode::None;
    gomb::Pnt3 m_rotateDrag[3];
    double m_rotateAngle = 0;
};
