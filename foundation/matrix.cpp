/*
 * Builds, transposes and inverts square matrices of doubles held as flat arrays, one row after
 * another. SetIdentity copies the identity constants, and the MatX4 setters for moves, scales and
 * rotations start from that copy and then overwrite a few elements. A second such call therefore
 * replaces the first; transforms are combined with operator* instead. The inverses test the matrix
 * and work out their terms in locals before they write to it, so a false return leaves the matrix
 * as it was.
 */
#include "foundation/matrix.h"

#include <cmath>
#include <cstring>

namespace gomb {

// Constant-initialised: the identities are in place before any code runs.
const MatX2 MatX2::IdentityMatrix(MatX2::IdentityTag{});
const MatX3 MatX3::IdentityMatrix(MatX3::IdentityTag{});
const MatX4 MatX4::IdentityMatrix(MatX4::IdentityTag{});

// ---- MatX2 ----

MatX2::MatX2(const double a[4]) { std::memcpy(m, a, sizeof m); }
MatX2::MatX2(const double a[2][2]) { std::memcpy(m, a, sizeof m); }

void MatX2::SetIdentity() { *this = IdentityMatrix; }

void MatX2::SetVec(const Pnt2* p) { SetVec(p[0], p[1]); }

void MatX2::SetVec(const Pnt2& a, const Pnt2& b)
{
    m[0] = a.x;
    m[1] = a.y;
    m[2] = b.x;
    m[3] = b.y;
}

bool MatX2::Invert()
{
    double d = m[0] * m[3] - m[1] * m[2];
    // The negated comparison also refuses a NaN determinant, which a test for d <= 1e-6 would let
    // through. Rows (2, 1) and (1, 1) give d = 2 - 1 = 1 and the inverse rows (1, -1) and (-1, 2).
    if (!(d > 1e-6))
        return false;
    double r[4] = {m[3] / d, -m[1] / d, -m[2] / d, m[0] / d};
    std::memcpy(m, r, sizeof m);
    return true;
}

// ---- MatX3 ----

MatX3::MatX3(const double a[9]) { std::memcpy(m, a, sizeof m); }
MatX3::MatX3(const double a[3][3]) { std::memcpy(m, a, sizeof m); }
MatX3::MatX3(const Pnt3 rows[3]) { SetVec(rows); }

void MatX3::SetIdentity() { *this = IdentityMatrix; }

double MatX3::Determinant() const
{
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6])
        + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

void MatX3::SetVec(const Pnt3* rows) { SetVec(rows[0], rows[1], rows[2]); }

void MatX3::SetVec(const Pnt3& a, const Pnt3& b, const Pnt3& c)
{
    SetRowV(a, 0);
    SetRowV(b, 1);
    SetRowV(c, 2);
}

void MatX3::SetRowV(const Pnt3& p, int r)
{
    m[3 * r] = p.x;
    m[3 * r + 1] = p.y;
    m[3 * r + 2] = p.z;
}

void MatX3::SetColV(const Pnt3& p, int c)
{
    m[c] = p.x;
    m[c + 3] = p.y;
    m[c + 6] = p.z;
}

bool MatX3::Invert()
{
    double d = Determinant();
    if (d == 0)
        return false;
    // The cofactors are stored transposed, so r[1] uses m[1], m[2], m[7] and m[8]. They need a
    // separate array because they read elements of m that the inverse replaces.
    double r[9] = {
        (m[4] * m[8] - m[5] * m[7]) / d,
        (m[2] * m[7] - m[1] * m[8]) / d,
        (m[1] * m[5] - m[2] * m[4]) / d,
        (m[5] * m[6] - m[3] * m[8]) / d,
        (m[0] * m[8] - m[2] * m[6]) / d,
        (m[2] * m[3] - m[0] * m[5]) / d,
        (m[3] * m[7] - m[4] * m[6]) / d,
        (m[1] * m[6] - m[0] * m[7]) / d,
        (m[0] * m[4] - m[1] * m[3]) / d,
    };
    std::memcpy(m, r, sizeof m);
    return true;
}

// ---- MatX4 ----

MatX4::MatX4(const double a[16]) { std::memcpy(m, a, sizeof m); }
MatX4::MatX4(const double a[4][4]) { std::memcpy(m, a, sizeof m); }

void MatX4::SetIdentity() { *this = IdentityMatrix; }

void MatX4::SetTranslate(const Pnt3& t)
{
    SetIdentity();
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
}

void MatX4::SetScale(const Pnt3& s)
{
    SetIdentity();
    m[0] = s.x;
    m[5] = s.y;
    m[10] = s.z;
}

// A row vector picks out matrix rows, so the y axis becomes (0, c, s): a positive quarter turn
// takes y to z.
void MatX4::SetRotateX(double a)
{
    double c = std::cos(a), s = std::sin(a);
    SetIdentity();
    m[5] = c;
    m[6] = s;
    m[9] = -s;
    m[10] = c;
}

void MatX4::SetRotateY(double a)
{
    double c = std::cos(a), s = std::sin(a);
    SetIdentity();
    m[0] = c;
    m[2] = -s;
    m[8] = s;
    m[10] = c;
}

void MatX4::SetRotateZ(double a)
{
    double c = std::cos(a), s = std::sin(a);
    SetIdentity();
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
}

