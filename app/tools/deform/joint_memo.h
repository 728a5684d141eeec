#pragma once
// The joint's section search and region, kept with what they were made from.
// A press on a handle makes the joint again, and on a dense part that is the
// slow part of the press (half a second at 300,000 faces): while the mesh and
// the arguments stand as they were, the kept result is the one the search
// gives, so it is handed back instead. Results and failures alike are kept;
// any change of the mesh's vertices or faces, or of an argument, makes it
// again. No window.
#include "foundation/cvector.h"
#include "foundation/points.h"
#include "kernel/mesh/change_counted.h"

namespace gomb {
class TMeshBase;
}

class JointMemo {
public:
    // As jointdeform::ShortestSection.
    bool ShortestSection(const gomb::TMeshBase& mesh, const gomb::Pnt3& point, const gomb::Pnt3& right,
        const gomb::Pnt3& view, gomb::Pnt3& normal, gomb::cvector<gomb::Pnt3>& loop);
    // As jointdeform::ComputeJointRegion.
    bool ComputeJointRegion(const gomb::TMeshBase& mesh, double radius, const gomb::Pnt3& planePoint,
        const gomb::Pnt3& axis, gomb::cvector<int>& regionA, gomb::cvector<int>& regionB, gomb::Pnt3& bandStart,
        gomb::Pnt3& bandEnd);
    // The mesh went from stamp `before` to `after` only by writes that neither
    // reads (the rest positions and marks the joint sets): what was kept at
    // `before` still holds.
    void Touched(const gomb::MeshStamp& before, const gomb::MeshStamp& after);
    // How many searches and regions were made rather than handed back.
    int Made() const { return m_made; }

private:
    struct Section {
        bool kept = false;
        gomb::MeshStamp stamp;
        gomb::Pnt3 point, right, view;
        bool found = false;
        gomb::Pnt3 normal;
        gomb::cvector<gomb::Pnt3> loop;
    };
    struct Region {
        bool kept = false;
        gomb::MeshStamp stamp;
        double radius = 0;
        gomb::Pnt3 planePoint, axis;
        bool found = false;
        gomb::cvector<int> regionA, regionB;
        gomb::Pnt3 bandStart, bandEnd;
    };
    Section m_section;
    Region m_region;
    int m_made = 0;
};
