// The inflation of drawn outlines at every zoom the tool reaches: each part is
// a sound solid, a part drawn zoomed out has the shape of the part drawn close
// up, and the shape itself is pinned for a few outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/shape/inflate.h"
#include "kernel/shape/xsubtoy.h"
#include "tests/referee/mesh_referee_kernel.h"
#include "tests/kernel/shape/inflate_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMesh;
using namespace inflatetest;

namespace {

cvector<Pnt3> Scaled(const cvector<Pnt3>& v, double s)
{
    cvector<Pnt3> out;
    for (unsigned i = 0; i < v.size(); ++i)
        out.push_back(v[i] * s);
    return out;
}

// An outline given in screen pixels, drawn at a pixel length (model units per
// pixel), inflated with thickness 1 on the xy plane.
struct Drawn {
    gomb::XSubToy part;
    bool ok = false;
    std::vector<std::string> messages;

    Drawn(const cvector<Pnt3>& pixels, double pixel, bool keep)
    {
        MessageLog log;
        part.unitLen = float(pixel);
        cvector<Pnt3> outline = Scaled(pixels, pixel);
        ok = part.Create3dSubToyBy2DInput(outline, Pnt3(0, 0, 1), Pnt3(), 1.0, keep);
        messages = log.texts;
    }
    double Top() const
    {
        double top = -1e300;
        for (int v = 0; v < part.mesh3D.GetVNum(); ++v)
            top = std::fmax(top, part.mesh3D.GetV(v).Pos().z);
        return top;
    }
    // The height of the upper vertex closest to the z axis.
    double CentreHeight() const
    {
        double h = 0.0, nearest = 1e300;
        for (int v = 0; v < part.mesh3D.GetVNum(); ++v) {
            const Pnt3& q = part.mesh3D.GetV(v).Pos();
            const double d = std::hypot(q.x, q.y);
            if (q.z > 0 && d < nearest) {
                nearest = d;
                h = q.z;
            }
        }
        return h;
    }
};

// A sliver 400 × 8 pixels with sharp ends.
cvector<Pnt3> Sliver()
{
    cvector<Pnt3> v;
    for (int i = 0; i <= 100; ++i)
        v.push_back(Pnt3(-200 + 4.0 * i, -4 * std::sin(kPi * i / 100.0), 0));
    for (int i = 99; i > 0; --i)
        v.push_back(Pnt3(-200 + 4.0 * i, 4 * std::sin(kPi * i / 100.0), 0));
    return v;
}

struct ZoomCase {
    std::string name;
    cvector<Pnt3> pixels;
    double pixel;
    bool keep;
    bool round; // a circle: its centre is its highest region
};

void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.name; }

class InflationAtZoom : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(InflationAtZoom, SoundSolid)
{
    const ZoomCase& c = GetParam();
    const Drawn d(c.pixels, c.pixel, c.keep);
    ASSERT_TRUE(d.ok) << (d.messages.empty() ? "" : d.messages[0]);
    const TMesh& m = d.part.mesh3D;
    ASSERT_TRUE(shape::IsUsableMesh(m));
    EXPECT_TRUE(IsClosedAndOriented(m));
    EXPECT_GT(SignedVolume(m), 0.0);
    EXPECT_EQ(CrossingFacePairs(m), 0);
    if (c.round) {
        EXPECT_GT(d.CentreHeight(), 0.95 * d.Top());
    }
}

