/*
 * Lifts a window position onto the trackball; the centre takes the sphere branch, so d is never a
 * zero divisor.
 */
#include "kernel/shape/trackball_point.h"

#include <cmath>

void GetMapPtOnSphere(float x, float y, gomb::Pnt3& result)
{
    const float d = std::sqrt(x * x + y * y);
    float z;
    if (d < 0.7000357201181778f)
        z = std::sqrt(0.9801000188827516f - d * d);
    else
        z = 0.49004996903967424f / d;
    result = gomb::Pnt3(x, y, z);
}
