// Cuts across globes of many parallels whose poles are single vertices fanned
// to every meridian, the way other programs write a UV sphere: near a pole the
// surface holds far more vertices per unit of length than at the equator, so a
// cut that passes a pole on one side only has a rim whose vertices crowd
// towards the pole. Every cut must succeed and keep the volume the plane does.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/editing/trim_cut.h"
#include "tests/kernel/editing/cut_fixtures.h"
#include "tests/kernel/message_log.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::Pnt3;
using gomb::TMeshBase;

namespace {

// A globe of radius r about the origin: `parallels` rings of `meridians`
// vertices and one vertex at each pole (on +z and -z), faces pointing out.
TMeshBase Globe(int parallels, int meridians, double r)
{
    std::vector<Pnt3> p = {Pnt3(0, 0, r), Pnt3(0, 0, -r)};
    for (int j = 1; j <= parallels; ++j) {
        const double lat = M_PI * j / (parallels + 1);
        for (int i = 0; i < meridians; ++i) {
            const double lon = 2 * M_PI * i / meridians;
            p.push_back(Pnt3(r * std::sin(lat) * std::cos(lon), r * std::sin(lat) * std::sin(lon), r * std::cos(lat)));
        }
    }
    const auto at = [&](int j, int i) { return 2 + (j - 1) * meridians + (i % meridians); };
    std::vector<meshfix::Tri> t;
    for (int i = 0; i < meridians; ++i) {
        t.push_back({0, at(1, i), at(1, i + 1)});
        t.push_back({1, at(parallels, i + 1), at(parallels, i)});
        for (int j = 1; j < parallels; ++j) {
            t.push_back({at(j, i), at(j + 1, i), at(j + 1, i + 1)});
            t.push_back({at(j, i), at(j + 1, i + 1), at(j, i + 1)});
        }
    }
    return trimfix::Ready(meshfix::Make(p, t));
}

} // namespace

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
        TMeshBase globe = Globe(c.parallels, c.meridians, r);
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
