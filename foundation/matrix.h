#pragma once
// Square matrices of doubles.
//
// MatX4 is kept in the element order that OpenGL loads: element [4r + c] is
// row r, column c of a matrix that multiplies a row vector (x, y, z, 1) from
// the right, so the translation is elements 12, 13, 14. A product A * B
// therefore transforms by A first and then by B.
//
// Default construction leaves the elements unset: assign (SetIdentity, Set...,
// a copy) before reading.
#include "foundation/points.h"

namespace gomb {

class MatX2 {
public:
    double m[4];

    MatX2() {}
    explicit MatX2(const double a[4]);
    explicit MatX2(const double a[2][2]);

    double& operator[](int i) { return m[i]; }
    const double& operator[](int i) const { return m[i]; }

    void SetIdentity();
    // Rows from two points: p[0].x, p[0].y, p[1].x, p[1].y.
    void SetVec(const Pnt2* p);
    void SetVec(const Pnt2& a, const Pnt2& b);
    // Refuses (false, matrix unchanged) a determinant that is not above 1e-6,
    // negative ones included.
    bool Invert();

    static const MatX2 IdentityMatrix;

private:
    struct IdentityTag {};
    constexpr explicit MatX2(IdentityTag) : m{1, 0, 0, 1} {}
};

class MatX3 {
public:
    double m[9]; // row-major: [3r + c] is row r, column c

    MatX3() {}
    explicit MatX3(const double a[9]);
    explicit MatX3(const double a[3][3]);
    explicit MatX3(const Pnt3 rows[3]);

    double& operator[](int i) { return m[i]; }
    const double& operator[](int i) const { return m[i]; }

    void SetIdentity();
    double Determinant() const;
    void SetVec(const Pnt3* rows);
    void SetVec(const Pnt3& a, const Pnt3& b, const Pnt3& c);
    void SetRowV(const Pnt3& p, int r);
    void SetColV(const Pnt3& p, int c);
    // Adjugate over determinant. A singular matrix (determinant 0) is refused:
    // false, matrix unchanged.
    bool Invert();

    static const MatX3 IdentityMatrix;

private:
    struct IdentityTag {};
    constexpr explicit MatX3(IdentityTag) : m{1, 0, 0, 0, 1, 0, 0, 0, 1} {}
};

class MatX4 {
public:
    double m[16];

    MatX4() {}
    explicit MatX4(const double a[16]);
    explicit MatX4(const double a[4][4]);

    double& operator[](int i) { return m[i]; }
    const double& operator[](int i) const { return m[i]; }

    void SetIdentity();
    void SetTranslate(const Pnt3& t);
    void SetScale(const Pnt3& s);
    void SetRotateX(double a);
    void SetRotateY(double a);
    void SetRotateZ(double a);
    // Axis-angle matrix; the axis is used as given (not normalised). For the
    // row-vector order this turns by -a about k: SetRotate((0, 0, 1), a)
    // equals SetRotateZ(-a).
    void SetRotate(const Pnt3& k, double a);
    // Rows u, v, u x v; no translation.
    void SetOrientation(const Pnt3& u, const Pnt3& v);
    void Transpose();

    // General inverse by Gauss-Jordan elimination, the pivot being the first
    // row whose entry exceeds 1e-7 in magnitude. A singular matrix gives false
    // and is left unchanged.
    bool Invert();
    // Inverse of an affine matrix (last column 0, 0, 0, 1 within 0.001).
    // A projective or singular matrix gives false and is left unchanged.
    bool InvertFast();

    static const MatX4 IdentityMatrix;

private:
    struct IdentityTag {};
    constexpr explicit MatX4(IdentityTag)
        : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}
    {
    }
};

// A * B: transforming by the product is transforming by A, then by B.
inline MatX4 operator*(const MatX4& a, const MatX4& b)
{
    MatX4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[4 * i + j] = a.m[4 * i] * b.m[j] + a.m[4 * i + 1] * b.m[4 + j]
                + a.m[4 * i + 2] * b.m[8 + j] + a.m[4 * i + 3] * b.m[12 + j];
        }
    }
    return r;
}

// The point p as the row vector (x, y, z, 1) times M; no division by w.
inline Pnt3 operator*(const Pnt3& p, const MatX4& m)
{
    const double* e = m.m;
    return Pnt3(p.x * e[0] + p.y * e[4] + p.z * e[8] + e[12],
        p.x * e[1] + p.y * e[5] + p.z * e[9] + e[13],
        p.x * e[2] + p.y * e[6] + p.z * e[10] + e[14]);
}

// The homogeneous vector v transformed the same way as a point, its w
// weighting the translation: a direction (w = 0) is turned without being
// moved. Written M * v as OpenGL reads the matrix (column-major).
inline Pnt4 operator*(const MatX4& m, const Pnt4& v)
{
    const double* e = m.m;
    return Pnt4(v.x * e[0] + v.y * e[4] + v.z * e[8] + v.w * e[12],
        v.x * e[1] + v.y * e[5] + v.z * e[9] + v.w * e[13],
        v.x * e[2] + v.y * e[6] + v.z * e[10] + v.w * e[14],
        v.x * e[3] + v.y * e[7] + v.z * e[11] + v.w * e[15]);
}

} // namespace gomb
