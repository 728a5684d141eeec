// A command's progress run and the work it hands to the kernel: each piece of
// work fills the share of the run its command gave it, counted in its own
// units, and never more; the kernel's long edits report their steps as they go.
#include <gtest/gtest.h>

#include <QWidget>

#include <chrono>
#include <functional>
#include <vector>

#include "kernel/curves/c3dspline.h"
#include "kernel/editing/trim_cut.h"
#include "platform/control_id.h"
#include "platform/progress.h"
#include "tests/kernel/editing/trim_fixtures.h"
#include "tests/kernel/message_log.h"
#include "tests/support/recording_progress_bar.h"

namespace {

using platform::ProgressRun;
using platform::ProgressShare;
using platform::ProgressUnits;
using platform::ProgressWithin;

} // namespace

// The run spans 100 units, so the positions can be read as units, and each list ends with the 0
// sent when the run closes.
TEST(ProgressShare, WorkFillsTheShareItWasGivenAndNoMore)
{
    const auto hour = std::chrono::milliseconds(3600 * 1000);
    const struct {
        const char* what;
        std::function<void()> work; // inside a run of 100 units
        std::vector<unsigned> positions;
        std::chrono::milliseconds interval;
    } cases[] = {
        {"units past the share wait at its end",
            [] {
                ProgressUnits(10);
                {
                    const ProgressShare share(20);
                    // The share spans 10 to 30, so the 1000 units stop at 30 and the 10 after it
                    // lead to 40.
                    ProgressUnits(1000);
                }
                ProgressUnits(10);
            },
            {10, 30, 40, 0}, {}},
        {"work that counts its own units fills the share in proportion",
            [] {
                ProgressUnits(10);
                const ProgressShare share(40);
                // Four own units divide the 40 of the share, 10 each. Three are reported, giving
                // 20, 30 and 40; the end of the share makes up the fourth and gives 50.
                const ProgressWithin own(4);
                for (int i = 0; i < 3; ++i)
                    ProgressUnits(1);
            },
            {10, 20, 30, 40, 50, 0}, {}},
        {"work that counts its own units where no share waits counts nothing",
            [] {
                ProgressUnits(10);
                {
                    // With no share open the 1000 units are dropped, and the run goes from 10
                    // straight to 20.
                    const ProgressWithin own(4);
                    ProgressUnits(1000);
                }
                ProgressUnits(10);
            },
            {10, 20, 0}, {}},
        {"what the work left unreported counts when the share ends",
            [] {
                { const ProgressShare share(50); }
                ProgressUnits(5);
            },
            {50, 55, 0}, {}},
        {"a share handed on inside the work of another",
            [] {
                const ProgressShare share(60);
                const ProgressWithin own(2);
                ProgressUnits(1);
                // One of the two outer units is left, so this share spans 30 to 60 and 5 of its 10
                // own units reach 45. Its end fills it to 60.
                const ProgressShare inner(1);
                const ProgressWithin innerOwn(10);
                ProgressUnits(5);
            },
            {30, 45, 60, 0}, {}},
        {"a run opened inside another fills the share it was given",
            [] {
                const ProgressShare share(50);
                // The inner run moves the outer one by 10 a unit and sends no 0 when it closes.
                const ProgressRun inner(5);
                for (int i = 0; i < 5; ++i)
                    ProgressUnits(1);
            },
            {10, 20, 30, 40, 50, 0}, {}},
        {"a position held back by the interval shows as long work starts",
            [] {
                ProgressUnits(10);
                ProgressUnits(20);
                // The step to 30 was held back by the hour; opening the share shows it. The later
                // 35 and 40 are held back again, but the closing 0 is not.
                const ProgressShare share(10);
                ProgressUnits(5);
            },
            {10, 30, 0}, hour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ProgressRecorder w(c.interval);
        {
            // The block destroys the run before the comparison, which expects its closing 0.
            const ProgressRun run(100);
            c.work();
        }
        EXPECT_EQ(w.bar->positions, c.positions);
    }
}

TEST(ProgressShare, LongEditsOfAPartRiseThroughTheirSteps)
{
    testsupport::ProgressRecorder w;
    kerneltest::MessageLog log;
    const struct {
        const char* what;
        std::function<bool(gomb::TMeshBase&, gomb::C3DSpline&)> edit;
    } cases[] = {
        {"cut", [](gomb::TMeshBase& m, gomb::C3DSpline& s) { return m.CutMesh(s, gomb::Pnt3(0, 1, 0)); }},
        {"trim",
            [](gomb::TMeshBase& m, gomb::C3DSpline& s) {
                gomb::cvector<gomb::Pnt3> polyline;
                return m.TrimMesh(s, polyline);
            }},
        {"local smoothing", [](gomb::TMeshBase& m, gomb::C3DSpline& s) { return m.SmoothenMesh(s); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The ring is made from the mesh and the edits work on the mesh itself, so both are built
        // anew for each case.
        gomb::TMeshBase m = trimfix::Sphere50(4);
        gomb::C3DSpline ring = trimfix::Ring(m, 10.0, 12);
        w.bar->positions.clear();
        {
            const ProgressRun run(100);
            // Work that counts its own units moves the bar only through an open share, so the edit
            // is given the whole run.
            const ProgressShare share(100);
            ASSERT_TRUE(c.edit(m, ring));
        }
        const std::vector<unsigned>& p = w.bar->positions;
        ASSERT_TRUE(testsupport::RoseAndClosedAtZero(p, 5u));
        // The loop leaves out the closing 0: the positions are unsigned, and subtracting there
        // would wrap to a huge rise. The assertion before it ensures that the others do not fall.
        for (size_t i = 1; i + 1 < p.size(); ++i)
            EXPECT_LE(p[i] - p[i - 1], 30u) << "rise to position " << i;
    }
    EXPECT_TRUE(log.texts.empty());
}
