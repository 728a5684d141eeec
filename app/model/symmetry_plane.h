#pragma once
// SymmetryPlane: the plane the symmetry command shows on the part it makes
// symmetric, from the command's start to its end. The command begins and ends
// it; the symmetry dialog's rules (SymPlaneLogic) move it; the view draws it.
#include "app/model/sym_plane_logic.h"
#include "foundation/points.h"

class SymmetryPlane {
public:
    // The command starts on part toy: the plane shown through the centre of the
    // part's box, on the kept side 1, making a symmetric body.
    void Begin(int toy, int plane, const gomb::Pnt3& boxCentre);
    // The part is chosen before the dialog that places the plane opens.
    void ChoosePart(int toy) { m_toy = toy; }
    // The command is over: no part, nothing shown.
    void End();
    // A copy's plane that snapped to another part's centre takes that centre.
    void TakeSnappedCentre();

    // What the dialog's rules move, as they work on it.
    symplane::State Rules() { return {m_toy, m_plane, m_centre, m_side, m_type, m_snapped, m_snappedCentre}; }

    bool Shown() const { return m_shown; }
    int Toy() const { return m_toy; }
    int Plane() const { return m_plane; } // 1 x, 2 z, 3 y
    const gomb::Pnt3& Centre() const { return m_centre; }
    int Side() const { return m_side; }   // +1 or -1
    bool Snapped() const { return m_snapped; }

private:
    int m_toy = -1;
    bool m_shown = false;
    int m_plane = 1;
    gomb::Pnt3 m_centre;
    int m_side = 1;
    int m_type = 1; // 1 symmetric body, 2 symmetric copy
    bool m_snapped = false;
    gomb::Pnt3 m_snappedCentre;
};
