// The model tree's edits through the document: each change is one undo step,
// undo and redo bring the state back, and a refused edit records nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/model/draw_doc.h"
#include "kernel/shape/undo_snapshots.h"
#include "services/sys_manager.h"
#include "tests/app/model/doc_fakes.h"
#include "tests/kernel/mesh/mesh_fixtures.h"

namespace {

// A document with three cube parts and one recorded step, wired to a fake view. Part indices,
// names and ids agree at the start, so "Part2" is the part at index 2.
struct TreeDoc {
    TreeDoc()
    {
        doc = std::make_unique<CDrawDoc>();
        view.doc = doc.get();
        doc->SetViews(&view, nullptr);
        doc->OnNewDocument();
        // 0 has child 1; 2 stands alone.
        for (int i = 0; i < 3; ++i) {
            gomb::XSubToy part;
            part.id = doc->m_nextToyId++;
            part.name = "Part" + std::to_string(part.id);
            part.mesh3D = gomb::TMesh(meshfix::Cube(10));
            doc->m_model.subToys.push_back(part);
        }
        // A tree link is stored twice, as an index in the parent's sonIdx and in the child's
        // fatherIdx. Both sides must be set together, with -1 as the father of a root part.
        doc->m_model.subToys[0].sonIdx.push_back(1);
        doc->m_model.subToys[1].fatherIdx = 0;
        // The parts were added behind the history's back, so its records are replaced by one taken
        // with all three present. Undoing the first edit then lands on this tree and not on an
        // empty model.
        doc->m_undoRecords.clear();
        auto* data = new gomb::XToyModelUndoRedoData;
        doc->SetToysUndoRedoData(data, gomb::cvector<bool>(3, true), gomb::cvector<bool>(3, false));
        doc->m_undoRecords.push_back(data);
        doc->AddUndoRedoData();
    }
    ~TreeDoc()
    {
        // The project is closed while the document still exists; the document then goes before the
        // view it points to.
        CSysManager::GetInstance()->CloseProject(false);
        doc.reset();
    }
    gomb::XSubToy& Part(int i) { return doc->m_model.subToys[unsigned(i)]; }

    docfake::ToyView view;
    std::unique_ptr<CDrawDoc> doc;
};

} // namespace

TEST(DrawDocTree, EachEditIsOneStepThatUndoAndRedoReverse)
{
    // The edited predicate must be false on the starting tree, because it is tested after the
    // edit, after undo and again after redo.
    struct Case {
        const char* what;
        std::function<bool(TreeDoc&)> edit;
        std::function<bool(TreeDoc&)> edited;
    };
    // The third case moves 2 below 1, giving the chain 0, 1, 2; the fourth detaches 1. Both
    // predicates look at the parent's list as well as the child's index.
    const Case cases[] = {
        {"rename", [](TreeDoc& t) { return t.doc->RenameOneModel(2, "小熊"); },
            [](TreeDoc& t) { return t.Part(2).name == "小熊"; }},
        {"hide", [](TreeDoc& t) { return t.doc->SetOneModelShown(1, false); },
            [](TreeDoc& t) { return !t.Part(1).visible; }},
        {"re-parent", [](TreeDoc& t) { return t.doc->ReparentOneModel(2, 1); },
            [](TreeDoc& t) {
                return t.Part(2).fatherIdx == 1 && t.Part(1).sonIdx.size() == 1 && t.Part(1).sonIdx[0] == 2;
            }},
        {"to the root", [](TreeDoc& t) { return t.doc->ReparentOneModel(1, -1); },
            [](TreeDoc& t) { return t.Part(1).fatherIdx == -1 && t.Part(0).sonIdx.empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh document for each case keeps indices and the step count independent of earlier
        // edits.
        TreeDoc t;
        const int steps = t.doc->UndoStepCount();
        const int renders = t.view.renders;
        ASSERT_TRUE(c.edit(t));
        EXPECT_TRUE(c.edited(t));
        EXPECT_EQ(t.doc->UndoStepCount(), steps + 1);
        EXPECT_GT(t.view.renders, renders);
        EXPECT_TRUE(t.doc->IsNeedSave());

        t.doc->Undo();
        EXPECT_FALSE(c.edited(t));
        // The whole starting tree is checked whichever edit ran, so an undo that disturbs another
        // part's name, visibility or links also fails.
        EXPECT_EQ(t.Part(2).name, "Part2");
        EXPECT_TRUE(t.Part(1).visible);
        EXPECT_EQ(t.Part(1).fatherIdx, 0);
        EXPECT_EQ(t.Part(2).fatherIdx, -1);
        ASSERT_EQ(t.Part(0).sonIdx.size(), 1u);
        EXPECT_EQ(t.Part(0).sonIdx[0], 1);
        // The meshes are still there after the restore.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(t.Part(i).mesh3D.GetFNum(), 12) << "part " << i;

        t.doc->Redo();
        EXPECT_TRUE(c.edited(t));
    }
}

TEST(DrawDocTree, RefusedEditsChangeAndRecordNothing)
{
    TreeDoc t;
    const int steps = t.doc->UndoStepCount();
    EXPECT_FALSE(t.doc->RenameOneModel(0, ""));
    EXPECT_FALSE(t.doc->RenameOneModel(0, "two\nlines"));
    EXPECT_FALSE(t.doc->RenameOneModel(0, std::string(33, 'x')));
    EXPECT_FALSE(t.doc->RenameOneModel(0, "Part0")); // no change
    // Index 3 is one past the last part.
    EXPECT_FALSE(t.doc->RenameOneModel(3, "Name"));
    EXPECT_FALSE(t.doc->SetOneModelShown(0, true)); // already shown
    EXPECT_FALSE(t.doc->SetOneModelShown(-1, false));
    // Accepting this would close a loop, with 0 and 1 each the other's father.
    EXPECT_FALSE(t.doc->ReparentOneModel(0, 1)); // onto its own child
    EXPECT_FALSE(t.doc->ReparentOneModel(0, 0));
    EXPECT_FALSE(t.doc->ReparentOneModel(1, 0)); // already there
    // Compared once after all ten refused calls, so a stray step from any of them shows up here.
    EXPECT_EQ(t.doc->UndoStepCount(), steps);
    EXPECT_EQ(t.Part(0).name, "Part0");
    EXPECT_EQ(t.Part(0).fatherIdx, -1);
    EXPECT_EQ(t.Part(1).fatherIdx, 0);
}
