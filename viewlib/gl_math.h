#pragma once
// Conversions between window pixels and model coordinates for given GL
// matrices and viewport. The context class reads the matrices current at the
// call and hands them here; nothing in this file talks to OpenGL.
//
// Matrices are the 16 doubles OpenGL returns (column-major: the translation
// sits in elements 12..14). Window coordinates have their origin at the
// top-left corner, y downwards.
#include "foundation/points.h"

namespace panorel {

struct GlMatrices {
    double modelview[16];
    double projection[16];
    int viewport[4]; // x, y, width, height
};

// P x MV as OpenGL composes them (column-major result).
void ProjectModelview(const GlMatrices& m, double out[16]);
// Inverse of a column-major 4 x 4 matrix; false (out unset) when singular.
bool InvertMatrix(const double in[16], double out[16]);
// M x (x, y, z, w) for a column-major M.
void TransformVec4(const double m[16], const double in[4], double out[4]);

// Model point to integer window point and depth. The depth is always stored;
// the result is false (x, y unset) when it lies outside [0, 1]. `height` is
// the client height the window coordinates are measured in.
bool ModelToWindow(const GlMatrices& m, int height, const gomb::Pnt3& p, int& x, int& y,
    double& depth);
// The same in doubles: out = (x, y, depth); out.z is always stored.
bool ModelToWindow(const GlMatrices& m, int width, int height, const gomb::Pnt3& p,
    gomb::Pnt3& out);

// Window point to the model point at the depth of the reference point. A
// singular projection gives the reference point itself.
gomb::Pnt3 WindowToModelAtDepthOf(const GlMatrices& m, int width, int height, double x, double y,
    const gomb::Pnt3& ref);

// Window pixel (x, y) with a depth read from the depth buffer at that pixel to
// the model point. The pixel row in GL's bottom-up numbering is vh - 1 - y.
gomb::Pnt3 WindowToModelWithDepth(const GlMatrices& m, int x, int y, double depth);
// The depth-buffer row of window row y for viewport height vh.
inline int DepthRowOf(int y, int viewportHeight) { return viewportHeight - 1 - y; }

// The model point seen at window point a whose mirror image in the plane x = 0
// is seen at window point b (only x and y of a and b are used). Solved in the
// least-squares sense; a direction the views cannot tell apart stays 0.
gomb::Pnt3 SolveMirrorPair(const GlMatrices& m, int width, int height, const gomb::Pnt3& a,
    const gomb::Pnt3& b);

} // namespace panorel
