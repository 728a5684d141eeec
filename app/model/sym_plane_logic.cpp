/*
 * Places the symmetry plane through the 3D view's state held by reference in m_s, while plane,
 * type and slider mirror the dialog's controls. Choosing a plane or type updates both, then Place
 * derives the starting centre from the part's box. SliderMoved moves that centre along the plane's
 * axis and, for a copy, looks for another part's centre nearby.
 */
#include "app/model/sym_plane_logic.h"

#include <algorithm>
#include <cmath>

#include "app/model/part_commands.h"
#include "kernel/shape/xtoymodel.h"

using gomb::Pnt3;

namespace symplane {

int StandardViewOfPlane(int plane)
{
    return plane == 2 ? 3 : 0;
}

// The box is recomputed on each call, so it follows edits to the mesh.
bool SymPlaneLogic::PartBox(Pnt3& max, Pnt3& min)
{
    if (m_s.toy < 0 || m_s.toy >= m_model.size())
        return false;
    gomb::TMesh& mesh = m_model.subToys[m_s.toy].mesh3D;
    mesh.ComputeMeshBox3D();
    max = mesh.MeshBox.pmax;
    min = mesh.MeshBox.pmin;
    return true;
}

double& SymPlaneLogic::Coordinate(Pnt3& p) const
{
    const int axis = partcmd::AxisOfPlane(m_s.plane);
    return p[axis < 0 ? 0 : axis];
}

void SymPlaneLogic::Init()
{
    plane = 1;
    type = 1;
    slider = int(range * 0.5);
}

void SymPlaneLogic::Place()
{
    Pnt3 max, min;
    if (!PartBox(max, min))
        return;
    if (m_s.flag != 1)
        Coordinate(m_s.centre) = Coordinate(m_s.side == 1 ? min : max);
    else
        m_s.centre = Pnt3((max.x + min.x) / 2, (max.y + min.y) / 2, (max.z + min.z) / 2);
}

int SymPlaneLogic::ChoosePlane(int p)
{
    if (p == plane || partcmd::AxisOfPlane(p) < 0)
        return -1;
    // Place reads m_s.plane and m_s.side, so both are set before it runs.
    plane = p;
    m_s.plane = p;
    m_s.side = 1;
    slider = type == 1 ? 100 : 0;
    Place();
    return StandardViewOfPlane(p);
}

int SymPlaneLogic::ChooseType(int t)
{
    if (t == type || (t != 1 && t != 2))
        return -1;
    type = t;
    m_s.flag = t;
    m_s.plane = plane;
    if (t == 1) {
        m_s.side = 1;
        slider = 100;
    } else {
        slider = 0;
    }
    Place();
    return StandardViewOfPlane(plane);
}

void SymPlaneLogic::ChangeSide()
{
    m_s.side = -m_s.side;
    m_s.moved = false;
    if (m_s.flag == 2)
        Place();
}

void SymPlaneLogic::SliderMoved(int position)
{
    slider = position;
    Pnt3 max, min;
    // The division by range below needs it positive.
    if (!PartBox(max, min) || range <= 0)
        return;
    const int axis = partcmd::AxisOfPlane(m_s.plane);
    if (axis < 0)
        return;
    const double o = position, R = range;
    if (type == 1) {
        const double mid = (max[axis] + min[axis]) / 2;
        // The factor 0.9 keeps the plane inside the box: for a box from 0 to 10 and range 400,
        // position 0 gives 9.5, 200 gives 5 and 400 gives 0.5.
        m_s.centre[axis] = mid - (o - R / 2) / R * 0.9 * (max[axis] - min[axis]);
        return;
    }
    double minX, maxX, maxY, minY, maxZ, minZ;
    m_model.GetToyBox(minX, maxX, maxY, minY, maxZ, minZ);
    const double grow = std::max({max.x - min.x, max.y - min.y, max.z - min.z});
    const double modelMin[3] = {minX - grow, minY - grow, minZ - grow};
    const double modelMax[3] = {maxX + grow, maxY + grow, maxZ + grow};
    const double t = o / R;
    if (m_s.side == 1)
        m_s.centre[axis] = min[axis] - t * (min[axis] - modelMin[axis]);
    else
        m_s.centre[axis] = max[axis] + t * (modelMax[axis] - max[axis]);

    // The centre itself stays put here; a match is only recorded, and a later part in the list
    // replaces an earlier one.
    m_s.moved = false;
    for (int i = 0; i < m_model.size(); ++i) {
        if (i == m_s.toy)
            continue;
        gomb::TMesh& mesh = m_model.subToys[i].mesh3D;
        mesh.ComputeMeshBox3D();
        const double c = (mesh.MeshBox.pmax[axis] + mesh.MeshBox.pmin[axis]) / 2;
        if (std::fabs(c - m_s.centre[axis]) < kSnapDistance) {
            m_s.moved = true;
            m_s.movedCentre[axis] = c;
        }
    }
}

} // namespace symplane
