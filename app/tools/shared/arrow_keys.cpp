// The model step of an arrow key.
#include "app/tools/shared/arrow_keys.h"

#include "app/tools/shared/f3d_default_action.h"
#include "app/views/tool_view.h"
#include "platform/key_state.h"

using gomb::Pnt3;

namespace keys = platform::keystate;

Pnt3 ArrowKeyStep(ToolView& view, const CPoint& from, unsigned key)
{
    // Window y grows downward, so Up subtracts. Any other key leaves both points equal and the
    // step zero.
    CPoint to = from;
    if (key == keys::kLeft)
        to.x -= 3;
    else if (key == keys::kRight)
        to.x += 3;
    else if (key == keys::kUp)
        to.y -= 3;
    else if (key == keys::kDown)
        to.y += 3;
    Pnt3 a, b;
    {
        // One scope covers both conversions, so they share the same matrices; it closes before the
        // return.
        ModelSpaceScope scope(view);
        a = view.Gl().Cvt2Dto3D(from.x, from.y, Pnt3(0, 0, 0));
        b = view.Gl().Cvt2Dto3D(to.x, to.y, Pnt3(0, 0, 0));
    }
    return b - a;
}
