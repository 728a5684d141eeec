#include <gtest/gtest.h>

#include <type_traits>

#include "foundation/values.h"

namespace {

// The value types are copied member by member and can sit in raw arrays.
TEST(Values, AreTriviallyCopyable)
{
    EXPECT_TRUE(std::is_trivially_copyable<gomb::Pnt3>::value);
    EXPECT_TRUE(std::is_trivially_copyable<gomb::Box>::value);
    EXPECT_TRUE(std::is_trivially_copyable<gomb::MatX4>::value);
    EXPECT_TRUE(std::is_trivially_copyable<gomb::CQuat>::value);
    EXPECT_TRUE(std::is_trivially_copyable<gomb::ColorI>::value);
    EXPECT_TRUE(std::is_trivially_copyable<gomb::ColorF>::value);
    EXPECT_EQ(sizeof(gomb::Pnt3), 3 * sizeof(double));
    EXPECT_EQ(sizeof(gomb::MatX4), 16 * sizeof(double));
    EXPECT_EQ(sizeof(gomb::Box), 6 * sizeof(double));
    EXPECT_EQ(sizeof(gomb::ColorI), 4u);
}

} // namespace
