#pragma once
// Points and vectors of doubles (Pnt2, Pnt3, Pnt4) and small index tuples
// (IntVec2, IntVec3, IntVec4). Plain values, copied member by member.
//
// Components are also reachable by index through operator[] and e(); as with a
// plain array there is no bounds check (an index outside the range means the
// last component).
#include <cmath>

namespace gomb {

class Pnt2 {
public:
    double x, y;

    Pnt2() : x(0), y(0) {}
    Pnt2(double px, double py) : x(px), y(py) {}

    void Set(double px, double py) { x = px; y = py; }
    void Zero() { x = y = 0; }

    double& operator[](int i) { return i == 0 ? x : y; }
    const double& operator[](int i) const { return i == 0 ? x : y; }
    double& e(int i) { return (*this)[i]; }
    const double& e(int i) const { return (*this)[i]; }

    Pnt2& operator+=(const Pnt2& p) { x += p.x; y += p.y; return *this; }
    Pnt2& operator-=(const Pnt2& p) { x -= p.x; y -= p.y; return *this; }
    Pnt2& operator*=(const double& s) { x *= s; y *= s; return *this; }
    Pnt2& operator/=(const double& s) { x /= s; y /= s; return *this; }

    double SquareMagnitude() const { return x * x + y * y; }
    double Magnitude() const { return std::sqrt(SquareMagnitude()); }
    // A zero vector stays zero instead of turning into NaNs.
    Pnt2 Normalize() const
    {
        double m = Magnitude();
        return m == 0 ? Pnt2() : Pnt2(x / m, y / m);
    }

    double Min() const { return x < y ? x : y; }
    double Max() const { return x > y ? x : y; }
    Pnt2 Abs() const { return Pnt2(std::fabs(x), std::fabs(y)); }
};

class Pnt3 {
public:
    double x, y, z;

    Pnt3() : x(0), y(0), z(0) {}
    Pnt3(double px, double py, double pz) : x(px), y(py), z(pz) {}

    void Set(double px, double py, double pz) { x = px; y = py; z = pz; }
    void Zero() { x = y = z = 0; }

    double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    const double& operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& e(int i) { return (*this)[i]; }
    const double& e(int i) const { return (*this)[i]; }

    Pnt3& operator+=(const Pnt3& p) { x += p.x; y += p.y; z += p.z; return *this; }
    Pnt3& operator-=(const Pnt3& p) { x -= p.x; y -= p.y; z -= p.z; return *this; }
    Pnt3& operator*=(const double& s) { x *= s; y *= s; z *= s; return *this; }
    Pnt3& operator/=(const double& s) { x /= s; y /= s; z /= s; return *this; }
    Pnt3& operator+=(const double& s) { x += s; y += s; z += s; return *this; }

    double SquareMagnitude() const { return x * x + y * y + z * z; }
    double Magnitude() const { return std::sqrt(SquareMagnitude()); }
    double GetLength() const { return Magnitude(); }

    // Copy of unit length; the zero vector gives the zero vector.
    Pnt3 Normalize() const
    {
        double m = Magnitude();
        return m == 0 ? Pnt3() : Pnt3(x / m, y / m, z / m);
    }
    // In place; a vector too short to have a direction becomes (1, 0, 0).
    void unit()
    {
        double m = Magnitude();
        if (m < 1e-11) {
            Set(1, 0, 0);
            return;
        }
        x /= m; y /= m; z /= m;
    }

    double Min() const { double m = x < y ? x : y; return m < z ? m : z; }
    double Max() const { double m = x > y ? x : y; return m > z ? m : z; }
    Pnt3 Abs() const { return Pnt3(std::fabs(x), std::fabs(y), std::fabs(z)); }

    Pnt3 Cross(const Pnt3& v) const
    {
        return Pnt3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
    }
    Pnt3 multiple(Pnt3 v) const { return Cross(v); }
    double dotmultiple(Pnt3 v) const { return x * v.x + y * v.y + z * v.z; }

    Pnt3 Trans(double dx, double dy, double dz) const { return Pnt3(x + dx, y + dy, z + dz); }

    // Right-handed turns by a radians about the coordinate axes.
    Pnt3 RotateX(double a) const
    {
        double c = std::cos(a), s = std::sin(a);
        return Pnt3(x, c * y - s * z, c * z + s * y);
    }
    Pnt3 RotateY(double a) const
    {
        double c = std::cos(a), s = std::sin(a);
        return Pnt3(s * z + c * x, y, c * z - s * x);
    }
    Pnt3 RotateZ(double a) const
    {
        double c = std::cos(a), s = std::sin(a);
        return Pnt3(c * x - s * y, s * x + c * y, z);
    }

