/*
 * A table of flags indexed by key code: the setters overwrite what an event reported, and IsDown
 * reads it back without asking the system.
 */
#include "platform/key_state.h"

namespace platform {
namespace keystate {

namespace {

// 0x13 entries, so that kAlt (0x12) is the last valid index.
bool g_down[0x13] = {};

bool Known(int key)
{
    return key == kLButton || key == kRButton || key == kMButton || key == kShift
        || key == kControl || key == kAlt;
}

} // namespace

void SetModifiers(bool shift, bool control, bool alt)
{
    g_down[kShift] = shift;
    g_down[kControl] = control;
    g_down[kAlt] = alt;
}

void SetButtons(bool left, bool middle, bool right)
{
    g_down[kLButton] = left;
    g_down[kMButton] = middle;
    g_down[kRButton] = right;
}

void SetKey(int key, bool down)
{
    // Checked before indexing: kSpace (0x20) would fall outside the table.
    if (Known(key))
        g_down[key] = down;
}

void Reset()
{
    for (bool& d : g_down)
        d = false;
}

bool IsDown(int key)
{
    return Known(key) && g_down[key];
}

} // namespace keystate
} // namespace platform
