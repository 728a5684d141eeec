#pragma once
// What the local-shape tool's keys do to the region, without a window: Up, Down
// and Home size it, Left and Right push it in and pull it out along the handle.
//
// A pull step is a sixth of the region's radius (Shift: three steps). A fixed
// half millimetre was well under a pixel on parts drawn at the usual size, and
// in a view that looks along the handle (a front view of a part's face) a pull
// shows only through the shading of the bump's flanks: a step of R / 6 tilts
// them by about 15 degrees, which shows, while the region keeps its form at
// any size of the part, its mesh or the region.
#include "app/tools/local_shape/local_shape_deform.h"

namespace localshape {

// The region's radius over one pull step.
constexpr float kPullStepsPerRadius = 6.0f;
// The steps of a pull with Shift held.
constexpr int kShiftPullSteps = 3;

// The radius factor after the key (Up: a step larger; Down: a step smaller, and
// kSmallestRadiusFactor when it would fall below 0; Home: the default); any
// other key leaves it.
float FactorAfterKey(int key, float factor);

// The signed steps of a pull key: Left pushes in (-1), Right pulls out (+1),
// three with Shift; 0 for any other key.
int PullSteps(int key, bool shift);

// The displacement of `steps` pull steps along the handle's direction for a
// region of the given radius.
gomb::Pnt3 PullDisplacement(const LocalShapeHandle& handle, float radius, int steps);

} // namespace localshape