void MatX4::SetRotate(const Pnt3& k, double a)
{
    const double c = std::cos(a), s = std::sin(a), t = 1 - c;
    const double x = k.x, y = k.y, z = k.z;
    SetIdentity();
    // The diagonal form equals t * x * x + c. With k = (0, 0, 1) and a quarter turn, c = 0 and s =
    // 1 give m[1] = -1 and m[4] = 1, so x goes to -y.
    m[0] = x * x + c * (1 - x * x);
    m[1] = t * x * y - z * s;
    m[2] = t * x * z + y * s;
    m[4] = t * x * y + z * s;
    m[5] = y * y + c * (1 - y * y);
    m[6] = t * y * z - x * s;
    m[8] = t * x * z - y * s;
    m[9] = t * y * z + x * s;
    m[10] = z * z + c * (1 - z * z);
}

// Writes all 16 elements, so no SetIdentity is needed first. The result is a pure rotation only if
// u and v are perpendicular unit vectors, since nothing is normalised here.
void MatX4::SetOrientation(const Pnt3& u, const Pnt3& v)
{
    const Pnt3 w = u.Cross(v);
    m[0] = u.x;
    m[1] = u.y;
    m[2] = u.z;
    m[3] = 0;
    m[4] = v.x;
    m[5] = v.y;
    m[6] = v.z;
    m[7] = 0;
    m[8] = w.x;
    m[9] = w.y;
    m[10] = w.z;
    m[11] = m[12] = m[13] = m[14] = 0;
    m[15] = 1;
}

void MatX4::Transpose()
{
    for (int r = 0; r < 4; ++r) {
        // Starting right of the diagonal swaps each pair once; starting at 0 would swap each pair
        // twice and change nothing.
        for (int c = r + 1; c < 4; ++c) {
            double t = m[4 * r + c];
            m[4 * r + c] = m[4 * c + r];
            m[4 * c + r] = t;
        }
    }
}

bool MatX4::Invert()
{
    double a[16];
    double r[16];
    std::memcpy(a, m, sizeof a);
    std::memcpy(r, IdentityMatrix.m, sizeof r);

    // The row operations that turn a into the identity turn r, which starts as the identity, into
    // the inverse. Rows above e already hold finished pivots, so the search below starts at e.
    for (int e = 0; e < 4; ++e) {
        // The first usable pivot, not the largest.
        int i = e;
        while (i < 4 && !(std::fabs(a[4 * i + e]) > 1e-7))
            ++i;
        if (i == 4)
            return false; // singular: this matrix is left as it was

        const double p = a[4 * i + e];
        for (int c = 0; c < 4; ++c) {
            a[4 * i + c] /= p;
            r[4 * i + c] /= p;
        }
        if (i != e) {
            for (int c = 0; c < 4; ++c) {
                double t = a[4 * i + c];
                a[4 * i + c] = a[4 * e + c];
                a[4 * e + c] = t;
                t = r[4 * i + c];
                r[4 * i + c] = r[4 * e + c];
                r[4 * e + c] = t;
            }
        }
        for (int row = 0; row < 4; ++row) {
            if (row == e)
                continue;
            // A copy, because the loop sets this element to 0 when c reaches e and the later
            // columns still need the factor.
            const double f = a[4 * row + e];
            for (int c = 0; c < 4; ++c) {
                a[4 * row + c] -= f * a[4 * e + c];
                r[4 * row + c] -= f * r[4 * e + c];
            }
        }
    }
    std::memcpy(m, r, sizeof m);
    return true;
}

bool MatX4::InvertFast()
{
    const double tol = double(0.001f);
    if (std::fabs(m[15] - 1) > tol || std::fabs(m[3]) > tol || std::fabs(m[7]) > tol
        || std::fabs(m[11]) > tol)
        return false;

    // Cofactors of the upper-left 3 x 3 block.
    const double c0 = m[5] * m[10] - m[6] * m[9];
    const double c1 = m[2] * m[9] - m[1] * m[10];
    const double c2 = m[1] * m[6] - m[2] * m[5];
    const double c4 = m[6] * m[8] - m[4] * m[10];
    const double c5 = m[0] * m[10] - m[2] * m[8];
    const double c6 = m[2] * m[4] - m[0] * m[6];
    const double c8 = m[4] * m[9] - m[5] * m[8];
    const double c9 = m[1] * m[8] - m[0] * m[9];
    const double c10 = m[0] * m[5] - m[1] * m[4];
    const double det = m[0] * c0 + m[1] * c4 + m[2] * c8;
    if (det == 0)
        return false; // no inverse: left as it was

    // Saved because m[12] is overwritten before m[13] and m[14] are worked out. The new
    // translation is the old one taken through the inverted block and negated: scale 2 with
    // translation (6, 0, 0) gives m[0] = 4 / 8 = 0.5 and m[12] = -(6 * 0.5) = -3.
    const double tx = m[12], ty = m[13], tz = m[14];
    m[0] = c0 / det;
    m[1] = c1 / det;
    m[2] = c2 / det;
    m[4] = c4 / det;
    m[5] = c5 / det;
    m[6] = c6 / det;
    m[8] = c8 / det;
    m[9] = c9 / det;
    m[10] = c10 / det;
    m[12] = -(tx * m[0] + ty * m[4] + tz * m[8]);
    m[13] = -(tx * m[1] + ty * m[5] + tz * m[9]);
    m[14] = -(tx * m[2] + ty * m[6] + tz * m[10]);
    m[3] = m[7] = m[11] = 0;
    m[15] = 1;
    return true;
}

} // namespace gomb
