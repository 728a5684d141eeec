// The local-shape keys on a region that faces the viewer, as in a front view:
// what each key leaves of the region's vertices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "app/tools/local_shape/local_shape_keys.h"
#include "kernel/mesh/mesh_base.h"
#include "platform/key_state.h"
#include "tests/app/tools/local_shape/local_shape_fixtures.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::cvector;
using gomb::Pnt3;
using gomb::TMeshBase;
namespace keys = platform::keystate;

namespace {

using localshapefix::FlatGrid;

// A handle on the face whose first corner is the centre vertex.
LocalShapeHandle HandleAtCentre(const TMeshBase& m)
{
    LocalShapeHandle h;
    for (int f = 0; f < m.GetFNum(); ++f)
        if (m.GetV(m.GetF(f).p(0)).Pos().Magnitude() < 1e-9) {
            h.Set(Pnt3(0, 0, 0), m.GetF(f).Norm(), f);
            break;
        }
    return h;
}

std::set<int> Region(const TMeshBase& m)
{
    std::set<int> region;
    for (int v = 0; v < m.GetVNum(); ++v)
        if (m.GetV(v).Marked == 1)
            region.insert(v);
    return region;
}

} // namespace

// Each key as the tool takes it with a handle placed (point mode), on a fresh
// region and after four pulls: Up, Down and Home gather the region again at the
// new size, measured on the surface where it is now, and Left and Right push it
// in and pull it out along the handle by half a unit a step.
TEST(LocalShapeKeys, EachKeyChangesTheRegionFacingTheViewer)
{
    const struct {
        const char* name;
        int key;
        bool shift;
        float factor, factorAfter;
        int steps;
        int pullsBefore;
    } rows[] = {
        {"Right", keys::kRight, false, 3.0f, 3.0f, 1, 0},
        {"Left", keys::kLeft, false, 3.0f, 3.0f, -1, 0},
        {"Shift+Right", keys::kRight, true, 3.0f, 3.0f, 3, 0},
        {"Shift+Left", keys::kLeft, true, 3.0f, 3.0f, -3, 0},
        {"Right on a wider region", keys::kRight, false, 4.0f, 4.0f, 1, 0},
        {"Right after pulls", keys::kRight, false, 3.0f, 3.0f, 1, 4},
        {"Up", keys::kUp, false, 3.0f, 3.2f, 0, 0},
        {"Shift+Up", keys::kUp, true, 3.0f, 3.2f, 0, 0},
        {"Up after pulls", keys::kUp, false, 3.0f, 3.2f, 0, 4},
        {"Down", keys::kDown, false, 3.2f, 3.0f, 0, 0},
        {"Down after pulls", keys::kDown, false, 3.2f, 3.0f, 0, 4},
        {"Down at the smallest", keys::kDown, false, 0.1f, localshape::kSmallestRadiusFactor, 0, 0},
        {"Home", keys::kHome, false, 3.6f, 3.0f, 0, 0},
        {"Home after pulls", keys::kHome, false, 3.6f, 3.0f, 0, 4},
        {"Shift+Home", keys::kHome, true, 1.0f, 3.0f, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TMeshBase m = FlatGrid();
        LocalShapeHandle h = HandleAtCentre(m);
        ASSERT_TRUE(h.bValid);
        cvector<float> dist;
        localshape::GatherPointRegion(m, h, r.factor, dist);
        // Pulls of three steps each: far enough for the surface to stretch.
        for (int i = 0; i < r.pullsBefore; ++i)
            ASSERT_TRUE(localshape::DeformAtHandle(m, h, r.factor, localshape::KeyStepDisplacement(h, 3), dist));
        const std::set<int> regionBefore = Region(m);
        const TMeshBase before = m;

        // The key, as the tool's key handler applies it.
        const float factor = localshape::FactorAfterKey(r.key, r.factor);
        EXPECT_FLOAT_EQ(factor, r.factorAfter);
        const int steps = localshape::PullSteps(r.key, r.shift);
        EXPECT_EQ(steps, r.steps);
        if (factor != r.factor)
            localshape::GatherPointRegion(m, h, factor, dist);
        const float radius = localshape::RegionRadius(m, factor);
        Pnt3 D;
        if (steps != 0) {
            D = localshape::KeyStepDisplacement(h, steps);
            ASSERT_TRUE(localshape::DeformAtHandle(m, h, factor, D, dist));
        }

        const std::set<int> region = Region(m);
        for (int v = 0; v < m.GetVNum(); ++v) {
            const double d = (before.GetV(v).Pos() - h.ptPos).Magnitude();
            const bool corner = m.GetF(h.nFace).p(0) == v || m.GetF(h.nFace).p(1) == v || m.GetF(h.nFace).p(2) == v;
            // A key that sizes the region measures it where the surface is now:
            // every vertex nearer than the radius to the handle's point.
            if (factor != r.factor) {
                EXPECT_EQ(region.count(v) == 1, d < radius || corner) << v;
                if (region.count(v)) {
                    EXPECT_NEAR(dist[unsigned(v)], d, 1e-3) << v;
                }
            }
            // A pull moves each vertex of the region along the handle by its
            // weight of the key's displacement; nothing else moves.
            const double weight = region.count(v) ? localshape::Weight(dist[unsigned(v)], radius) : 0.0;
            const Pnt3 moved = m.GetV(v).Pos() - before.GetV(v).Pos();
            EXPECT_NEAR(moved.x, 0.0, 1e-9) << v;
            EXPECT_NEAR(moved.y, 0.0, 1e-9) << v;
            EXPECT_NEAR(moved.z, weight * D.z, 1e-4) << v;
        }
        if (steps != 0) {
            // Half a unit a step, along the handle; the region stays.
            EXPECT_NEAR(D.z, 0.5 * steps, 1e-12);
            EXPECT_EQ(region, regionBefore);
            if (r.pullsBefore == 0) {
                EXPECT_NEAR(h.ptPos.z, D.z, 1e-4);
            }
        } else if (r.pullsBefore == 0 && factor > r.factor) {
            // On the flat surface a step larger takes the next ring in, a step
            // smaller gives it up; after pulls the surface around the handle
            // stretched away from it, and a step may take nothing in.
            EXPECT_GT(region.size(), regionBefore.size());
            EXPECT_TRUE(std::includes(region.begin(), region.end(), regionBefore.begin(), regionBefore.end()));
        } else if (r.pullsBefore == 0 && factor < r.factor) {
            EXPECT_LT(region.size(), regionBefore.size());
            EXPECT_TRUE(std::includes(regionBefore.begin(), regionBefore.end(), region.begin(), region.end()));
        }
    }
}

TEST(LocalShapeKeys, OtherKeysLeaveTheRegion)
{
    for (const int key : {keys::kShift, keys::kControl, keys::kSpace, int('A')}) {
        EXPECT_EQ(localshape::FactorAfterKey(key, 2.4f), 2.4f) << key;
        EXPECT_EQ(localshape::PullSteps(key, true), 0) << key;
    }
}

// Down takes a step off however small the region already is, and falls back to
// the smallest size only below zero.
TEST(LocalShapeKeys, DownStopsAtTheSmallestOnlyBelowZero)
{
    const struct {
        float factor, after;
    } cases[] = {{0.25f, 0.05f}, {0.15f, localshape::kSmallestRadiusFactor}};
    for (const auto& c : cases)
        EXPECT_NEAR(localshape::FactorAfterKey(keys::kDown, c.factor), c.after, 1e-6) << c.factor;
}
