#pragma once
// Paint laid again onto a mesh whose faces were all remade over nearly the same
// surface (a refinement splits them, a simplification merges them): no new face
// has one old face to take its squares from, so every texel of a new face takes
// the colour the old paint showed at the nearest point of the old surface.
#include <cstdint>

#include "app/model/part_paint_copy.h"

class ToolDocument;

namespace gomb {
class TMesh;
}

namespace partpaint {

// Builds a fresh atlas for mesh with the old one's sizes. A new face near only
// old faces of one plain palette colour shows that colour's palette strip (the
// colour of baseColorRef, added to the palette when new, where no old face is
// near); any other face gets a strip of its own (new scene textures as needed)
// in which each texel shows the old paint at the old surface point nearest the
// texel's point of the face. The old atlas and its images are only read.
// It reports its progress per face laid (platform::ProgressWithin), filling the
// share of a run its caller gives it.
void ResamplePaintOntoNewMesh(ToolDocument& doc, gomb::TMesh& mesh, const PaintBefore& before,
    std::uint32_t baseColorRef);

// For a mesh whose kept faces already show their paint again (a transfer by
// source face): each face the edit made (no source face) that lies on the old
// surface, all its corners and its middle within a twentieth of an old edge,
// takes the old paint there texel by texel, as above. The faces welded in
// around a stretched piece lie so; the piece itself does not and keeps its
// colour.
void LayOldPaintOnMadeFacesOverIt(ToolDocument& doc, gomb::TMesh& mesh, const PaintBefore& before);

// The share of paint's faces that have strips of their own (0 to 1): laying
// such paint again takes many times the mesh work, plain faces next to nothing.
double PaintedShare(const TexPaint& paint);

} // namespace partpaint
