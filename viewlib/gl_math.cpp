/*
 * Does the matrix arithmetic for converting between model and window points, working only on the
 * matrices and viewport passed in. Matrices are column-major as in OpenGL: row r of column c is
 * element 4 * c + r. Model points go through clip coordinates to the window; the way back uses the
 * inverse of projection times modelview, gluUnProject, or a least-squares solution for a mirrored
 * pair. Window rows count from the top, so y is flipped on each way.
 */
#include "viewlib/gl_math.h"

#include <GL/glu.h>

#include <cmath>

namespace panorel {

namespace {

// Row k of a column-major matrix dotted with (x, y, z, w).
double Row(const double m[16], int k, const double v[4])
{
    return m[k] * v[0] + m[4 + k] * v[1] + m[8 + k] * v[2] + m[12 + k] * v[3];
}

} // namespace

// Computes projection * modelview, so one product takes a model point to clip coordinates. out
// must not be one of the inputs, which are still read while it is written.
void ProjectModelview(const GlMatrices& m, double out[16])
{
    const double* p = m.projection;
    const double* mv = m.modelview;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += p[4 * k + row] * mv[4 * col + k];
            out[4 * col + row] = s;
        }
    }
}

void TransformVec4(const double m[16], const double in[4], double out[4])
{
    // Collected here first, so in and out may be the same array.
    double r[4];
    for (int k = 0; k < 4; ++k)
        r[k] = Row(m, k, in);
    for (int k = 0; k < 4; ++k)
        out[k] = r[k];
}

// The input is copied before out is written, so both may be the same array. When it returns false,
// out is untouched.
bool InvertMatrix(const double in[16], double out[16])
{
    // Gauss-Jordan with partial pivoting on [A | I], A read as rows.
    double a[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = in[4 * c + r];
            a[r][4 + c] = r == c ? 1.0 : 0.0;
        }
    }
    for (int c = 0; c < 4; ++c) {
        // Taking the largest entry left in the column avoids dividing by a zero or tiny one and
        // keeps rounding errors small.
        int piv = c;
        for (int r = c + 1; r < 4; ++r) {
            if (std::fabs(a[r][c]) > std::fabs(a[piv][c]))
                piv = r;
        }
        if (std::fabs(a[piv][c]) < 1e-300)
            return false;
        if (piv != c) {
            for (int k = 0; k < 8; ++k)
                std::swap(a[c][k], a[piv][k]);
        }
        // Copied because the loop turns a[c][c] itself into 1 and would divide the rest of the row
        // by that.
        double d = a[c][c];
        for (int k = 0; k < 8; ++k)
            a[c][k] /= d;
        for (int r = 0; r < 4; ++r) {
            if (r == c || a[r][c] == 0)
                continue;
            double f = a[r][c];
            for (int k = 0; k < 8; ++k)
                a[r][k] -= f * a[c][k];
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            out[4 * c + r] = a[r][4 + c];
    }
    return true;
}

namespace {

// Clip coordinates of a model point; false when w is 0 (no depth at all).
bool ClipOf(const GlMatrices& m, const gomb::Pnt3& p, double clip[4])
{
    double v[4] = {p.x, p.y, p.z, 1.0};
    double eye[4];
    TransformVec4(m.modelview, v, eye);
    TransformVec4(m.projection, eye, clip);
    return clip[3] != 0;
}

} // namespace

// On false, x and y keep their old values, while depth is set either way: -1 when w is 0,
// otherwise the value out of range.
bool ModelToWindow(const GlMatrices& m, int height, const gomb::Pnt3& p, int& x, int& y,
    double& depth)
{
    double c[4];
    if (!ClipOf(m, p, c)) {
        depth = -1;
        return false;
    }
    depth = (c[2] / c[3] + 1) * 0.5;
    // Written as a negation so that a NaN depth is refused too.
    if (!(depth >= 0 && depth <= 1))
        return false;
    const int* vp = m.viewport;
    // The half size is a whole number: for a viewport 801 wide it is 400, so a clip ratio of 0.5
    // lands on 1.5 * 400 = 600.
    x = int((c[0] / c[3] + 1) * (vp[2] / 2)) + vp[0];
    y = height - int((c[1] / c[3] + 1) * (vp[3] / 2)) - vp[1];
    return true;
}

bool ModelToWindow(const GlMatrices& m, int width, int height, const gomb::Pnt3& p,
    gomb::Pnt3& out)
{
    double c[4];
    if (!ClipOf(m, p, c)) {
        out.z = -1;
        return false;
    }
    out.z = (c[2] / c[3] + 1) * 0.5;
    if (!(out.z >= 0 && out.z <= 1))
        return false;
    const int* vp = m.viewport;
    // Unlike the overload above, this one keeps fractions and scales by the size passed in: width
    // 801 and ratio 0.5 give 600.75.
    out.x = (c[0] / c[3] + 1) * width * 0.5 + vp[0];
    out.y = height - height * (c[1] / c[3] + 1) * 0.5 - vp[1];
    return true;
}

