/*
 * Samples the spans in order into one shared output, so the duplicate test also works across span
 * joints.
 */
#include "kernel/geometry/spline_to_polyline.h"

#include "foundation/spline.h"

using gomb::cvector;
using gomb::Pnt3;

void SplineToPolyline(gomb::CSpline& spline, float step, cvector<Pnt3>& out)
{
    out.clear();
    if (!(step > 0.0f))
        return;
    const int n = spline.size();
    const int spans = spline.GetMode() == 4 ? n : n - 1;
    // The step and the bound are single-precision constants summed in double.
    const double dt = double(step);
    const double bound = double(1.01f);
    for (int i = 0; i < spans; ++i) {
        // At step 0.1 the tenth sum is about 1.000000015, so a bound of exactly 1 would lose the
        // span's end, from which the next span continues.
        for (double t = i == 0 ? 0.0 : dt; t < bound; t += dt) {
            const Pnt3 p = spline.GetPoint(i, t, 0.0);
            if (out.empty() || (p - out[int(out.size()) - 1]).Magnitude() > 1e-6)
                out.push_back(p);
        }
    }
}

void SplineToPolyline(gomb::CSpline& spline, cvector<Pnt3>& out) { SplineToPolyline(spline, 0.1f, out); }
