// The whole-mesh commands take seconds on a dense part: they show their progress
// on the main window's status bar as they go, rising, and hide it (0) at the end.
// On a painted part most of a refinement's or simplification's time goes into
// laying the paint again onto the new faces: the bar rises through that too.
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
#include "tests/app/model/paint_fixture.h"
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
        bool painted = false; // every face with a strip of its own
    } cases[] = {
        {"smooth", partcmd::SmoothParts, 5, 2},
        {"simplify", partcmd::SimplifyParts, 5, 2},
        {"refine", partcmd::RefineParts, 4, 2},
        {"refine one part", partcmd::RefineParts, 5, 1},
        {"undo of a step over every part", UndoOfEveryPart, 5, 2},
        {"simplify painted", partcmd::SimplifyParts, 3, 1, true},
        {"refine painted", partcmd::RefineParts, 2, 1, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        CDrawDoc doc;
        doc.OnNewDocument();
        // Two balls: the progress goes on from the first part into the second.
        gomb::cvector<int> targets;
        for (int i = 0; i < k.parts; ++i) {
            if (k.painted) {
                const int part = paintfix::AddPlainPart(doc, meshfix::Icosphere(k.level, 50), 0x0000FF);
                gomb::TMesh& mesh = doc.m_model.subToys[part].mesh3D;
                for (int f = 0; f < mesh.GetFNum(); ++f)
                    paintfix::PaintPattern(doc, mesh, f);
                targets.push_back(part);
                continue;
            }
            gomb::XSubToy part;
            gomb::TMeshBase m = meshfix::Icosphere(k.level, 50);
            m.ComputeNormals(true, true);
            part.mesh3D = gomb::TMesh(m);
            part.name = "Part" + std::to_string(i);
            doc.m_model.subToys.push_back(part);
            targets.push_back(i);
        }
        // Each position is heard with the share of the last part's new faces
        // whose paint is laid (its remade mesh's atlas gives them strips).
        const gomb::TMesh& last = doc.m_model.subToys[k.parts - 1].mesh3D;
        const int facesBefore = last.GetFNum();
        std::vector<double> laidAt;
        bar->heard = [&](unsigned) { laidAt.push_back(paintfix::ShareOfFacesLaid(last, facesBefore)); };
        bar->positions.clear();
        ASSERT_EQ(k.run(doc, targets), partcmd::Outcome::Done);
        bar->heard = nullptr;
        const std::vector<unsigned>& p = bar->positions;
        ASSERT_TRUE(testsupport::RoseAndClosedAtZero(p, 3u));
        // Both parts count: the last position reached is near the whole.
        EXPECT_GE(p[p.size() - 2], 90u);
        if (!k.painted)
            continue;
        // While the last part's paint was partly laid the bar went on from
        // where the mesh work left it to near the end.
        std::vector<unsigned> whileLaying;
        for (size_t i = 0; i < p.size(); ++i)
            if (laidAt[i] > 0 && laidAt[i] < 0.95)
                whileLaying.push_back(p[i]);
        EXPECT_GE(whileLaying.size(), 5u) << "positions while the paint was laid";
        if (!whileLaying.empty()) {
            EXPECT_GE(whileLaying.back() - whileLaying.front(), 25u);
        }
    }
    platform::SetMainWindow(nullptr);
}