// Takes ref to clip coordinates, swaps in the x and y of the window point, keeps z and w, and
// transforms back. ref itself is returned when the matrix has no inverse or the size is not
// positive.
gomb::Pnt3 WindowToModelAtDepthOf(const GlMatrices& m, int width, int height, double x, double y,
    const gomb::Pnt3& ref)
{
    double pm[16], inv[16];
    ProjectModelview(m, pm);
    if (!InvertMatrix(pm, inv) || width <= 0 || height <= 0)
        return ref;
    double v[4] = {ref.x, ref.y, ref.z, 1.0};
    double c[4];
    TransformVec4(pm, v, c);
    double hw = width * 0.5, hh = height * 0.5;
    // Multiplying by w undoes the perspective division. With width 800, x = 600 gives (600 - 400)
    // / 400 = 0.5 times w.
    c[0] = c[3] * (x - hw) / hw;
    c[1] = c[3] * (hh - y) / hh;
    double r[4];
    TransformVec4(inv, c, r);
    // No division by r[3]: with a usual projection it depends only on the clip z and w kept from
    // ref, so it stays 1.
    return gomb::Pnt3(r[0], r[1], r[2]);
}

gomb::Pnt3 WindowToModelWithDepth(const GlMatrices& m, int x, int y, double depth)
{
    // These zeros are the result when gluUnProject fails.
    double ox = 0, oy = 0, oz = 0;
    gluUnProject(x, DepthRowOf(y, m.viewport[3]), depth, m.modelview, m.projection, m.viewport,
        &ox, &oy, &oz);
    return gomb::Pnt3(ox, oy, oz);
}

// Looks for (x, y, z) seen at a while (-x, y, z) is seen at b. Each view gives two linear
// equations, and the four are solved for three unknowns by least squares, so points that don't
// match exactly still give a best fit.
gomb::Pnt3 SolveMirrorPair(const GlMatrices& m, int width, int height, const gomb::Pnt3& a,
    const gomb::Pnt3& b)
{
    int hw = width / 2, hh = height / 2;
    if (hw < 1)
        hw = 1;
    if (hh < 1)
        hh = 1;
    double ax = (a.x - hw) / hw, ay = (hh - a.y) / hh;
    double bx = (b.x - hw) / hw, by = (hh - b.y) / hh;

    double M[16];
    ProjectModelview(m, M);
    auto row = [&](int k, bool mirrored, double out[4]) {
        // Negating the x column has the same effect as negating the point's x, so both views share
        // the same unknowns.
        out[0] = mirrored ? -M[k] : M[k];
        out[1] = M[4 + k];
        out[2] = M[8 + k];
        out[3] = M[12 + k];
    };
    double m0[4], m1[4], m3[4], n0[4], n1[4], n3[4];
    row(0, false, m0);
    row(1, false, m1);
    row(3, false, m3);
    row(0, true, n0);
    row(1, true, n1);
    row(3, true, n3);

    // A X = rhs, four equations in three unknowns.
    double A[4][3], rhs[4];
    const double* rows[4][2] = {{m0, m3}, {m1, m3}, {n0, n3}, {n1, n3}};
    const double f[4] = {ax, ay, bx, by};
    for (int e = 0; e < 4; ++e) {
        for (int k = 0; k < 4; ++k) {
            // From row . X = f * row3 . X, with the constant term (k = 3) moved to the right-hand
            // side.
            double v = rows[e][0][k] - f[e] * rows[e][1][k];
            if (k < 3)
                A[e][k] = v;
            else
                rhs[e] = -v;
        }
    }

    // Modified Gram-Schmidt on the columns of A: A = Q R.
    double Q[3][4], R[3][3] = {};
    bool usable[3] = {false, false, false};
    double scale = 0;
    for (int e = 0; e < 4; ++e)
        for (int k = 0; k < 3; ++k)
            scale = std::fmax(scale, std::fabs(A[e][k]));
    for (int j = 0; j < 3; ++j) {
        for (int e = 0; e < 4; ++e)
            Q[j][e] = A[e][j];
    }
    for (int j = 0; j < 3; ++j) {
        double n = 0;
        for (int e = 0; e < 4; ++e)
            n += Q[j][e] * Q[j][e];
        n = std::sqrt(n);
        R[j][j] = n;
        // The column is zero or nearly depends on earlier ones, measured against the largest
        // coefficient. It is left out, and its unknown stays 0.
        if (n <= 1e-12 * scale || n == 0)
            continue;
        usable[j] = true;
        for (int e = 0; e < 4; ++e)
            Q[j][e] /= n;
        // Later columns are reduced at once, not against their original values, which loses less
        // to rounding.
        for (int k = j + 1; k < 3; ++k) {
            double d = 0;
            for (int e = 0; e < 4; ++e)
                d += Q[j][e] * Q[k][e];
            R[j][k] = d;
            for (int e = 0; e < 4; ++e)
                Q[k][e] -= d * Q[j][e];
        }
    }
    double qb[3];
    for (int j = 0; j < 3; ++j) {
        qb[j] = 0;
        if (!usable[j])
            continue;
        for (int e = 0; e < 4; ++e)
            qb[j] += Q[j][e] * rhs[e];
    }
    double X[3] = {0, 0, 0};
    // R is upper triangular, so z is solved first, then y and x from the values already found.
    for (int j = 2; j >= 0; --j) {
        if (!usable[j])
            continue;
        double s = qb[j];
        for (int k = j + 1; k < 3; ++k)
            s -= R[j][k] * X[k];
        X[j] = s / R[j][j];
    }
    return gomb::Pnt3(X[0], X[1], X[2]);
}

} // namespace panorel
