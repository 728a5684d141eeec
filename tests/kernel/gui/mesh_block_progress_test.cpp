// The mesh block and the paint atlas report their progress to the status bar of
// the main window, found by its control id, and end at 0; the bar, which repaints
// on every new position, hears of a pass a bounded number of times.
#include <gtest/gtest.h>

#include <QWidget>
#include <algorithm>
#include <chrono>
#include <vector>

#include "foundation/scene.h"
#include "foundation/stream_mem.h"
#include "kernel/mesh/tmesh.h"
#include "platform/control_id.h"
#include "platform/progress.h"
#include "tests/support/recording_progress_bar.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

namespace {

using RecordingBar = testsupport::RecordingProgressBar;

gomb::TMesh Mesh(int n = 6)
{
    gomb::TMesh m(meshfix::Grid(n));
    m.ComputeNormals();
    m.InitTMeshTexPaint(512, 16, 0);
    return m;
}

// Sets the interval between positions for one test.
struct ProgressInterval {
    explicit ProgressInterval(std::chrono::milliseconds i) : old(platform::SetProgressInterval(i)) {}
    ~ProgressInterval() { platform::SetProgressInterval(old); }
    std::chrono::milliseconds old;
};

} // namespace

TEST(MeshBlockProgress, PositionsRiseAndEndAtZero)
{
    QWidget main;
    auto* holder = new QWidget(&main);
    auto* bar = new RecordingBar(holder);
    platform::SetControlId(bar, platform::kStatusBarId);
    platform::SetMainWindow(&main);
    const ProgressInterval everyStep(std::chrono::milliseconds(0));

    const gomb::TMesh m = Mesh();
    gomb::TScene scene;
    for (bool current : {true, false}) {
        SCOPED_TRACE(current);
        bar->positions.clear();
        gomb::CStreamMem s(1u << 20);
        if (current)
            m.SaveToyFreeVersion(s, scene);
        else
            m.SaveToy(s, scene);
        const std::vector<unsigned>& p = bar->positions;
        ASSERT_GT(p.size(), 10u);
        EXPECT_EQ(p.back(), 0u);
        // Through the vertex, normal, colour and face records the position
        // rises to near 100, then drops to 0 when the faces are done.
        size_t end = 1;
        while (end < p.size() && p[end] >= p[end - 1])
            ++end;
        ASSERT_LT(end, p.size());
        EXPECT_EQ(p[end], 0u);
        EXPECT_GE(p[end - 1], 90u);
        EXPECT_LE(p[end - 1], 100u);
    }

    // Without a main window nothing is reported and saving still works.
    platform::SetMainWindow(nullptr);
    bar->positions.clear();
    gomb::CStreamMem s(1u << 20);
    EXPECT_TRUE(m.SaveToyFreeVersion(s, scene));
    EXPECT_TRUE(bar->positions.empty());
}

TEST(MeshBlockProgress, ALargeBlockReachesTheBarInStepsAndNotTooOften)
{
    QWidget main;
    auto* bar = new RecordingBar(&main);
    platform::SetControlId(bar, platform::kStatusBarId);
    platform::SetMainWindow(&main);
    const gomb::TMesh m = Mesh(150); // 45 000 faces, 22 801 vertices
    gomb::TScene scene;
    const unsigned perPass = 100 / platform::ProgressSteps::kStep + 2;
    {
        // Every step let through: each of the two passes (the block's records, the
        // paint records) reaches the bar once per step at most, rising, then 0.
        const ProgressInterval everyStep(std::chrono::milliseconds(0));
        gomb::CStreamMem s(1u << 24);
        ASSERT_TRUE(m.SaveToy(s, scene));
        const std::vector<unsigned>& p = bar->positions;
        EXPECT_GT(p.size(), 20u);
        EXPECT_LE(p.size(), 2 * perPass);
        EXPECT_EQ(p.back(), 0u);
        int zeros = 0;
        for (std::size_t i = 1; i < p.size(); ++i) {
            if (p[i] == 0) {
                ++zeros;
            } else if (p[i - 1] != 0) {
                EXPECT_GE(p[i] / platform::ProgressSteps::kStep, p[i - 1] / platform::ProgressSteps::kStep + 1)
                    << "at " << i;
            }
        }
        EXPECT_GE(zeros, 2);
    }
    {
        // Within the interval after a position no pass shows another: the four
        // passes of two saves show one position between them, and each closes with 0.
        const ProgressInterval long_(std::chrono::hours(1));
        bar->positions.clear();
        gomb::CStreamMem s(1u << 24);
        ASSERT_TRUE(m.SaveToy(s, scene));
        ASSERT_TRUE(m.SaveToy(s, scene));
        const std::vector<unsigned>& p = bar->positions;
        ASSERT_FALSE(p.empty());
        EXPECT_EQ(std::count_if(p.begin(), p.end(), [](unsigned v) { return v != 0; }), 1);
        EXPECT_EQ(p.back(), 0u);
    }
    platform::SetMainWindow(nullptr);
}
