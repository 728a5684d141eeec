#pragma once
// What the scene tree's and the key-frame tracks' tests share: a point checked
// against its coordinates.
#include <gtest/gtest.h>

#include "foundation/points.h"

namespace scenetest {

inline void ExpectPoint(const gomb::Pnt3& p, double x, double y, double z, double eps = 1e-9)
{
    EXPECT_NEAR(p.x, x, eps);
    EXPECT_NEAR(p.y, y, eps);
    EXPECT_NEAR(p.z, z, eps);
}

} // namespace scenetest
