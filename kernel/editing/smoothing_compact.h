#pragma once
// The compact copy of a mesh that the smoothing rounds (smoothing_rounds.cpp)
// work on: flat arrays of what the passes read, in one scratch arena, made
// from the mesh and written back to it. Only the smoothing's own files
// include it.
#include "foundation/cvector.h"
#include "foundation/scratch_arena.h"
#include "kernel/mesh/mesh_base.h"

namespace gomb {
namespace editing {
namespace smoothwork {

// A face's unit normal before the smoothing (zero for a face without area),
// and the least squared cross product a step may leave it: a twentieth of its
// area before the step.
struct Guard {
    Pnt3 first;
    double floor = 0.0;
};

// What the passes read of a mesh, in flat arrays: positions, corners and edge
// neighbours of faces, the edges, and per vertex the other ends of its edges and
// the faces around it (both in the order of the vertex's own lists), with the
// corners of each face of the fan as a step of the vertex reads them.
// They live in one scratch arena: made afresh on every call, as separate
// arrays they took fresh 4 KB pages each time, which cost more than the passes.
struct Compact {
    explicit Compact(ScratchArena& arena)
        : pos(arena), corner(arena), adjacent(arena), edgeEnd(arena), nbrStart(arena), nbr(arena), hasMean(arena),
          fanStart(arena), fan(arena), fanCorner(arena), guard(arena)
    {
    }

    int nv = 0, nf = 0;
    // One more than the vertices: slot nv holds the point a step tries.
    ScratchVector<Pnt3> pos;
    ScratchVector<int> corner;   // 3 per face
    ScratchVector<int> adjacent; // 3 per face, -1 or out of range for none
    ScratchVector<int> edgeEnd;  // 2 per edge
    ScratchVector<int> nbrStart, nbr;
    ScratchVector<char> hasMean; // the Laplacian pass has a mean to move towards
    ScratchVector<int> fanStart, fan;
    // 3 per fan entry: the corners of its face, the fan's own vertex as nv, so
    // that a try reads the moved corner from the try's slot without comparing
    // each corner with the vertex (which slot it is in cannot be predicted).
    ScratchVector<int> fanCorner;
    // Per face, what the guarded steps check a move against: empty without
    // the guard. Side by side, a step reads both from one cache line.
    ScratchVector<Guard> guard;
    // The floors are kept up to date by the steps themselves, so that a try
    // works out only the faces with the moved vertex at its new place; not
    // when the fans do not list every face at each of its corners, and then
    // worked out afresh on every try.
    bool keptFloors = false;
};

// Fills `c` from the mesh for the listed vertices. False when a record refers
// outside the arrays: such a mesh is left to the member functions, which guard
// every access.
bool Build(const TMeshBase& mesh, const cvector<int>& verts, Compact& c);

// The copy's positions written back into the mesh's vertices.
void WritePositions(const Compact& c, TMeshBase& mesh);

} // namespace smoothwork
} // namespace editing
} // namespace gomb
