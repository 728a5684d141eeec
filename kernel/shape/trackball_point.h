#pragma once
// The virtual trackball that turns mouse movement into rotation.
#include "foundation/points.h"

// The point over the normalised window position (x, y) on a trackball of radius
// 0.99: on the sphere (z = sqrt(0.99² − d²)) while d = sqrt(x² + y²) is below
// 0.99 / √2, on the hyperbolic sheet z = 0.99² / (2d) beyond, which meets the
// sphere there. Single precision throughout; result = (x, y, z).
void GetMapPtOnSphere(float x, float y, gomb::Pnt3& result);
