#pragma once
// Splitting a mesh into the two sides of a closed crossing curve given as its
// chain of surface lines (the crossing chain of the boolean union).
//
// DivideByCrossedEdges(mesh, lines, vertSide, faceSide, edgeCut)
//   edgeCut: one flag per edge, true for the edges the lines cross. The vertices
//   fall into regions joined by uncut edges; the region left of the curve's
//   direction of travel (seen from outside, along the face normals) at its first
//   crossing gets vertSide 1 (inside), the region right of it -1 (outside), any
//   other region 0. faceSide: 0 for a face with a cut edge, else -1 when its first
//   corner is inside, 1 when outside, 0 when undecided. False, the lists left
//   sized but meaningless, when no line crosses an edge or the curve does not
//   separate the two ends of its first crossed edge.
#include "foundation/cvector.h"
#include "kernel/curves/c3dline.h"
#include "kernel/mesh/mesh_base.h"

bool DivideByCrossedEdges(const gomb::TMeshBase& mesh, const gomb::cvector<gomb::C3DLine>& lines,
    gomb::cvector<int>& vertSide, gomb::cvector<int>& faceSide, gomb::cvector<bool>& edgeCut);
