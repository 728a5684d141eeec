#pragma once
// Sampling a foundation spline into a polyline at even parameter steps.
#include "foundation/cvector.h"
#include "foundation/points.h"

namespace gomb {
class CSpline;
}

// out is replaced by the spline sampled on every span (the closing one too in the
// closed mode 4) at the parameters 0, step, 2·step … while below 1.01; the start
// of a span is taken only for the first span, and a sample within 1e-6 of the
// one kept before it is dropped. A step that is not positive gives an empty out.
void SplineToPolyline(gomb::CSpline& spline, float step, gomb::cvector<gomb::Pnt3>& out);
// The same at step 0.1.
void SplineToPolyline(gomb::CSpline& spline, gomb::cvector<gomb::Pnt3>& out);
