#pragma once
// The 3D view's transform handles and symmetry plane: the move, scale and rotate
// gizmos over the transformed part, the angle readout of a rotate drag, the
// dashed lines to the parts that follow a move, and the symmetry rectangle with
// the cross of a snapped plane. Every size is a multiple of the view's screen
// scale, so a gizmo keeps its size on the screen at any zoom. Drawn inside the
// view's frame (context current, camera node applied); nothing here changes
// the model.
#include <string>

#include "app/views/toy_view.h"

namespace gomb {
class TMeshBase;
}

class TransformGizmos : public ToyViewGizmos {
public:
    void DrawTransformGizmo(CToyView& view, int part, TransformMode mode, int axis) override;
    void DrawSymmetryPlane(CToyView& view) override;

    static void DrawMoveGizmo(gomb::TMeshBase& mesh, CToyView& view, int axis);
    static void DrawScaleGizmo(gomb::TMeshBase& mesh, CToyView& view, int axis);
    static void DrawRotateGizmo(gomb::TMeshBase& mesh, CToyView& view, int axis);
    static void DrawRotationReadout(int axis, CToyView& view);
    static void DrawLinkLines(int picked, const gomb::cvector<int>& linked, CToyView& view);
    // An X of two lines, halfSize pixels each way, around a model point.
    static void DrawCrossAtPoint(const gomb::Pnt3& p, int halfSize, CToyView& view);

    // The four corners of the symmetry rectangle of a part's box (max, min) for
    // the plane through centre (1 x, 2 z, 3 y) and side; all zero for another
    // plane number.
    static void SymmetryCorners(const gomb::Pnt3& max, const gomb::Pnt3& min, const gomb::Pnt3& centre,
        int plane, int side, gomb::Pnt3 corners[4]);
    // The readout's text for a rotate drag about axis by angle radians.
    static std::string RotationText(int axis, double angle);
};
