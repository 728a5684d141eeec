// Paint steps on a model of several parts, past the point where the step list
// keeps only the last few older steps: the oldest kept step takes over the
// removed steps' copies of every part, and undo back to it brings every part's
// shape and paint back.
#include <gtest/gtest.h>

#include <vector>

#include "app/model/draw_doc.h"
#include "app/model/part_commands.h"
#include "kernel/shape/undo_snapshots.h"
#include "tests/app/model/doc_fixture.h"
#include "tests/app/model/paint_fixture.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

using gomb::Pnt3;

namespace {

class PaintUndoTrimTest : public docfake::DocTest {
public:
    gomb::TMesh& Mesh(int i) { return doc->m_model.subToys[i].mesh3D; }

    // The model snapshot of history step i.
    const gomb::XToyModelUndoRedoData& Snapshot(int i)
    {
        for (const gomb::CtrlEntity* e : doc->History().Step(i))
            if (e->ClassID() == gomb::classid::XToyModelUndoRedoData)
                return static_cast<const gomb::XToyModelUndoRedoData&>(*e);
        ADD_FAILURE() << "no model snapshot in step " << i;
        static const gomb::XToyModelUndoRedoData none;
        return none;
    }

    void RecordPaintStep(int part)
    {
        gomb::cvector<bool> flags(unsigned(doc->m_model.size()), false);
        flags[part] = true;
        doc->m_undoRecords.clear();
        auto* model = new gomb::XToyModelUndoRedoData;
        doc->SetToysPaintUndoRedoData(model, flags);
        doc->m_undoRecords.push_back(model);
        doc->AddUndoRedoData();
    }

    // What undo must bring back of a part: its vertices and its painted faces.
    struct PartState {
        std::vector<double> positions;
        std::vector<bool> painted;
        bool operator==(const PartState& o) const { return positions == o.positions && painted == o.painted; }
    };
    PartState StateOf(int part)
    {
        PartState s;
        const gomb::TMesh& m = Mesh(part);
        for (int v = 0; v < m.GetVNum(); ++v) {
            const Pnt3& q = m.GetV(v).Pos();
            s.positions.insert(s.positions.end(), {q.x, q.y, q.z});
        }
        const TexPaint& paint = m.GetTexPaint();
        for (unsigned f = 0; f < paint.faceInfo.size(); ++f)
            s.painted.push_back(paint.faceInfo[f].painted);
        return s;
    }
};

} // namespace

TEST_F(PaintUndoTrimTest, TrimmedStepsHandTheirCopiesOnAndUndoRestoresEveryPart)
{
    constexpr int kParts = 4;
    for (int i = 0; i < kParts; ++i) {
        gomb::TMeshBase sphere = meshfix::Icosphere(1 + i % 2, 10);
        for (int v = 0; v < sphere.GetVNum(); ++v)
            sphere.GetV(v).Pos() += Pnt3(30.0 * i, 0, 0);
        paintfix::AddPlainPart(*doc, sphere, 0x0000FF);
    }
    partcmd::RecordResize(*doc);
    // The last part is never painted: its only mesh copy is this step's.
    const gomb::XToyModelUndoRedoData& base = Snapshot(doc->UndoStepCount() - 1);
    ASSERT_EQ(int(base.toySnaps.size()), kParts);
    const Pnt3* baseCopy = base.toySnaps[kParts - 1].meshSnap.positions.begin();
    ASSERT_NE(baseCopy, nullptr);

    // Each step paints a face of its own on one of the first three parts (which
    // gives the part a picture of its own); the states after each step.
    std::vector<std::vector<PartState>> states;
    constexpr int kSteps = 7;
    for (int s = 0; s < kSteps; ++s) {
        paintfix::PaintPattern(*doc, Mesh(s % 3), s);
        RecordPaintStep(s % 3);
        std::vector<PartState> now;
        for (int p = 0; p < kParts; ++p)
            now.push_back(StateOf(p));
        states.push_back(now);
    }
    // Kept: the three steps before the last, and the last.
    ASSERT_EQ(doc->UndoStepCount(), UndoHistory::kPaintSteps + 1);
    const gomb::XToyModelUndoRedoData& oldest = Snapshot(0);
    ASSERT_EQ(int(oldest.toySnaps.size()), kParts);
    EXPECT_EQ(oldest.toySnaps[kParts - 1].meshSnap.positions.begin(), baseCopy)
        << "the unpainted part's mesh copy was copied again instead of handed on";

    // Undo walks back to the oldest kept step, each part as it was then.
    for (int back = 1; back <= UndoHistory::kPaintSteps; ++back) {
        ASSERT_TRUE(doc->IsCanUnDo());
        doc->Undo();
        const std::vector<PartState>& then = states[size_t(kSteps - 1 - back)];
        for (int p = 0; p < kParts; ++p)
            EXPECT_TRUE(StateOf(p) == then[size_t(p)]) << "part " << p << " after " << back << " undos";
    }
    EXPECT_FALSE(doc->IsCanUnDo());
}
