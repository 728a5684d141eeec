// The mesh block and the paint atlas report their progress to the status bar of
// the main window, found by its control id, and end at 0.
#include <gtest/gtest.h>

#include <QWidget>
#include <vector>

#include "foundation/scene.h"
#include "foundation/stream_mem.h"
#include "kernel/mesh/tmesh.h"
#include "platform/control_id.h"
#include "platform/progress.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

namespace {

class RecordingBar : public QWidget, public platform::ProgressSink {
public:
    explicit RecordingBar(QWidget* parent) : QWidget(parent) {}
    void OnProgress(unsigned percent) override { positions.push_back(percent); }
    std::vector<unsigned> positions;
};

gomb::TMesh Mesh()
{
    gomb::TMesh m(meshfix::Grid(6));
    m.ComputeNormals();
    m.InitTMeshTexPaint(512, 16, 0);
    return m;
}

} // namespace

TEST(MeshBlockProgress, PositionsRiseAndEndAtZero)
{
    QWidget main;
    auto* holder = new QWidget(&main);
    auto* bar = new RecordingBar(holder);
    platform::SetControlId(bar, platform::kStatusBarId);
    platform::SetMainWindow(&main);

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
