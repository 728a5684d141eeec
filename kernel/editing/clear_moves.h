#pragma once
// Moves of some vertices of a mesh that must not make it pass through itself:
// the check, and a move that is taken back when it fails it.
#include <functional>
#include <vector>

namespace gomb {
class TMeshBase;

namespace editing {

// No face with a corner flagged in `moved` (one flag per vertex) has three
// collinear corners, crosses or touches another face beyond the corners they
// share, or folds flat onto a neighbour. Decided exactly.
bool MovedFacesClear(const TMeshBase& m, const std::vector<char>& moved);

// Runs `move`, which changes the positions of the flagged vertices only. When
// their faces then fail MovedFacesClear although they passed it before, every
// flagged vertex gets its position back and the answer is false; a surface
// that already passed through itself there is not held to it.
bool MoveKeepingClear(TMeshBase& m, const std::vector<char>& moved, const std::function<void()>& move);

} // namespace editing
} // namespace gomb
