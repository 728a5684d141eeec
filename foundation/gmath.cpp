#include "foundation/gmath.h"

#include <cmath>
#include <cstdlib>

namespace gomb {
namespace Math {

double Deg2Rad(double deg) { return deg * 0.017453292519943295; }
double Rad2Deg(double rad) { return rad * 57.29577951308232; }

// Scaled by RAND_MAX, so that the result stays in [0, 1] whatever the range
// of the platform's generator.
double Random() { return double(std::rand()) / double(RAND_MAX); }

float Cos(float x) { return std::cos(x); }
float Sin(float x) { return std::sin(x); }
float Tan(float x) { return std::tan(x); }
float Sqrt(float x) { return std::sqrt(x); }
float Fabs(float x) { return std::fabs(x); }
float Log(float x) { return std::log(x); }
float Log10(float x) { return std::log10(x); }
float Exp(float x) { return std::exp(x); }
float Pow(float base, float power) { return float(std::pow(double(base), double(power))); }

float Atan2(float a, float b) { return std::atan2(b, a); }
float Acos(float x) { return Atan2(x, std::sqrt(1 - x * x)); }
float Asin(float x) { return Atan2(std::sqrt(1 - x * x), x); }
// The angle of the vector (1, x), which is the arc tangent of x.
float Atan(float x) { return Atan2(1, x); }

} // namespace Math
} // namespace gomb
