// The whole-mesh commands take seconds on a dense part: they show their progress
// on the main window's status bar as they go, rising, and hide it (0) at the end.
#include <gtest/gtest.h>

#include <QWidget>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/model/draw_doc.h"
#include "app/model/part_commands.h"
#include "kernel/shape/undo_snapshots.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/control_id.h"
#include "platform/progress.h"
#include "tests/support/recording_progress_bar.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

namespace {

using RecordingBar = testsupport::RecordingProgressBar;

// Records the parts as they are and a change of every one, then takes the
// change back: every part is restored.
partcmd::Outcome UndoOfEveryPart(CDrawDoc& doc, const gomb::cvector<int>&)
{
    doc.RecordBaseStep(false);
    const gomb::cvector<bool> every(unsigned(doc.m_model.size()), true);
    auto* step = new gomb::XToyModelUndoRedoData;
    doc.SetToysUndoRedoData(step, every, every);
    doc.m_undoRecords.clear();
    doc.m_undoRecords.push_back(step);
    doc.AddUndoRedoData();
    doc.Undo();
    return doc.IsCanReDo() ? partcmd::Outcome::Done : partcmd::Outcome::Nothing;
}

} // namespace

TEST(WholeMeshProgress, PositionsRiseThroughTheWorkAndEndAtZero)
{
    QWidget main;
    auto* bar = new RecordingBar(new QWidget(&main));
    platform::SetControlId(bar, platform::kStatusBarId);
    platform::SetMainWindow(&main);
    const testsupport::ProgressInterval everyStep;

    const struct {
        const char* name;
        std::function<partcmd::Outcome(CDrawDoc&, const gomb::cvector<int>&)> run;
        int level; // of the ball, within the refinement's vertex limit
        int parts;
    } cases[] = {
        {"smooth", partcmd::SmoothParts, 5, 2},
        {"simplify", partcmd::SimplifyParts, 5, 2},
        {"refine", partcmd::RefineParts, 4, 2},
        {"refine one part", partcmd::RefineParts, 5, 1},
        {"undo of a step over every part", UndoOfEveryPart, 5, 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CDrawDoc doc;
        doc.OnNewDocument();
        // Two balls: the progress goes on from the first part into the second.
        gomb::cvector<int> targets;
        for (int i = 0; i < k.parts; ++i) {
            gomb::XSubToy part;
            gomb::TMeshBase m = meshfix::Icosphere(k.level, 50);
            m.ComputeNormals(true, true);
            part.mesh3D = gomb::TMesh(m);
            part.name = "Part" + std::to_string(i);
            doc.m_model.subToys.push_back(part);
            targets.push_back(i);
        }
        bar->positions.clear();
        ASSERT_EQ(k.run(doc, targets), partcmd::Outcome::Done);
        const std::vector<unsigned>& p = bar->positions;
        ASSERT_TRUE(testsupport::RoseAndClosedAtZero(p, 3u));
        // Both parts count: the last position reached is near the whole.
        EXPECT_GE(p[p.size() - 2], 90u);
    }
    platform::SetMainWindow(nullptr);
}
