#pragma once
// Scalar helpers: angle units, a random number, and float forms of the C
// library's functions.

namespace gomb {
namespace Math {

double Deg2Rad(double deg);
double Rad2Deg(double rad);

// A pseudo-random number in [0, 1] from the C library's rand().
double Random();

float Cos(float x);
float Sin(float x);
float Tan(float x);
float Sqrt(float x);
float Fabs(float x);
float Log(float x); // natural logarithm
float Log10(float x);
float Exp(float x);
float Pow(float base, float power);

// The angle of the vector (a, b): the first argument is the X component.
float Atan2(float a, float b);
float Acos(float x);
float Asin(float x);
// The arc tangent of x.
float Atan(float x);

} // namespace Math
} // namespace gomb
