#pragma once
// What the local-shape tool's keys do to the region, without a window: Up, Down
// and Home size it, Left and Right push it in and pull it out along the handle.
//
// A key step moves the handle's point half a millimetre along the handle
// (Shift: three steps): fine work. The pull runs along the handle, so a view
// that looks along it (a front view of a part's face) shows little of it;
// turning the view shows the bump.
#include "app/tools/local_shape/local_shape_deform.h"

namespace localshape {

// The length of one key step along the handle, in model units.
constexpr double kKeyStepLength = 0.5;
// The steps of a pull with Shift held.
constexpr int kShiftPullSteps = 3;

// The radius factor after the key (Up: a step larger; Down: a step smaller, and
// kSmallestRadiusFactor when it would fall below 0; Home: the default); any
// other key leaves it.
float FactorAfterKey(int key, float factor);

// The signed steps of a pull key: Left pushes in (-1), Right pulls out (+1),
// three with Shift; 0 for any other key.
int PullSteps(int key, bool shift);

// The displacement of `steps` key steps along the handle's direction.
gomb::Pnt3 KeyStepDisplacement(const LocalShapeHandle& handle, int steps);

} // namespace localshape
