/*
 * Turns key codes into a new radius factor or a signed pull along the handle, keeping no state of
 * its own.
 */
#include "app/tools/local_shape/local_shape_keys.h"

#include "platform/key_state.h"

namespace keys = platform::keystate;

namespace localshape {

float FactorAfterKey(int key, float factor)
{
    switch (key) {
    case keys::kHome: return kDefaultRadiusFactor;
    case keys::kUp: return factor + kRadiusStep;
    case keys::kDown: {
        // From 0.1 the difference is negative, so the factor stays at 0.1.
        const float smaller = factor - kRadiusStep;
        return smaller < 0 ? kSmallestRadiusFactor : smaller;
    }
    default: return factor;
    }
}

int PullSteps(int key, bool shift)
{
    const int steps = shift ? kShiftPullSteps : 1;
    if (key == keys::kLeft)
        return -steps;
    if (key == keys::kRight)
        return steps;
    return 0;
}

gomb::Pnt3 KeyStepDisplacement(const LocalShapeHandle& handle, int steps)
{
    // Shift with Left gives -3 steps, so 1.5 units against the normal.
    return handle.vNormal * (kKeyStepLength * steps);
}

} // namespace localshape
