// The step list: its limits, the redo tail, folding and the paint trim, over
// model snapshots reduced to what the list reads of them.
#include <gtest/gtest.h>

#include <vector>

#include "app/model/model_snapshot_access.h"
#include "app/model/undo_history.h"

namespace {

// A model snapshot reduced to part ids, flags and two values standing for the
// copied meshes and paint.
struct FakeRecord {
    int id = 0;
    bool mesh = false;
    bool paint = false;
    int meshValue = 0;
    int paintValue = 0;
    int images = 1;
};

class FakeSnapshot : public gomb::CtrlEntity {
public:
    std::vector<FakeRecord> records;
    uint32_t ClassID() const override { return gomb::classid::XToyModelUndoRedoData; }
    gomb::CtrlEntity* CreateMe() const override { return new FakeSnapshot(*this); }
    gomb::CtrlEntity& operator=(const gomb::CtrlEntity& o) override
    {
        if (&o != this && o.ClassID() == ClassID()) {
            gomb::CtrlEntity::operator=(o);
            records = static_cast<const FakeSnapshot&>(o).records;
        }
        return *this;
    }
};

// Another kind of entity in a step (a view snapshot).
class OtherEntity : public gomb::CtrlEntity {
public:
    uint32_t ClassID() const override { return gomb::classid::XViewDirUndoRedoData; }
    gomb::CtrlEntity* CreateMe() const override { return new OtherEntity(*this); }
};

class FakeAccess : public ModelSnapshotAccess {
    static const FakeRecord& R(const gomb::CtrlEntity& s, int r)
    {
        return static_cast<const FakeSnapshot&>(s).records[std::size_t(r)];
    }
    static FakeRecord& W(gomb::CtrlEntity& s, int r)
    {
        return static_cast<FakeSnapshot&>(s).records[std::size_t(r)];
    }

public:
    int RecordCount(const gomb::CtrlEntity& s) const override
    {
        return int(static_cast<const FakeSnapshot&>(s).records.size());
    }
    int PartId(const gomb::CtrlEntity& s, int r) const override { return R(s, r).id; }
    bool MeshFlag(const gomb::CtrlEntity& s, int r) const override { return R(s, r).mesh; }
    bool PaintFlag(const gomb::CtrlEntity& s, int r) const override { return R(s, r).paint; }
    int PaintImageCount(const gomb::CtrlEntity& s, int r) const override { return R(s, r).images; }
    void TakeMesh(gomb::CtrlEntity& t, int r, const gomb::CtrlEntity& s, int sr) const override
    {
        W(t, r).id = R(s, sr).id;
        W(t, r).meshValue = R(s, sr).meshValue;
        W(t, r).mesh = true;
    }
    void TakePaint(gomb::CtrlEntity& t, int r, const gomb::CtrlEntity& s, int sr) const override
    {
        W(t, r).paintValue = R(s, sr).paintValue;
        W(t, r).images = R(s, sr).images;
        W(t, r).paint = true;
    }
    // A move leaves the source without its copy: whatever reads it afterwards
    // gets kMovedAway.
    void MoveMesh(gomb::CtrlEntity& t, int r, gomb::CtrlEntity& s, int sr) const override
    {
        TakeMesh(t, r, s, sr);
        W(s, sr).meshValue = kMovedAway;
        ++moves;
    }
    void MovePaint(gomb::CtrlEntity& t, int r, gomb::CtrlEntity& s, int sr) const override
    {
        TakePaint(t, r, s, sr);
        W(s, sr).paintValue = kMovedAway;
        ++moves;
    }
    static constexpr int kMovedAway = -777;
    mutable int moves = 0;
};

// One step: a view entity, then a snapshot of the given parts.
gomb::CtrlEntPtrArray StepOf(const std::vector<FakeRecord>& records)
{
    gomb::CtrlEntPtrArray step;
    step.push_back(new OtherEntity);
    FakeSnapshot* s = new FakeSnapshot;
    s->records = records;
    step.push_back(s);
    return step;
}

// One step of two snapshots (as when one operation records twice).
gomb::CtrlEntPtrArray StepOfTwo(const std::vector<FakeRecord>& a, const std::vector<FakeRecord>& b)
{
    gomb::CtrlEntPtrArray step = StepOf(a);
    FakeSnapshot* s = new FakeSnapshot;
    s->records = b;
    step.push_back(s);
    return step;
}

const FakeSnapshot& SnapshotOf(const UndoHistory& h, int i)
{
    return static_cast<const FakeSnapshot&>(*h.Step(i)[1]);
}

// Three parts; part p's mesh value in step n is 100 * n + p.
FakeRecord Part(int p, int step, bool mesh, bool paint = false, int images = 1)
{
    FakeRecord r;
    r.id = p;
    r.mesh = mesh;
    r.paint = paint;
    r.meshValue = mesh ? 100 * step + p : -1;
    r.paintValue = paint ? 100 * step + p : -1;
    r.images = images;
    return r;
}

} // namespace

