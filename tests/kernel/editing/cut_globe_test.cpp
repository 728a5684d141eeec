// Cuts across globes of many parallels whose poles are single vertices fanned
// to every meridian, the way other programs write a UV sphere: near a pole the
// surface holds far more vertices per unit of length than at the equator, so a
// cut that passes a pole on one side only has a rim whose vertices crowd
// towards the pole. Every cut must succeed and keep the volume the plane does.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/editing/trim_cut.h"
#include "tests/kernel/editing/cut_fixtures.h"
#include "tests/kernel/editing/random_parts.h"
#include "tests/kernel/message_log.h"

using gomb::Pnt3;
using gomb::TMeshBase;

TEST(CutGlobe, ACutPassingAFannedPoleOnOneSideKeepsThePlanesVolume)
{
    const struct {
        int parallels, meridians;
        double height, tilt; // the plane's height on the axis (in radii) and its tilt from the equator's plane (degrees)
    } cases[] = {
        {60, 120, 0.3, 60},
        {160, 100, 0.5, 40},
    };
    const double r = 1.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.parallels << " x " << c.meridians << " at " << c.height << ", " << c.tilt);
        TMeshBase globe = trimfix::Ready(randomparts::GlobeOf(c.meridians, c.parallels, r, 1.0));
        const double a = c.tilt * M_PI / 180;
        const Pnt3 n(std::sin(a), 0, std::cos(a)), point(0, 0, c.height * r);
        cutfix::PlaneCurve curve;
        ASSERT_TRUE(cutfix::AlongPlane(globe, point, n, 12, false, curve));
        const referee::Soup soup = referee::FromMesh(globe);
        const Pnt3 p = curve.point, m = curve.removed;
        double kept = 0;
        ASSERT_TRUE(referee::ExactClippedVolume(soup, {p.x, p.y, p.z}, {m.x, m.y, m.z}, kept));
        TMeshBase cut = globe;
        kerneltest::MessageLog log;
        const Pnt3 view(0, 1, 0);
        ASSERT_TRUE(cut.CutMesh(curve.spline, view)) << (log.texts.empty() ? "" : log.texts[0]);
        const referee::Verdict v = referee::Judge(cut);
        EXPECT_TRUE(v.SoundClosed()) << v.Describe();
        EXPECT_NEAR(v.volume, kept, 0.01 * kept);
    }
}
