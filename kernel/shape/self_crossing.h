#pragma once
// Whether a mesh passes through itself: the last check of a builder that welds
// pieces together, so that it refuses a part it cannot make sound instead of
// handing it over.
namespace gomb {
class TMeshBase;
}

namespace shape {

// True when two faces that share no corner cross (touching does not count); a
// box tree over the faces prunes the pairs. Faces that share a corner are not
// compared.
bool CrossesItself(const gomb::TMeshBase& mesh);

// True when some face turns against the faces around one of its corners (its
// normal and their area-weighted sum point apart): the surface folds back over
// itself there, where it may pass through itself. One pass over the faces, to
// tell when the costlier check above is worth running.
bool FoldsAtACorner(const gomb::TMeshBase& mesh);

} // namespace shape
