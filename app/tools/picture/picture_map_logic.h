#pragma once
// The arithmetic of a picture placed over the model, without a window: where a
// model point falls in a picture's frame, the placement (turn, scale, move in the
// model's x-y plane) and its inverse, the orientation and overlap tests of a
// drawn outline, the frame of a dropped picture, and which picture pixel a paint
// texel takes when the picture is pasted onto a face.
//
// Picture coordinates (u, v): u runs from 0 at the frame's smallest x to 1 at
// its largest, v from 0 at its largest y (the picture's top row) to 1 at its
// smallest. A frame with a zero or negative half size has no picture
// coordinates: every function that would divide by it refuses instead.
#include <cstdint>

#include "foundation/cvector.h"
#include "foundation/points.h"
#include "foundation/win_point.h"

namespace gomb {
class PixelImage;
}

namespace picturemap {

// A picture's frame in model x and y.
struct Frame {
    gomb::Pnt3 centre;
    double halfWidth = 0;
    double halfHeight = 0;
};

// The frame of a w x h picture shown with centre c and half width hw: its half
// height is hw * h / w in single precision. False, frame untouched, when the
// picture has no pixels (w or h not positive) or hw is not positive.
bool PictureFrame(const gomb::Pnt3& c, float hw, int w, int h, Frame& frame);

// The picture coordinates of model point p in the frame; false (uv untouched)
// for a frame without area.
bool PictureCoords(const Frame& frame, const gomb::Pnt3& p, gomb::Pnt2& uv);

// The placement of a picture: a point p is shown at
// centre + k R(a) (p - centre) + offset, R turning x and y by a, k scaling x and
// y; z is neither turned nor scaled.
struct Placement {
    gomb::Pnt3 centre;
    gomb::Pnt3 offset;
    float scale = 1.0f;
    float angle = 0.0f;
};
gomb::Pnt3 Place(const Placement& placement, const gomb::Pnt3& p);

// The 3 x 3 matrix (rows first) of the placement's turn and scale, with the
// cosine and sine rounded to single precision.
void PlacementMatrix(const Placement& placement, double m[9]);

// Inverts m in place by the adjugate over the determinant. False, m unchanged,
// when the matrix is singular (|det| below 1e-12) or not finite.
bool InvertMatrix3x3(double m[9]);

// The sum over consecutive window points a, b, c (a from index 0 to n - 3) of
// (c.y - b.y)(a.x - b.x) - (c.x - b.x)(a.y - b.y): negative for a convex loop
// drawn clockwise on the screen (y downwards).
long long TurnSum(const gomb::cvector<CPoint>& points);
// Reverses a loop whose turn sum is negative, so that every stored outline runs
// anticlockwise on the screen; whether it reversed.
bool MakeAnticlockwise(gomb::cvector<CPoint>& points);

// Whether the box [minimum, maximum] overlaps the frame strictly in x and y: a box
// that only touches the frame's edge does not.
bool OverlapsFrame(const gomb::Pnt3& minimum, const gomb::Pnt3& maximum, const Frame& frame);

// A w x h picture dropped at model point p: one picture pixel a model unit, half
// width w / 2 (whole pixels), half height hw * h / w. The outline is the frame's
// rectangle at z = 1000, starting and ending at its top-right corner, with the
// picture coordinates of its points. False, nothing filled, for a picture that
// has no pixels or is under two pixels wide.
bool DroppedPictureOutline(int w, int h, const gomb::Pnt3& p, Frame& frame, gomb::cvector<gomb::Pnt3>& outline,
    gomb::cvector<gomb::Pnt2>& uv);

// The factor of one Alt-drag step that scales the placed picture: 1 + 0.01 d, d the
// larger of the step's x and y movement (x when equal); right and down enlarge.
// Never below kSmallestDragScaleFactor, so the picture keeps a positive scale.
constexpr double kSmallestDragScaleFactor = 0.1;
double DragScaleFactor(int dx, int dy);

// The picture coordinates shown by texel (column c, row r) of block k of a face
// whose corners have the picture coordinates K[0..2], the block being b texels
// square. The block maps the quad (K[k], mid(K[k], K[k+1]), centroid,
// mid(K[k-1], K[k])) the way the paint blocks map their part of the face:
// texel (0, 0) shows the corner, the first column's last texel the next
// midpoint, the last texel the centroid. b must be at least 2.
gomb::Pnt2 BlockTexelCoords(const gomb::Pnt2 K[3], int k, int b, int c, int r);

// The pixel (0xAARRGGBB) of the picture at (u, v). False for coordinates outside
// 0..1 (the texel keeps its colour) and for an empty picture. The column and row
// come from the picture's own width and height; a coordinate of exactly 1 takes
// the last column or row.
bool PicturePixel(const gomb::PixelImage& picture, const gomb::Pnt2& uv, uint32_t& pixel);

} // namespace picturemap
