#pragma once
// Trimming and cutting a part's mesh along a closed spline drawn on its surface
// (members of gomb::TMeshBase). Inside is the left of the spline's direction of
// travel, seen from the side the face normals point to. Distance thresholds are
// multiples of the mean edge length L.
//
// TrimMesh(spline, polyline, firstBand = 0, bandUsed = nullptr, keepBand = false, unchanged = nullptr)
//   Removes the inside of the spline and fills the opening with a band whose
//   outer edge runs exactly along the spline sampled every 0.6 L (returned in
//   `polyline`, possibly reversed). Crossed faces and outside faces with a corner
//   within L / 4 of the polyline go too. The band is the ring between the kept
//   rim and the polyline triangulated flat, seen along the removed surface's
//   area vector (kernel/editing/trim_band.h); where the two loops seen that way
//   cross, the two-loop zipper is tried instead, and where that fails too (a
//   curve round a whole part), the band in 2, 4 or 8 pieces, each seen flat
//   along its own area vector; last, the crossed faces are split exactly along
//   the curve (the new rim is the curve's own crossings), with no band. Where
//   the curve crosses more than 4 edges for each polyline point (faces far
//   thinner than its steps: slivers fanned from a corner, tall prism sides)
//   the split is tried first and the bands after it, and so it is where a kept
//   vertex lies within L / 1000 of a crossing (its faces, which hug the curve,
//   go, and a band across the hole they leave would cut off a slab). A band,
//   laid straight from the kept rim to the curve, chords off the part where its
//   faces are large against its curves (a coarse revolve or pipe): where the
//   band's surface and the split's differ by more than a thousandth of the kept
//   side's volume, the split is taken instead; with `keepBand` (the split's
//   cap failed) a band that differs by more than a hundredth gives way to the
//   next way instead. `firstBand`
//   passes over that many ways of the order, and the position of the way taken
//   is written to `bandUsed` (the band's, where the split replaced it). Kept
//   faces get sub-mesh id 0 and keep their source face;
//   band faces get source face -1, split faces keep the face they came from.
//   A flat triangle the split lays on three points of the curve in a line is
//   turned into two with its neighbour. False, the mesh unchanged, for
//   fewer than 4 control points or polyline points, a spline that is not closed
//   or does not fit the mesh, a curve crossing the mesh's boundary, surface
//   lines that do not join (each must end in the face the next starts in), sides
//   that disagree (once the kept islands are dropped, a kept and a removed face
//   meet across an edge the curve does not cross), or no rim
//   near the polyline, or when no way gives an
//   oriented surface with one rim more than the mesh had whose new faces pass
//   through no face. No messages. `unchanged`, when given, is a mesh equal to
//   this one that the caller keeps meanwhile (a cut trims a copy of the part):
//   the trim goes back to it on failure instead of copying the mesh itself.
// CutMesh(spline, viewDir)
//   Trims a copy, then seals the opening with a cap: the rim's polygon, seen
//   along its own normal, triangulated with new vertices about L apart, wound
//   against the faces along the rim (viewDir no longer shapes it). When every
//   cap passes through the surface, the copy is trimmed again with the band's
//   next way and capped again (first the band the split replaced). The mesh is
//   given the copy only on success (moved in: the part is copied once a try). Failures: a spline that is not closed
//   (false, no message); the trim failed, the rim seen along its normal crosses
//   itself, or the sealed copy is not an oriented surface with the rims the part
//   had or has a cap face passing through the surface ("切割失败！"); no rim
//   within 2 L of the polyline's centre, each loop's centre that of its
//   length ("边界错误！"). One message at most,
//   through the platform prompter.
// RepairMesh(aIds, aPts, bIds, bPts, dir)   (rim_repair.cpp)
//   Appends the cap between the two halves of a rim (both from the same start
//   vertex to the same end vertex; chain B lies on the -dir side of chain A) and
//   rebuilds edges, normals and boundary flags. On failure it shows "切割失败！",
//   returns false and leaves what it appended in the mesh.
#include "kernel/mesh/mesh_base.h"
