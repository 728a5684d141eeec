// The key-state service the views feed from their events.
#include <gtest/gtest.h>

#include "platform/key_state.h"

using namespace platform::keystate;

TEST(KeyState, RecordsModifiersButtonsAndKeys)
{
    Reset();
    EXPECT_FALSE(IsAltDown());
    SetModifiers(false, true, true);
    EXPECT_TRUE(IsAltDown());
    EXPECT_TRUE(IsControlDown());
    EXPECT_FALSE(IsShiftDown());
    SetButtons(true, false, true);
    EXPECT_TRUE(IsDown(kLButton));
    EXPECT_FALSE(IsDown(kMButton));
    EXPECT_TRUE(IsDown(kRButton));
    SetKey(kAlt, false);
    EXPECT_FALSE(IsAltDown());
    SetKey(kShift, true);
    EXPECT_TRUE(IsShiftDown());
    // Codes the service does not keep are never down and never stored.
    SetKey(0x41, true);
    EXPECT_FALSE(IsDown(0x41));
    EXPECT_FALSE(IsDown(-5));
    EXPECT_FALSE(IsDown(100000));
    Reset();
    for (int k : {kLButton, kRButton, kMButton, kShift, kControl, kAlt})
        EXPECT_FALSE(IsDown(k)) << k;
}
