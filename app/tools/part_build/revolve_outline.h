#pragma once
// Whether an outline drawn for a body of revolution can be turned: one that
// crosses itself, such as a figure of eight, has no single profile, and
// turning its right half gives a body that pinches to a point on the axis or
// passes through itself.
#include "foundation/cvector.h"
#include "foundation/win_point.h"

namespace revolveoutline {

// True when the outline, in window points and closed from its last point back
// to its first, crosses or touches itself once resampled every 3 pixels (the
// spacing at which sketched outlines are tested). An outline too short to
// resample does not cross itself.
bool CrossesItself(const gomb::cvector<CPoint>& outline);

} // namespace revolveoutline