std::vector<ZoomCase> ZoomCases()
{
    std::vector<ZoomCase> cases;
    // One pixel to nine, then a circle of radius 10^5.
    const double pixels[] = {1, 4, 7, 9, 270};
    for (double u : pixels) {
        const std::string z = "_" + std::to_string(int(u));
        cases.push_back({"circle" + z, Circle(370), u, false, true});
        cases.push_back({"circle_kept" + z, Circle(370, 800), u, true, true});
        cases.push_back({"ellipse" + z, Ellipse(300, 90), u, false, false});
        cases.push_back({"dumbbell" + z, Dumbbell(), u, false, false});
        cases.push_back({"bean" + z, Bean(), u, false, false});
        cases.push_back({"star_kept" + z, Star(), u, true, false});
        // Sharp convex tips, where the two halves once folded through each other.
        cases.push_back({"heart" + z, Heart(), u, false, false});
        cases.push_back({"heart_kept" + z, Heart(), u, true, false});
        cases.push_back({"sliver_kept" + z, Sliver(), u, true, false});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Outlines, InflationAtZoom, ::testing::ValuesIn(ZoomCases()),
                         [](const ::testing::TestParamInfo<ZoomCase>& info) { return info.param.name; });

// Zoomed out the same drawing gives the same part, scaled: a wide circle no
// longer caves in where the heights of its wide axis triangles used to fall to 0,
// and an outline drawn at 270 model units per pixel has the volume and height of
// the one drawn at 1.
//
// A perfect circle is not taken that far: its outline points all lie on one
// circle, so which of the many equally good coarse triangulations it gets turns
// on the last bits of its coordinates, at any zoom (the same circle turned by a
// thousandth of a radian at pixel length 1 comes out as much as 11 % lower, its
// chordal axis missing the centre).
TEST(InflationAtZoom, SameShapeAtEveryPixelLength)
{
    struct Row {
        const char* name;
        cvector<Pnt3> pixels;
        bool round;
        std::vector<double> lengths;
        double volume; // relative tolerance
    } rows[] = {
        {"circle", Circle(370), true, {0.25, 4.0, 7.0, 8.0, 9.0}, 0.01},
        // The fine triangulation of these follows their coarse one, and with it
        // the volume moves by up to 2 % when the outline is only turned by a
        // thousandth of a radian: the same room is left across the zooms.
        {"ellipse", Ellipse(300, 90), false, {0.25, 9.0, 270.0}, 0.025},
        {"bean", Bean(), false, {7.0, 270.0}, 0.025},
    };
    for (const Row& r : rows) {
        const Drawn near(r.pixels, 1.0, false);
        ASSERT_TRUE(near.ok) << r.name;
        const double volume = SignedVolume(near.part.mesh3D), top = near.Top();
        for (double u : r.lengths) {
            const Drawn far(r.pixels, u, false);
            ASSERT_TRUE(far.ok) << r.name << " " << u;
            EXPECT_NEAR(SignedVolume(far.part.mesh3D) / (u * u * u) / volume, 1.0, r.volume) << r.name << " " << u;
            EXPECT_NEAR(far.Top() / u / top, 1.0, 0.01) << r.name << " " << u;
            if (r.round) {
                EXPECT_NEAR(far.CentreHeight() / far.Top(), 1.0, 0.01) << r.name << " " << u;
            }
        }
    }
}

// An outline far longer than any screen can hold (a circle of radius 10^5 pixels,
// 209000 points at the 3-pixel spacing) is refused before any work, on both
// paths, and the part keeps no mesh; drawn at a pixel length that makes it a
// screen-sized stroke, the same circle is built (the table above, at 270).
TEST(InflationAtZoom, EnormousOutlineRefused)
{
    for (bool keep : {false, true}) {
        const Drawn huge(Circle(100000, 4000), 1.0, keep);
        EXPECT_FALSE(huge.ok) << keep;
        ASSERT_EQ(huge.messages.size(), 1u) << keep;
        EXPECT_EQ(huge.messages[0], shape::kMsgBadOutline) << keep;
        EXPECT_EQ(huge.part.mesh3D.GetFNum(), 0) << keep;
    }
}

// At a pixel length that is a power of two every coordinate scales exactly, the
// triangulations are the same, and so is the part, scaled: no step of the build
// smooths or bends it by a length in model units.
TEST(InflationAtZoom, ExactlyScaledAtPowersOfTwo)
{
    const Drawn near(Circle(370), 1.0, false), kept(Bean(), 1.0, true);
    ASSERT_TRUE(near.ok && kept.ok);
    for (double u : {0.25, 0.5, 4.0, 8.0}) {
        for (const Drawn* d : {&near, &kept}) {
            const bool circle = d == &near;
            const Drawn far(circle ? Circle(370) : Bean(), u, !circle);
            ASSERT_TRUE(far.ok) << u;
            ASSERT_EQ(far.part.mesh3D.GetFNum(), d->part.mesh3D.GetFNum()) << u;
            EXPECT_NEAR(SignedVolume(far.part.mesh3D) / (u * u * u) / SignedVolume(d->part.mesh3D), 1.0, 1e-9) << u;
            EXPECT_NEAR(far.Top() / u / d->Top(), 1.0, 1e-9) << u;
        }
    }
}

// Slivers 400 pixels long and 4 wide, drawn at a slant and kept as the
// sketch keeps them: their tips are spline points much closer together than
// the part's mean edge, where the flat relaxation and the smoothing once
// turned faces over, so that each half folded through itself.
TEST(InflationAtZoom, SketchedSliversAreSound)
{
    for (double angle : {0.3, 0.4, 0.7})
        for (double pixel : {1.0, 3.0}) {
            SCOPED_TRACE(testing::Message() << "angle " << angle << ", pixel " << pixel);
            MessageLog log;
            gomb::XSubToy part;
            part.unitLen = float(pixel);
            cvector<Pnt3> outline = SketchOutline(TurnedEllipse(200, 2, angle), pixel);
            ASSERT_TRUE(part.Create3dSubToyBy2DInput(outline, Pnt3(0, 0, 1), Pnt3(), 1.0, true));
            const referee::Verdict v = referee::Judge(part.mesh3D);
            EXPECT_TRUE(v.SoundClosed()) << v.Describe();
        }
}

// Volumes, the smallest face angle and the seam, pinned with room for a change
// of the last bits of the arithmetic but not for a change of the shape.
TEST(InflationShape, Pinned)
{
    struct Pin {
        const char* name;
        cvector<Pnt3> pixels;
        bool keep;
        double volume;
        double angle; // degrees
    } pins[] = {
        {"circle", Circle(370), false, 2.0565e8, 8.41},
        {"dumbbell", Dumbbell(), false, 1.61396e6, 12.82},
        {"bean", Bean(), false, 487159, 20.92},
        {"star_kept", Star(), true, 384744, 19.60},
    };
    for (const Pin& p : pins) {
        const Drawn d(p.pixels, 1.0, p.keep);
        ASSERT_TRUE(d.ok) << p.name;
        EXPECT_NEAR(SignedVolume(d.part.mesh3D) / p.volume, 1.0, 0.002) << p.name;
        EXPECT_NEAR(SmallestFaceAngle(d.part.mesh3D), p.angle, 1.0) << p.name;
    }

    // A small circle: its seam (the vertices on the sketch plane) follows the
    // drawn outline.
    const Drawn small(Circle(30), 1.0, false);
    ASSERT_TRUE(small.ok);
    const TMesh& m = small.part.mesh3D;
    int seam = 0;
    double far = 0.0;
    for (int v = 0; v < m.GetVNum(); ++v) {
        const Pnt3& q = m.GetV(v).Pos();
        if (std::fabs(q.z) > 0.05)
            continue;
        ++seam;
        far = std::fmax(far, std::fabs(std::hypot(q.x, q.y) - 30.0));
    }
    EXPECT_NEAR(seam, 40, 2);
    // The seam stays on the smoothed outline, which for so small a circle lies
    // a little inside the drawn one.
    EXPECT_NEAR(far, 0.50, 0.05);
    EXPECT_NEAR(SignedVolume(m) / 97153.7, 1.0, 0.002);
    EXPECT_NEAR(SmallestFaceAngle(m), 23.04, 1.0);
}

} // namespace