TEST(UndoHistory, TwentyFiveStepsKeepTwentyOneAndTheOldestHasEveryPart)
{
    FakeAccess access;
    UndoHistory h(access);
    h.Reset(0);
    // Base step copies all three parts; then each step copies only part (n % 3).
    h.Add(StepOf({Part(0, 0, true, true), Part(1, 0, true, true), Part(2, 0, true, true)}));
    for (int n = 1; n < 25; ++n)
        h.Add(StepOf({Part(0, n, n % 3 == 0), Part(1, n, n % 3 == 1), Part(2, n, n % 3 == 2)}));
    ASSERT_EQ(h.Count(), 21);
    EXPECT_EQ(h.Index(), 20);
    // The oldest kept step is step 4 of the recording; folding carried the newest
    // earlier copy of each part into it.
    const FakeSnapshot& oldest = SnapshotOf(h, 0);
    ASSERT_EQ(oldest.records.size(), 3u);
    EXPECT_EQ(oldest.records[0].meshValue, 300);
    EXPECT_EQ(oldest.records[1].meshValue, 401);
    EXPECT_EQ(oldest.records[2].meshValue, 202);
    for (const FakeRecord& r : oldest.records) {
        EXPECT_TRUE(r.mesh);
        EXPECT_TRUE(r.paint) << "the base step's paint copies are carried forward too";
        EXPECT_EQ(r.paintValue, r.id);
    }
    // Folding moved the copies on rather than copying them.
    EXPECT_GT(access.moves, 0);
    // Every later step finds a mesh copy of every part at or below it.
    for (int i = 0; i < h.Count(); ++i)
        for (int p = 0; p < 3; ++p) {
            const gomb::CtrlEntity* s = nullptr;
            int rec = -1;
            EXPECT_TRUE(h.FindRecord(i, p, false, s, rec)) << i << " " << p;
        }
}

TEST(UndoHistory, RedoTailIsDroppedByANewStep)
{
    FakeAccess access;
    UndoHistory h(access);
    h.Reset(0);
    for (int n = 0; n < 5; ++n)
        h.Add(StepOf({Part(0, n, true)}));
    EXPECT_FALSE(h.CanRedo());
    ASSERT_TRUE(h.Back());
    ASSERT_TRUE(h.Back());
    EXPECT_TRUE(h.CanRedo());
    EXPECT_EQ(h.Index(), 2);
    h.Add(StepOf({Part(0, 9, true)}));
    EXPECT_EQ(h.Count(), 4);
    EXPECT_EQ(h.Index(), 3);
    EXPECT_FALSE(h.CanRedo());
    EXPECT_EQ(SnapshotOf(h, 3).records[0].meshValue, 900);
}

TEST(UndoHistory, EndsDoNotMove)
{
    FakeAccess access;
    UndoHistory h(access);
    EXPECT_EQ(h.Index(), -1);
    EXPECT_FALSE(h.CanUndo());
    EXPECT_FALSE(h.CanRedo());
    EXPECT_FALSE(h.Back());
    EXPECT_FALSE(h.Forward());
    h.Reset(0);
    h.Add(StepOf({Part(0, 0, true)}));
    EXPECT_EQ(h.Index(), 0);
    EXPECT_FALSE(h.CanUndo());
    EXPECT_FALSE(h.Back());
    EXPECT_FALSE(h.Forward());
}

TEST(UndoHistory, PaintImagesTrimToThreeOlderStepsWhichBecomeSelfContained)
{
    struct Case {
        const char* what;
        int images;       // images of the painted record in the newest step
        bool paintFlag;   // whether that record carries paint
        int stepsExpected;
    } cases[] = {
        {"two images trim", 2, true, 4},
        {"one image does not trim", 1, true, 8},
        {"images without paint flag do not trim", 2, false, 8},
    };
    for (const Case& c : cases) {
        FakeAccess access;
        UndoHistory h(access);
        h.Reset(0);
        h.Add(StepOf({Part(0, 0, true, true), Part(1, 0, true, true)}));
        for (int n = 1; n < 6; ++n)
            h.Add(StepOf({Part(0, n, n == 2), Part(1, n, false)}));
        h.Add(StepOf({Part(0, 6, false, c.paintFlag, c.images), Part(1, 6, false)}));
        h.Add(StepOf({Part(0, 7, false), Part(1, 7, false)}));
        EXPECT_EQ(h.Count(), c.stepsExpected) << c.what;
        if (c.stepsExpected != 4)
            continue;
        // Kept: steps 4, 5, 6 and the new 7. Step 4 received part 0's mesh of step 2,
        // part 1's mesh of step 0 and both paints of step 0.
        const FakeSnapshot& first = SnapshotOf(h, 0);
        EXPECT_EQ(first.records[0].meshValue, 200);
        EXPECT_EQ(first.records[1].meshValue, 1);
        EXPECT_EQ(first.records[0].paintValue, 0);
        EXPECT_EQ(first.records[1].paintValue, 1);
        EXPECT_TRUE(first.records[0].mesh && first.records[1].mesh);
        // The trimmed steps' copies moved: none was copied.
        EXPECT_EQ(access.moves, 4) << c.what;
        // Undo stops after three steps.
        int undos = 0;
        while (h.Back())
            ++undos;
        EXPECT_EQ(undos, 3);
    }
}

