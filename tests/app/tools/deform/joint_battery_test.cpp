// Bends and twists at joints of random parts (inflated, extruded, revolved, cut
// open) with a fixed seed: a joint at a random point seen from a random side,
// its band as wide as the keys make it, a bend dragged out to a random angle and
// twists of 5 degrees a key press (up to 8). Every result is sound; a bend or twist that
// would break the part is not taken.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "app/tools/deform/joint_deform.h"
#include "kernel/editing/clear_moves.h"
#include "tests/kernel/editing/random_parts.h"
#include "tests/kernel/shape/battery_tally.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;
using randomparts::Kind;

namespace {

constexpr double kTwistStep = 0.0872664625997165; // 5 degrees

struct Joint {
    Pnt3 view, planePoint, axis;
    cvector<int> regionA, regionB;
    Pnt3 bandStart, bandEnd;
};

// The joint as the tool finds it at a point of the part seen along `view`: the
// narrowest section through the point, a band of `share` of its width on
// either side. False when there is no closed section or it does not divide the
// part in two.
bool FindJoint(const TMeshBase& m, const Pnt3& X, const Pnt3& view, double share, bool flip, Joint& j)
{
    const Pnt3 right = (std::fabs(view.z) < 0.9 ? Pnt3(0, 0, 1) : Pnt3(1, 0, 0)).Cross(view).Normalize();
    Pnt3 normal;
    cvector<Pnt3> loop;
    if (!jointdeform::ShortestSection(m, X, right, view, normal, loop))
        return false;
    const Pnt3 M = jointdeform::LoopCentre(loop);
    double width = 0;
    for (unsigned i = 0; i < loop.size(); ++i)
        width = std::max(width, 2 * (loop[i] - M).Magnitude());
    j.view = view;
    j.axis = flip ? normal * -1.0 : normal;
    j.planePoint = M + view * view.dotmultiple(X - M);
    return jointdeform::ComputeJointRegion(m, share * width, j.planePoint, j.axis, j.regionA, j.regionB, j.bandStart,
                                           j.bandEnd);
}

void SetRest(TMeshBase& m)
{
    for (int v = 0; v < m.GetVNum(); ++v)
        m.GetV(v).Pos_Org() = m.GetV(v).Pos();
}

// Two joints on the part, each bent and twisted.
void JointsOn(Kind kind, unsigned seed, TMeshBase& part, std::mt19937& rng, battery::Tally& bends,
              battery::Tally& twists)
{
    const battery::Shape shape = randomparts::ShapeOf(kind);
    std::uniform_int_distribution<int> vertex(0, part.GetVNum() - 1), coin(0, 1), presses(1, 8);
    std::uniform_real_distribution<double> share(0.15, 0.8), angle(-2.5, 2.5);
    for (int k = 0; k < 2; ++k) {
        const std::string name = randomparts::Label(kind, seed) + " joint " + std::to_string(k);
        Joint j;
        const Pnt3 X = part.GetV(vertex(rng)).Pos();
        if (!FindJoint(part, X, cutfix::RandomUnit(rng), share(rng), coin(rng) == 1, j))
            continue;
        TMeshBase m = part;
        SetRest(m);
        // The drag passes through the angles on its way to the last; the tool
        // keeps its check across them, which takes and refuses the same bends.
        TMeshBase kept = m;
        gomb::editing::MovedFacesCheck check;
        const double last = angle(rng);
        for (int s = 1; s <= 4; ++s) {
            const bool taken = jointdeform::BendRegions(m, j.regionA, j.regionB, j.bandStart, j.bandEnd,
                                                        j.planePoint, j.view, last * s / 4);
            EXPECT_EQ(jointdeform::BendRegions(kept, j.regionA, j.regionB, j.bandStart, j.bandEnd, j.planePoint,
                                               j.view, last * s / 4, &check),
                      taken)
                << name << " step " << s;
        }
        bends.Judge(name, true, m, part, shape);
        m = part;
        const double step = coin(rng) ? kTwistStep : -kTwistStep;
        for (int n = presses(rng); n > 0; --n)
            jointdeform::TwistRegions(m, j.regionA, j.regionB, j.planePoint, j.axis, step);
        twists.Judge(name, true, m, part, shape);
    }
}

TEST(JointBattery, BendsAndTwistsOverRandomParts)
{
    battery::Tally bends("joint (bends)"), twists("joint (twists)");
    randomparts::ForEachPart(5360, 2, [&](Kind kind, unsigned seed, TMeshBase& part, std::mt19937& rng) {
        JointsOn(kind, seed, part, rng, bends, twists);
    });
}

// Joints where a few twists sheared the band through the faces beside it (a
// cut part's cap, a revolve's thin waist).
TEST(JointBattery, TwistsThatWouldShearTheBandThroughItself)
{
    battery::Tally bends("joint (bends)"), twists("joint (twists of a sheared band)");
    const auto joints = [&](Kind kind, unsigned seed, TMeshBase& part, std::mt19937& rng) {
        JointsOn(kind, seed, part, rng, bends, twists);
    };
    EXPECT_TRUE(randomparts::ForPart(Kind::Cut, 9007, joints));
    EXPECT_TRUE(randomparts::ForPart(Kind::Revolved, 9074, joints));
}

} // namespace
