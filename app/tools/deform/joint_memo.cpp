/*
 * Puts a one-entry memory in front of each of the two joint searches, keyed by the mesh's stamp
 * and the exact arguments. A miss clears the entry, runs the search into it and then records the
 * key; a hit goes straight to copying the kept outputs. The two entries are independent, so one
 * can miss while the other still holds.
 */
#include "app/tools/deform/joint_memo.h"

#include "app/tools/deform/joint_deform.h"
#include "kernel/mesh/mesh_base.h"

using gomb::Pnt3;

namespace {

// Bit for bit: a NaN never matches, and the search is made again.
bool Same(const Pnt3& a, const Pnt3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

} // namespace

bool JointMemo::ShortestSection(const gomb::TMeshBase& mesh, const Pnt3& point, const Pnt3& right, const Pnt3& view,
    Pnt3& normal, gomb::cvector<Pnt3>& loop)
{
    Section& s = m_section;
    const gomb::MeshStamp stamp = mesh.VertexFaceStamp();
    if (!(s.kept && s.stamp == stamp && Same(s.point, point) && Same(s.right, right) && Same(s.view, view))) {
        ++m_made;
        // Clearing first leaves kept false until the search returns, so an exception in it cannot
        // leave a half-filled entry to be matched later.
        s = Section();
        s.found = jointdeform::ShortestSection(mesh, point, right, view, s.normal, s.loop);
        s.kept = true;
        s.stamp = stamp;
        s.point = point;
        s.right = right;
        s.view = view;
    }
    // After a failure the caller's outputs stay untouched, as with a direct call.
    if (s.found) {
        normal = s.normal;
        loop = s.loop;
    }
    return s.found;
}

bool JointMemo::ComputeJointRegion(const gomb::TMeshBase& mesh, double radius, const Pnt3& planePoint,
    const Pnt3& axis, gomb::cvector<int>& regionA, gomb::cvector<int>& regionB, Pnt3& bandStart, Pnt3& bandEnd)
{
    Region& r = m_region;
    const gomb::MeshStamp stamp = mesh.VertexFaceStamp();
    // The radius is compared exactly: going from 2.0 to 2.5 makes the region again.
    if (!(r.kept && r.stamp == stamp && r.radius == radius && Same(r.planePoint, planePoint) && Same(r.axis, axis))) {
        ++m_made;
        r = Region();
        r.found = jointdeform::ComputeJointRegion(
            mesh, radius, planePoint, axis, r.regionA, r.regionB, r.bandStart, r.bandEnd);
        r.kept = true;
        r.stamp = stamp;
        r.radius = radius;
        r.planePoint = planePoint;
        r.axis = axis;
    }
    if (r.found) {
        regionA = r.regionA;
        regionB = r.regionB;
        bandStart = r.bandStart;
        bandEnd = r.bandEnd;
    }
    return r.found;
}

void JointMemo::Touched(const gomb::MeshStamp& before, const gomb::MeshStamp& after)
{
    // An entry made at a stamp other than before keeps it, so an outdated result is not revived.
    if (m_section.stamp == before)
        m_section.stamp = after;
    if (m_region.stamp == before)
        m_region.stamp = after;
}