TEST(UndoHistory, StoredStepsAreCopies)
{
    FakeAccess access;
    UndoHistory h(access);
    h.Reset(0);
    gomb::CtrlEntPtrArray records = StepOf({Part(0, 1, true)});
    h.Add(records);
    static_cast<FakeSnapshot*>(records[1])->records[0].meshValue = 77;
    EXPECT_EQ(SnapshotOf(h, 0).records[0].meshValue, 100);
}

TEST(UndoHistory, AnAdoptedStepIsTheRecordsThemselves)
{
    FakeAccess access;
    UndoHistory h(access);
    h.Reset(0);
    h.Add(StepOf({Part(0, 0, true)}));
    h.Add(StepOf({Part(0, 1, true)}));
    ASSERT_TRUE(h.Back());
    // Adopting drops the redo tail as Add does, and takes the entities without a copy.
    gomb::CtrlEntPtrArray records = StepOf({Part(0, 2, true), Part(1, 2, true)});
    const gomb::CtrlEntity* view = records[0];
    const gomb::CtrlEntity* snapshot = records[1];
    h.Adopt(records);
    EXPECT_EQ(records.size(), 0u);
    ASSERT_EQ(h.Count(), 2);
    EXPECT_EQ(h.Index(), 1);
    EXPECT_EQ(h.Step(1)[0], view);
    EXPECT_EQ(h.Step(1)[1], snapshot);
    EXPECT_EQ(SnapshotOf(h, 1).records.size(), 2u);
    EXPECT_EQ(SnapshotOf(h, 0).records[0].meshValue, 0);
    // The records can be filled again for the next step; the adopted one stays.
    records = StepOf({Part(0, 3, true)});
    h.Add(records);
    EXPECT_EQ(h.Count(), 3);
    EXPECT_EQ(h.Step(1)[1], snapshot);
}

// A copy that two snapshots of the receiving step lack reaches both: it moves
// into the first and is copied from there into the second, whether the step is
// folded at the cap or trimmed after paint.
TEST(UndoHistory, ACopyTwoSnapshotsLackReachesBoth)
{
    for (const bool paintTrim : {false, true}) {
        FakeAccess access;
        UndoHistory h(access);
        h.Reset(0);
        h.Add(StepOf({Part(0, 0, true, true), Part(1, 0, true, true)}));
        h.Add(StepOfTwo({Part(0, 1, false), Part(1, 1, true)}, {Part(0, 1, false), Part(1, 1, false)}));
        const int more = paintTrim ? 3 : UndoHistory::kStepCap;
        for (int n = 2; n < 2 + more; ++n)
            h.Add(StepOf({Part(0, n, false, paintTrim, 2), Part(1, n, false)}));
        const gomb::CtrlEntPtrArray& first = h.Step(0);
        ASSERT_EQ(first.size(), 3u) << paintTrim;
        for (unsigned e = 1; e < 3; ++e) {
            const FakeSnapshot& snap = static_cast<const FakeSnapshot&>(*first[int(e)]);
            EXPECT_TRUE(snap.records[0].mesh && snap.records[0].paint) << paintTrim << " " << e;
            EXPECT_EQ(snap.records[0].meshValue, 0) << paintTrim << " " << e;
            EXPECT_EQ(snap.records[0].paintValue, 0) << paintTrim << " " << e;
            EXPECT_EQ(snap.records[1].paintValue, 1) << paintTrim << " " << e;
        }
        // The step's own copy stays; the second snapshot gets part 1's mesh from the base step.
        EXPECT_EQ(static_cast<const FakeSnapshot&>(*first[1]).records[1].meshValue, 101) << paintTrim;
        EXPECT_EQ(static_cast<const FakeSnapshot&>(*first[2]).records[1].meshValue, 1) << paintTrim;
    }
}
