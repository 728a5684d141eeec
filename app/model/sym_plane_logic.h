#pragma once
// What the symmetry-plane dialog does, without a window: it places the plane of
// a symmetry operation on the part being made symmetric, by plane (1 x, 2 z,
// 3 y), type (1 symmetric body, 2 symmetric copy), side and slider, and snaps a
// copy's plane to the centre of another part it comes near. It changes the 3D
// view's symmetry state, which it reaches through references, and tells the
// dialog which standard view to turn to.
#include "foundation/points.h"

namespace gomb {
class XToyModel;
}

namespace symplane {

// The 3D view's symmetry state.
struct State {
    int& toy;        // the part being made symmetric
    int& plane;      // 1 x, 2 z, 3 y
    gomb::Pnt3& centre;
    int& side;       // +1 or -1: the kept side, or the side a copy goes to
    int& flag;       // 1 symmetric body, 2 symmetric copy
    bool& moved;     // the plane came near another part's centre
    gomb::Pnt3& movedCentre;
};

// A copy's plane snaps to another part's centre closer than this along the axis.
constexpr double kSnapDistance = 2.0;

// The standard view in which a plane is seen edge-on: 3 (right) for plane 2,
// else 0 (front).
int StandardViewOfPlane(int plane);

class SymPlaneLogic {
public:
    SymPlaneLogic(State state, gomb::XToyModel& model) : m_s(state), m_model(model) {}

    // Radio buttons and slider as the dialog opens: plane 1, type 1, slider in the
    // middle.
    void Init();
    // Puts the plane where its type starts: a symmetric body through the part's
    // box centre, a copy's plane on the part's box face on its side.
    void Place();
    // Plane radio; returns the standard view to turn to, -1 when the plane is
    // already the current one.
    int ChoosePlane(int plane);
    // Type radio; the same answer.
    int ChooseType(int type);
    // The change-side button.
    void ChangeSide();
    // The slider moved to position (0 .. range).
    void SliderMoved(int position);

    int range = 400;
    int plane = 1;
    int type = 1;
    int slider = 0;

private:
    // Box of the part being made symmetric; false when it names no part.
    bool PartBox(gomb::Pnt3& max, gomb::Pnt3& min);
    double& Coordinate(gomb::Pnt3& p) const;

    State m_s;
    gomb::XToyModel& m_model;
};

} // namespace symplane
