#pragma once
// Pieces of faces split along a curve that stand too low for rounding: where
// the curve crosses a needle near its tip, its two crossings lie a hair apart
// and keep the tip as a piece far thinner than the needle; where it crosses
// an edge a hair beside a corner, the piece there is as thin. Placed far off
// or scaled, rounding lays such a piece flat or turns it through its
// neighbours. The piece's short side is closed up instead: the curve's point
// snapped onto the corner beside it, or two crossings a hair apart made one.
#include <vector>

#include "foundation/cvector.h"

namespace gomb {
class TMeshBase;

namespace editing {

// Closes the short side of each split face (`split`, flagged in `isSplit`) of
// `kept` that stands lower across its longest side than kStandingShare of
// `source`'s rounding distance, and lower than the source face it came from,
// where that side is shorter than the rounding distance and has an end that is
// no corner of the source (a point of the curve): the curve's point moves onto
// the source's corner, or two curve points meet halfway. Each closed side
// takes its one or two faces with it; faces whose corners moved join the split
// faces. A side whose closing would pinch the surface (its ends sharing other
// neighbours than the faces along it, or both on a rim it does not run along)
// is left. Returns how many sides were closed.
int CloseThinPieces(const TMeshBase& source, TMeshBase& kept, cvector<int>& split, std::vector<char>& isSplit);

// The mesh without the faces flagged in `drop` and the vertices only they
// used; `split` and `isSplit` follow the faces left.
void DropFaces(TMeshBase& m, const std::vector<char>& drop, cvector<int>& split, std::vector<char>& isSplit);

} // namespace editing
} // namespace gomb
