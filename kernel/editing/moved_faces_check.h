#pragma once
// Whether the faces about some moved vertices of a mesh keep it from passing
// through itself: the check, and the same check kept across the frames of a
// drag (clear_moves.h takes a move back, or keeps passes, by it).
#include <optional>
#include <vector>

#include "foundation/points.h"
#include "kernel/editing/face_box_grid.h"

namespace gomb {
class TMeshBase;

namespace editing {

// Whether the three points lie on one line. Decided exactly.
bool CornersCollinear(const Pnt3& a, const Pnt3& b, const Pnt3& c);

// One of the faces has three collinear corners.
bool AnyFaceFlat(const TMeshBase& m, const std::vector<int>& faces);

// No face with a corner flagged in `moved` (one flag per vertex) has three
// collinear corners, crosses or touches another face beyond the corners they
// share, or folds flat onto a neighbour. Decided exactly.
bool MovedFacesClear(const TMeshBase& m, const std::vector<char>& moved);

// MovedFacesClear for a drag that moves the same vertices frame after frame.
// The faces without a moved corner stay where they are, so they are binned
// once; each check then looks only at the moved faces, against each other and
// against their neighbours among the binned ones (the whole pass looked at
// every face of the part at every frame).
class MovedFacesCheck {
public:
    // The answer of MovedFacesClear(m, moved). What is binned is kept while m
    // has the same corners, `moved` the same flags and the vertices it does
    // not flag the same positions (compared at every call); otherwise it is
    // binned again first.
    bool Clear(const TMeshBase& m, const std::vector<char>& moved);

private:
    bool Holds(const TMeshBase& m, const std::vector<char>& moved) const;
    void Build(const TMeshBase& m, const std::vector<char>& moved);

    bool m_built = false;
    // False when the faces that stay cannot be binned (a corner out of the
    // mesh, a position that is not finite): the whole pass answers then.
    bool m_binned = false;
    std::vector<char> m_moved;
    std::vector<int> m_corners;         // three a face, as m had them
    std::vector<Pnt3> m_stillPos;       // the vertices not flagged, in index order
    std::vector<int> m_movedFaces;      // the faces with a flagged corner, ascending
    std::optional<FaceBoxGrid> m_still; // the other faces
};

} // namespace editing
} // namespace gomb
