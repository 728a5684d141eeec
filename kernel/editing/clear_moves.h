#pragma once
// Moves of some vertices of a mesh that must not make it pass through itself:
// a move taken back, or passes kept only while, the moved faces pass the check
// of moved_faces_check.h.
#include <functional>
#include <vector>

#include "kernel/editing/moved_faces_check.h"

namespace gomb {
class TMeshBase;

namespace editing {
class DabClearCheck;

// Runs `move`, which changes the positions of the flagged vertices only. When
// their faces then fail MovedFacesClear although they passed it before, or a
// closed surface that enclosed a positive volume no longer does (turned inside
// out without crossing itself), every flagged vertex gets its position back
// and the answer is false; a surface that already passed through itself there
// is not held to it. A drag passes
// its kept check (`kept`) to spare the binning of the faces that stay.
bool MoveKeepingClear(TMeshBase& m, const std::vector<char>& moved, const std::function<void()>& move,
    MovedFacesCheck* kept = nullptr);

// Runs `pass`, which changes the positions of the flagged vertices only,
// `passes` times. When the result fails MovedFacesClear although the start
// passed it, the flagged vertices are left where the last pass that
// passed left them (where they were, when the first failed). Returns the
// number of passes kept: `passes` when the start already failed. The dabs of a
// brush's drag pass their kept check (`kept`), which gives the same answers at
// the cost of the faces each dab moves.
int PassesKeepingClear(TMeshBase& m, const std::vector<char>& moved, int passes, const std::function<void()>& pass,
    DabClearCheck* kept = nullptr);

} // namespace editing
} // namespace gomb
