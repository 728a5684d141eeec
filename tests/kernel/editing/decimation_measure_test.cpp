// What a decimated copy is measured with after the decimation.
#include <gtest/gtest.h>

#include "kernel/mesh/mesh_base.h"
#include "tests/kernel/editing/union_fixtures.h"

using gomb::Pnt3;
using gomb::TMeshBase;

// The copy keeps the source's mean edge length (the reference that later
// edits of it are scaled by), not a mean over its own fewer edges.
TEST(DecimationMeasure, CopyKeepsTheSourcesMeanEdgeLength)
{
    TMeshBase sphere = unionfix::Sphere(50, Pnt3(0, 0, 0), 3);
    double sum = 0.0;
    for (int e = 0; e < sphere.GetENum(); ++e)
        sum += (sphere.GetV(sphere.GetE(e).p(0)).Pos() - sphere.GetV(sphere.GetE(e).p(1)).Pos()).Magnitude();
    const double mean = sum / sphere.GetENum();
    for (const bool inPlace : {false, true}) {
        TMeshBase source = sphere, other;
        TMeshBase& out = inPlace ? source : other;
        ASSERT_TRUE(source.Simplification(out, sphere.GetVNum() / 2, true)) << inPlace;
        ASSERT_LT(out.GetENum(), sphere.GetENum());
        EXPECT_NEAR(out.GetAverageELen(), mean, 1e-9 * mean) << inPlace;
    }
}
