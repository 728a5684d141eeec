#pragma once
// The foundation library's curve types: the control-point spline, the polylines
// with picking, and the B-spline helpers of the polyline-to-spline conversion.
#include "foundation/polyline.h"
#include "foundation/spline.h"
#include "foundation/spline_fit.h"
