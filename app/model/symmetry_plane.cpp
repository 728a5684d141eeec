/*
 * Starts and clears the plane's state around a symmetry command, and adopts the centre recorded by
 * a snap.
 */
#include "app/model/symmetry_plane.h"

void SymmetryPlane::Begin(int toy, int plane, const gomb::Pnt3& boxCentre)
{
    m_toy = toy;
    m_plane = plane;
    m_shown = true;
    m_snapped = false;
    m_side = 1;
    m_type = 1;
    m_centre = boxCentre;
}

void SymmetryPlane::End()
{
    m_toy = -1;
    m_shown = false;
    m_snapped = false;
}

void SymmetryPlane::TakeSnappedCentre()
{
    if (m_snapped)
        m_centre = m_snappedCentre;
}