    // The angles about X (first) and Y (then) that lay this vector on +Z.
    void ComputeGlbAng(double* ax, double* ay) const;
    // Copy turned by angle about the direction axis through the origin.
    Pnt3 RotAxis(Pnt3 axis, double angle) const;

    // Index of the component of largest magnitude; ties go to the lower index.
    int ClosestAxis() const
    {
        double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
        if (ax < ay)
            return ay >= az ? 1 : 2;
        return ax >= az ? 0 : 2;
    }

    // True when the distance to p is strictly below eps.
    bool Equals(const Pnt3& p, double eps) const
    {
        double dx = x - p.x, dy = y - p.y, dz = z - p.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz) < eps;
    }

    // Maps a direction into the unit cube; the zero vector maps to its centre.
    void Scale_to_01()
    {
        double m = Magnitude();
        if (m == 0) {
            Set(0.5, 0.5, 0.5);
            return;
        }
        x = x / m * 0.5 + 0.5;
        y = y / m * 0.5 + 0.5;
        z = z / m * 0.5 + 0.5;
    }
};

inline Pnt3 operator+(const Pnt3& a, const Pnt3& b) { return Pnt3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Pnt3 operator-(const Pnt3& a, const Pnt3& b) { return Pnt3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Pnt3 operator*(const Pnt3& a, double s) { return Pnt3(a.x * s, a.y * s, a.z * s); }
inline Pnt3 operator*(double s, const Pnt3& a) { return Pnt3(a.x * s, a.y * s, a.z * s); }

class Pnt4 {
public:
    double x, y, z, w;

    Pnt4() : x(0), y(0), z(0), w(0) {}
    Pnt4(double px, double py, double pz, double pw) : x(px), y(py), z(pz), w(pw) {}

    void Set(double px, double py, double pz, double pw) { x = px; y = py; z = pz; w = pw; }
    void Zero() { x = y = z = w = 0; }

    double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    const double& operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    double& e(int i) { return (*this)[i]; }
    const double& e(int i) const { return (*this)[i]; }

    Pnt4& operator+=(const Pnt4& p) { x += p.x; y += p.y; z += p.z; w += p.w; return *this; }
    Pnt4& operator-=(const Pnt4& p) { x -= p.x; y -= p.y; z -= p.z; w -= p.w; return *this; }
    Pnt4& operator*=(const double& s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    Pnt4& operator/=(const double& s) { x /= s; y /= s; z /= s; w /= s; return *this; }

    double SquareMagnitude() const { return x * x + y * y + z * z + w * w; }
    double Magnitude() const { return std::sqrt(SquareMagnitude()); }
    // A zero vector stays zero instead of turning into NaNs.
    Pnt4 Normalize() const
    {
        double m = Magnitude();
        return m == 0 ? Pnt4() : Pnt4(x / m, y / m, z / m, w / m);
    }

    double Min() const
    {
        double a = x < y ? x : y, b = z < w ? z : w;
        return a < b ? a : b;
    }
    double Max() const
    {
        double a = x > y ? x : y, b = z > w ? z : w;
        return a > b ? a : b;
    }
    Pnt4 Abs() const { return Pnt4(std::fabs(x), std::fabs(y), std::fabs(z), std::fabs(w)); }
};

// Index tuples; -1 means "no index".
class IntVec2 {
public:
    int x, y;

    IntVec2() : x(-1), y(-1) {}
    IntVec2(int a, int b) : x(a), y(b) {}

    int& operator[](int i) { return i == 0 ? x : y; }
    const int& operator[](int i) const { return i == 0 ? x : y; }
};

class IntVec3 {
public:
    int x, y, z;

    IntVec3() : x(-1), y(-1), z(-1) {}
    IntVec3(int a, int b, int c) : x(a), y(b), z(c) {}

    int& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    const int& operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

class IntVec4 {
public:
    int x, y, z, w;

    IntVec4() : x(-1), y(-1), z(-1), w(-1) {}
    IntVec4(int a, int b, int c, int d) : x(a), y(b), z(c), w(d) {}

    int& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    const int& operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
};

} // namespace gomb
