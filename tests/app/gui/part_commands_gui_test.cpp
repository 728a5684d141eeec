// The whole-part commands through the command route of the real 3D view, its
// free-hand tool and a real document: copy, paste, mirrored paste and delete
// with their enable rules and undo steps, the model-size and plane dialogs
// driven through their controls, the whole-mesh commands, and the drawn
// symmetry plane and transform handles read back from the frame.
#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <deque>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/frame/command_table.h"
#include "app/frame/toy_view_commands.h"
#include "app/frame/toy_view_part_commands.h"
#include "app/model/draw_doc.h"
#include "app/model/draw_doc_view_document.h"
#include "app/model/part_commands.h"
#include "app/model/part_tex_paint.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/registration/tools_registration.h"
#include "app/views/view_frame.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/command_registry.h"
#include "platform/control_id.h"
#include "platform/prompter.h"
#include "platform/wait_cursor.h"
#include "tests/app/gui/command_view_fixture.h"
#include "tests/app/gui/document_sees_view.h"
#include "tests/app/gui/rendered_view_fixture.h"
#include "tests/app/gui/view_mouse.h"
#include "tests/kernel/editing/editing_fixtures.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/referee/mesh_referee_kernel.h"
#include "tests/viewlib/view_fixture.h"

using gomb::Pnt3;

namespace {

class NoFrame : public ViewFrame {
public:
    void ActivateToyPane() override {}
    bool IsToyViewActive() const override { return true; }
    void SetToolButtonStates(bool, bool, bool, bool) override {}
    void SetPaletteButtonColour(uint32_t) override {}
};

struct PartView : CommandViewFixture<NoFrame> {
    ~PartView() { ToyViewCommands::SetModalRunner(nullptr); }

    // n cubes of side 40, 100 apart along x, painted, with ids from 0.
    void SetParts(int n, double side = 40)
    {
        doc.m_model.subToys.clear();
        for (int i = 0; i < n; ++i) {
            gomb::TMeshBase m = meshfix::Cube(side);
            for (int v = 0; v < m.GetVNum(); ++v)
                m.GetV(v).Pos() += Pnt3(-150 + 100 * i, 0, 0);
            m.ComputeNormals(true, true);
            gomb::XSubToy part;
            part.mesh3D = gomb::TMesh(m);
            part.name = "Part" + std::to_string(i);
            part.id = doc.m_nextToyId++;
            part.color = 0x00FF00;
            doc.m_model.subToys.push_back(part);
            InitSubToyTexPaint(doc, i, part.color);
        }
        // A step for undo to come back to.
        partcmd::RecordResize(doc);
    }
    // One part of the given mesh, painted, with id 0.
    void SetPart(const gomb::TMeshBase& mesh)
    {
        doc.m_model.subToys.clear();
        gomb::TMeshBase m = mesh;
        m.ComputeNormals(true, true);
        gomb::XSubToy part;
        part.mesh3D = gomb::TMesh(m);
        part.name = "Part0";
        part.id = doc.m_nextToyId++;
        part.color = 0x00FF00;
        doc.m_model.subToys.push_back(part);
        InitSubToyTexPaint(doc, 0, part.color);
        partcmd::RecordResize(doc);
    }
    void Select(std::initializer_list<int> parts)
    {
        doc.m_model.selIdx.clear();
        for (int i : parts)
            doc.m_model.selIdx.push_back(i);
        Tool()->m_pickedToys = doc.m_model.selIdx;
    }
    bool Enabled(unsigned id) { return platform::Commands().Query(id).enabled; }
    template <class W>
    static W* Control(QWidget& dialog, int id)
    {
        return dynamic_cast<W*>(platform::FindDescendantById(&dialog, id));
    }
};

} // namespace

TEST(PartCommandsGui, CopyPasteMirrorAndDeleteThroughTheMenus)
{
    PartView t;
    ASSERT_TRUE(t.s.exposed);
    t.SetParts(2);
    t.Select({0, 1});
    EXPECT_TRUE(t.Enabled(cmd::kCopy));
    EXPECT_TRUE(t.Enabled(cmd::kDelete));
    EXPECT_FALSE(t.Enabled(cmd::kPaste));
    EXPECT_FALSE(t.Enabled(cmd::kMirrorPaste));
    EXPECT_TRUE(t.Enabled(cmd::kModelSize));
    EXPECT_TRUE(t.Enabled(cmd::kRefineAll));
    EXPECT_TRUE(t.Enabled(cmd::kSmoothAll));
    EXPECT_TRUE(t.Enabled(cmd::kSimplifyAll));
    // Symmetry works on one part: two are selected.
    EXPECT_FALSE(t.Enabled(cmd::kMirror));

    ASSERT_TRUE(t.Execute(cmd::kCopy));
    ASSERT_EQ(t.s.view.CopyList().size(), 2u);
    EXPECT_TRUE(t.Enabled(cmd::kPaste));
    const int steps = t.doc.UndoStepCount();
    ASSERT_TRUE(t.Execute(cmd::kPaste));
    ASSERT_TRUE(t.Execute(cmd::kPaste));
    ASSERT_EQ(t.doc.m_model.size(), 6);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 2);
    EXPECT_EQ(t.Tool()->m_nSubMode, SubMode::Select);
    for (int j = 0; j < 4; ++j) {
        const gomb::XSubToy& copy = t.doc.m_model.subToys[2 + j];
        EXPECT_EQ(copy.name, "Toy" + std::to_string(copy.id));
        const double d = 100.0 * (j + 1);
        const Pnt3 expected = t.doc.m_model.subToys[j % 2].mesh3D.GetV(3).Pos() + Pnt3(d, d, d);
        EXPECT_NEAR((copy.mesh3D.GetV(3).Pos() - expected).Magnitude(), 0, 1e-9) << j;
    }

    // Mirrored paste: cancelled it adds nothing; up-down (283) mirrors y.
    ToyViewCommands::SetModalRunner([](QDialog& dlg) { dlg.reject(); });
    ASSERT_TRUE(t.Execute(cmd::kMirrorPaste));
    EXPECT_EQ(t.doc.m_model.size(), 6);
    EXPECT_EQ(t.Tool()->m_nSubMode, SubMode::Select);
    t.s.view.m_viewIndex = 6;
    double minX, maxX, maxY, minY, maxZ, minZ;
    t.doc.m_model.GetToyBox(minX, maxX, maxY, minY, maxZ, minZ);
    ToyViewCommands::SetModalRunner([](QDialog& dlg) {
        auto* radio = PartView::Control<QAbstractButton>(dlg, 283);
        ASSERT_NE(radio, nullptr);
        radio->click();
        dlg.accept();
    });
    ASSERT_TRUE(t.Execute(cmd::kMirrorPaste));
    ASSERT_EQ(t.doc.m_model.size(), 8);
    EXPECT_EQ(t.s.view.m_viewIndex, 0);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 3);
    gomb::TMesh& mirrored = t.doc.m_model.subToys[6].mesh3D;
    mirrored.ComputeMeshBox3D();
    EXPECT_NEAR(mirrored.MeshBox.pmin.y, maxY, 1e-9); // against the model's top before the paste
    EXPECT_GT(mirrored.Get3DVolume(), 0);

    // Delete: No keeps everything, Yes deletes the picked part and the copy list.
    t.Tool()->m_pickedToys.clear();
    t.Tool()->m_pickedToys.push_back(1);
    t.answers = {platform::MsgAnswer::No};
    ASSERT_TRUE(t.Execute(cmd::kDelete));
    EXPECT_EQ(t.doc.m_model.size(), 8);
    EXPECT_EQ(t.messages.back(), "确定要删除选中的模型吗？");
    t.answers = {platform::MsgAnswer::Yes};
    ASSERT_TRUE(t.Execute(cmd::kDelete));
    EXPECT_EQ(t.doc.m_model.size(), 7);
    EXPECT_EQ(t.doc.m_model.subToys[1].name, "Toy" + std::to_string(t.doc.m_model.subToys[1].id));
    EXPECT_FALSE(t.Enabled(cmd::kPaste));
    EXPECT_FALSE(t.Enabled(cmd::kDelete));
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 4);

    // Deleting every part puts the camera back and returns to sketching.
    t.s.view.m_node.Translate(nullptr, Pnt3(30, 0, 0));
    t.s.view.m_orientNode.Translate(nullptr, Pnt3(0, 12, 0));
    t.s.view.m_auxPoint = Pnt3(7, -3, 0);
    t.Tool()->m_pickedToys.clear();
    t.doc.m_model.selIdx.clear(); // no highlight, which the undo does not bring back
    // Where the window shows the parts before they go: the pixels unlike the
    // background, which the corner shows.
    auto picture = [&t] {
        CToyView& v = t.s.view;
        v.RenderFrame(false);
        v.m_gl.SceneBegin();
        const std::vector<unsigned char> px = ReadBack(0, 0, v.m_gl.Width(), v.m_gl.Height());
        v.m_gl.SceneEnd();
        std::vector<bool> covered(px.size() / 4);
        for (size_t i = 0; i < covered.size(); ++i)
            covered[i] = px[4 * i] != px[0] || px[4 * i + 1] != px[1] || px[4 * i + 2] != px[2];
        return covered;
    };
    const std::vector<bool> seen = picture();
    const double cameraX = t.s.view.m_node.GetLocalMatrix().m[12];
    for (int i = 0; i < t.doc.m_model.size(); ++i)
        t.Tool()->m_pickedToys.push_back(i);
    t.answers = {platform::MsgAnswer::Yes};
    ASSERT_TRUE(t.Execute(cmd::kDelete));
    EXPECT_EQ(t.doc.m_model.size(), 0);
    EXPECT_EQ(t.Tool()->m_nSubMode, SubMode::Outline);
    auto expectStartCamera = [&t] {
        EXPECT_NEAR(t.s.view.m_node.GetLocalMatrix().m[12], 7, 1e-9);
        EXPECT_NEAR(t.s.view.m_node.GetLocalMatrix().m[13], -3, 1e-9);
        EXPECT_NEAR(t.s.view.m_orientNode.GetLocalMatrix().m[13], 0, 1e-9);
    };
    expectStartCamera();
    EXPECT_TRUE(t.answers.empty());

    // Its undo shows the parts from the camera they were seen with, not shifted
    // by the start's; the redo goes to the start again.
    const DocumentSeesView sees(t.s.view, t.doc);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        t.s.view.UnDo(); // what the undo command runs
        ASSERT_EQ(t.doc.m_model.size(), 7);
        EXPECT_NEAR(t.s.view.m_node.GetLocalMatrix().m[12], cameraX, 1e-9);
        EXPECT_NEAR(t.s.view.m_orientNode.GetLocalMatrix().m[13], 12, 1e-9);
        const std::vector<bool> now = picture();
        ASSERT_EQ(now.size(), seen.size());
        int moved = 0;
        for (size_t i = 0; i < now.size(); ++i)
            moved += now[i] != seen[i] ? 1 : 0;
        EXPECT_EQ(moved, 0) << "the parts stand where they were seen";
        t.s.view.ReDo();
        EXPECT_EQ(t.doc.m_model.size(), 0);
        expectStartCamera();
    }
}

TEST(PartCommandsGui, ModelSizeDialogAndWholeMeshCommands)
{
    PartView t;
    ASSERT_TRUE(t.s.exposed);
    t.SetParts(1);
    const Pnt3 corner = t.doc.m_model.subToys[0].mesh3D.GetV(7).Pos();
    const int steps = t.doc.UndoStepCount();

    // Closed without Apply: no step.
    ToyViewCommands::SetModalRunner([](QDialog& dlg) { dlg.reject(); });
    ASSERT_TRUE(t.Execute(cmd::kModelSize));
    EXPECT_EQ(t.doc.UndoStepCount(), steps);

    // Typing a height of twice the cube's 4 cm doubles the other fields; Apply
    // scales the part by 2 about the origin; Enter does not close the dialog.
    std::string width, heightLabel;
    bool stillOpen = false;
    ToyViewCommands::SetModalRunner([&](QDialog& dlg) {
        dlg.show();
        auto* height = PartView::Control<QLineEdit>(dlg, 220);
        auto* apply = PartView::Control<QAbstractButton>(dlg, 3);
        ASSERT_NE(height, nullptr);
        ASSERT_NE(apply, nullptr);
        EXPECT_EQ(height->text().toStdString(), "4.0000");
        height->selectAll();
        QTest::keyClicks(height, "8");
        width = PartView::Control<QLineEdit>(dlg, 221)->text().toStdString();
        apply->click();
        heightLabel = PartView::Control<QWidget>(dlg, 284)->property("text").toString().toStdString();
        QTest::keyClick(height, Qt::Key_Return);
        stillOpen = dlg.isVisible();
        dlg.reject();
    });
    ASSERT_TRUE(t.Execute(cmd::kModelSize));
    EXPECT_EQ(width, "8.0000");
    EXPECT_EQ(heightLabel, "8.0000");
    EXPECT_TRUE(stillOpen);
    const Pnt3 scaled = t.doc.m_model.subToys[0].mesh3D.GetV(7).Pos();
    EXPECT_NEAR((scaled - corner * 2.0).Magnitude(), 0, 1e-9);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);
    t.doc.Undo();
    EXPECT_NEAR((t.doc.m_model.subToys[0].mesh3D.GetV(7).Pos() - corner).Magnitude(), 0, 1e-9);

    // In inches the range is the same numbers: 150 is taken (more than 200 cm),
    // 250 is refused with a message naming 200.
    ASSERT_TRUE(t.doc.SetUnitAndGrid(2, 4, 1.0));
    t.messages.clear();
    std::vector<std::string> heights;
    ToyViewCommands::SetModalRunner([&](QDialog& dlg) {
        dlg.show();
        auto* height = PartView::Control<QLineEdit>(dlg, 220);
        auto* apply = PartView::Control<QAbstractButton>(dlg, 3);
        ASSERT_NE(height, nullptr);
        ASSERT_NE(apply, nullptr);
        for (const char* typed : {"150", "250"}) {
            height->selectAll();
            QTest::keyClicks(height, typed);
            apply->click();
            heights.push_back(PartView::Control<QWidget>(dlg, 284)->property("text").toString().toStdString());
        }
        dlg.reject();
    });
    ASSERT_TRUE(t.Execute(cmd::kModelSize));
    EXPECT_EQ(heights, (std::vector<std::string>{"150.0000", "150.0000"}));
    EXPECT_EQ(t.messages, std::vector<std::string>{"长度数值越界！ 请输入一个在0.001和200.0000之间的数字。"});
    t.doc.Undo();
    ASSERT_TRUE(t.doc.SetUnitAndGrid(0, 4, 1.0));

    // Whole refinement of the only, unselected part selects and refines it.
    ToyViewCommands::SetModalRunner(nullptr);
    t.doc.m_model.selIdx.clear();
    const int verts = t.doc.m_model.subToys[0].mesh3D.GetVNum();
    const int before = t.doc.UndoIndex();
    ASSERT_TRUE(t.Execute(cmd::kRefineAll));
    EXPECT_GT(t.doc.m_model.subToys[0].mesh3D.GetVNum(), verts);
    ASSERT_EQ(t.doc.m_model.selIdx.size(), 1u);
    EXPECT_EQ(t.Tool()->m_nSubMode, SubMode::Select);
    EXPECT_EQ(CommandsOf(t.s.view)->ContextHelpId(), 10049);
    EXPECT_EQ(t.doc.UndoIndex(), before + 1);

    // A mesh over the vertex limit: the message, nothing refined, no step.
    gomb::XSubToy dense;
    dense.mesh3D = gomb::TMesh(meshfix::Grid(159));
    dense.id = t.doc.m_nextToyId++;
    t.doc.m_model.subToys.push_back(dense);
    t.Select({0, 1});
    const int refined = t.doc.m_model.subToys[0].mesh3D.GetVNum();
    ASSERT_TRUE(t.Execute(cmd::kRefineAll));
    EXPECT_EQ(t.messages.back(), "模型的网格已经很密了，不能对该模型的网格加密！");
    EXPECT_EQ(t.doc.m_model.subToys[0].mesh3D.GetVNum(), refined);
    EXPECT_EQ(t.Tool()->m_nSubMode, SubMode::Outline);
    EXPECT_EQ(t.doc.UndoIndex(), before + 1);

    // Whole smoothing of the first part moves its corners inwards.
    t.Select({0});
    const Pnt3 far = t.doc.m_model.subToys[0].mesh3D.GetV(7).Pos();
    ASSERT_TRUE(t.Execute(cmd::kSmoothAll));
    EXPECT_GT((t.doc.m_model.subToys[0].mesh3D.GetV(7).Pos() - far).Magnitude(), 0.5);
    EXPECT_EQ(CommandsOf(t.s.view)->ContextHelpId(), 10047);
    EXPECT_EQ(t.doc.UndoIndex(), before + 2);

    // Whole simplification roughly halves the refined mesh.
    const int many = t.doc.m_model.subToys[0].mesh3D.GetVNum();
    ASSERT_TRUE(t.Execute(cmd::kSimplifyAll));
    EXPECT_LE(t.doc.m_model.subToys[0].mesh3D.GetVNum(), many / 2 + 2);
    EXPECT_EQ(CommandsOf(t.s.view)->ContextHelpId(), 10050);
    EXPECT_EQ(t.Tool()->m_nSubMode, SubMode::Select);
    EXPECT_EQ(t.doc.UndoIndex(), before + 3);
}

// The size fields take a number key by key, as the user types it: a sign only
// first, one point, at most four decimals; letters, spaces and a second point are
// dropped, so the other fields never follow a text that is no number.
TEST(PartCommandsGui, ModelSizeFieldsTakeOnlyANumberAsItIsTyped)
{
    PartView t;
    ASSERT_TRUE(t.s.exposed);
    t.SetParts(1);
    const struct {
        const char* typed; // over the whole height, selected
        const char* height;
        const char* width; // follows while the ratio is kept
    } rows[] = {
        {"abc", "4.0000", "4.0000"}, // nothing typed replaces the selection
        {"1e3", "13", "13.0000"},
        {"-5", "-5", "-5.0000"},
        {"5-", "5", "5.0000"},
        {" 6", "6", "6.0000"},
        {"1.2.3", "1.23", "1.2300"},
        {"2.123456", "2.1234", "2.1234"},
        {"+3x", "+3", "3.0000"},
    };
    std::vector<std::string> heights, widths;
    ToyViewCommands::SetModalRunner([&](QDialog& dlg) {
        dlg.show();
        auto* height = PartView::Control<QLineEdit>(dlg, 220);
        auto* width = PartView::Control<QLineEdit>(dlg, 221);
        ASSERT_NE(height, nullptr);
        ASSERT_NE(width, nullptr);
        height->setFocus();
        for (const auto& r : rows) {
            height->selectAll();
            QTest::keyClicks(height, QString::fromLatin1(r.typed));
            heights.push_back(height->text().toStdString());
            widths.push_back(width->text().toStdString());
        }
        dlg.reject();
    });
    ASSERT_TRUE(t.Execute(cmd::kModelSize));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].typed);
        ASSERT_LT(i, heights.size());
        EXPECT_EQ(heights[i], rows[i].height);
        EXPECT_EQ(widths[i], rows[i].width);
    }
}

// The parts a whole-mesh command changed stay selected and are drawn picked:
// Delete and Copy then take them, as they take parts picked by a click.
TEST(PartCommandsGui, PartsAWholeMeshCommandChangedAreThePickedParts)
{
    for (unsigned id : {cmd::kRefineAll, cmd::kSmoothAll, cmd::kSimplifyAll}) {
        SCOPED_TRACE(id);
        PartView t;
        ASSERT_TRUE(t.s.exposed);
        t.SetParts(3);
        t.Select({0, 2});
        ASSERT_TRUE(t.Execute(id));
        auto list = [](const gomb::cvector<int>& v) { return std::vector<int>(v.begin(), v.end()); };
        EXPECT_EQ(list(t.doc.m_model.selIdx), (std::vector<int>{0, 2}));
        EXPECT_EQ(list(t.Tool()->m_pickedToys), (std::vector<int>{0, 2}));
        EXPECT_TRUE(t.Enabled(cmd::kDelete));
        ASSERT_TRUE(t.Enabled(cmd::kCopy));
        ASSERT_TRUE(t.Execute(cmd::kCopy));
        EXPECT_EQ(t.s.view.CopyList().size(), 2u);
        t.answers = {platform::MsgAnswer::Yes};
        ASSERT_TRUE(t.Execute(cmd::kDelete));
        ASSERT_EQ(t.doc.m_model.size(), 1);
        EXPECT_EQ(t.doc.m_model.subToys[0].name, "Part1");
    }
}

// The whole simplification chosen again and again on a fat torus brings it
// down to a handful of vertices; its faces grow large against the tube's
// bends, and the second halving left three pairs of them crossing. Each time
// the part is sound and closed, or stays as it was.
TEST(PartCommandsGui, WholeSimplificationAgainAndAgainKeepsAFatTorusSound)
{
    PartView t;
    ASSERT_TRUE(t.s.exposed);
    gomb::TMeshBase torus = editfix::Torus(20, 12, 80, 8);
    for (int v = 0; v < torus.GetVNum(); ++v)
        torus.GetV(v).Pos().z *= 0.7;
    t.SetPart(torus);
    t.Select({0});
    int before = t.doc.m_model.subToys[0].mesh3D.GetVNum();
    for (int step = 0; step < 10; ++step) {
        ASSERT_TRUE(t.Execute(cmd::kSimplifyAll)) << step;
        const gomb::TMeshBase& mesh = t.doc.m_model.subToys[0].mesh3D;
        const referee::Verdict v = referee::Judge(mesh);
        EXPECT_TRUE(v.SoundClosed()) << "step " << step << ": " << v.Describe();
        // Fewer each time until no edge may go.
        if (mesh.GetVNum() == before)
            break;
        EXPECT_LT(mesh.GetVNum(), before) << step;
        before = mesh.GetVNum();
        t.Select({0});
    }
    EXPECT_LT(before, 40);
}

TEST(PartCommandsGui, SymmetryDialogDrawsThePlaneAndMakesASnappedCopy)
{
    PartView t;
    ASSERT_TRUE(t.s.exposed);
    t.SetParts(3);
    t.Select({0}); // x -150..-110; the third part's centre is at x = 70
    // The window point of a model point, with the view's matrices.
    auto toWindow = [&](const Pnt3& p) { return WindowPointOf(t.s.view, p, false); };
    const int steps = t.doc.UndoStepCount();

    int blackOnPlane = 0, whiteBeside = 0;
    ToyViewCommands::SetModalRunner([&](QDialog& dlg) {
        EXPECT_TRUE(t.s.view.Symmetry().Shown());
        EXPECT_EQ(t.Tool()->m_nSubMode, SubMode::SymmetryPlane);
        EXPECT_EQ(t.s.view.Symmetry().Toy(), 0);
        EXPECT_NEAR(t.s.view.Symmetry().Centre().x, -130, 1e-9);
        // The plane's dashed trace runs through the box centre from a tenth above
        // the box to a tenth below it.
        const Pnt3 top = toWindow(Pnt3(-130, 44, 1000));
        const Pnt3 bottom = toWindow(Pnt3(-130, -4, 1000));
        t.s.view.RenderFrame(false);
        const int x = int(top.x);
        for (int y = int(top.y) + 2; y <= int(bottom.y) - 2; ++y) {
            int dark = 0;
            for (int dx = -1; dx <= 1; ++dx) {
                const Rgb p = PixelAt(t.s.view, x + dx, y);
                dark += p.r < 60 && p.g < 60 && p.b < 60 ? 1 : 0;
            }
            blackOnPlane += dark > 0 ? 1 : 0;
        }
        const Rgb above = PixelAt(t.s.view, x, int(top.y) - 6);
        whiteBeside = above.r > 200 && above.g > 200 && above.b > 200;

        // A copy whose plane is slid over towards the third part snaps to its centre.
        PartView::Control<QAbstractButton>(dlg, 323)->click();
        PartView::Control<QAbstractButton>(dlg, 3)->click(); // to the maximum side
        EXPECT_EQ(t.s.view.Symmetry().Side(), -1);
        auto* slider = PartView::Control<QSlider>(dlg, 193);
        ASSERT_NE(slider, nullptr);
        // Grown model box max = 90 + 40 = 130; the plane at -110 + 0.7425 * 240 =
        // 68.2, within 2 of the third part's centre at 70.
        slider->setValue(297);
        EXPECT_NEAR(t.s.view.Symmetry().Centre().x, 68.2, 1e-9);
        EXPECT_TRUE(t.s.view.Symmetry().Snapped());
        dlg.accept();
    });
    EXPECT_TRUE(t.Enabled(cmd::kMirror));
    ASSERT_TRUE(t.Execute(cmd::kMirror));
    EXPECT_GT(blackOnPlane, 5);
    EXPECT_TRUE(whiteBeside);
    ASSERT_EQ(t.doc.m_model.size(), 4);
    gomb::TMesh& copy = t.doc.m_model.subToys[3].mesh3D;
    copy.ComputeMeshBox3D();
    // Mirrored about x = 70: -150..-110 becomes 250..290.
    EXPECT_NEAR(copy.MeshBox.pmin.x, 250, 1e-9);
    EXPECT_NEAR(copy.MeshBox.pmax.x, 290, 1e-9);
    EXPECT_FALSE(t.s.view.Symmetry().Shown());
    EXPECT_EQ(t.s.view.Symmetry().Toy(), -1);
    EXPECT_EQ(t.Tool()->m_nSubMode, SubMode::Select);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);

    // Cancel changes nothing and hides the plane.
    ToyViewCommands::SetModalRunner([](QDialog& dlg) { dlg.reject(); });
    t.Select({1});
    ASSERT_TRUE(t.Execute(cmd::kMirror));
    EXPECT_EQ(t.doc.m_model.size(), 4);
    EXPECT_FALSE(t.s.view.Symmetry().Shown());
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 1);

    // A symmetric body about the plane slid to 0.25 of the slider from the middle
    // (the default type): part 1 (x -50..-10) is cut at -30 + 0.25 * 0.9 * 40 = -21
    // and keeps its side beyond the plane.
    ToyViewCommands::SetModalRunner([&](QDialog& dlg) {
        EXPECT_EQ(t.Query(cmd::kMirror).check, 1);
        PartView::Control<QSlider>(dlg, 193)->setValue(100);
        EXPECT_NEAR(t.s.view.Symmetry().Centre().x, -21, 1e-9);
        dlg.accept();
    });
    t.Select({1});
    ASSERT_TRUE(t.Execute(cmd::kMirror));
    ASSERT_EQ(t.doc.m_model.size(), 4);
    gomb::TMesh& body = t.doc.m_model.subToys[1].mesh3D;
    body.ComputeMeshBox3D();
    // Symmetric about the plane, within the kept side and its mirror image (the
    // kernel smooths the seam of so coarse a mesh inwards).
    EXPECT_NEAR(body.MeshBox.pmin.x + body.MeshBox.pmax.x, -42, 1e-6);
    EXPECT_GE(body.MeshBox.pmin.x, -32 - 1e-6);
    EXPECT_LT(body.MeshBox.pmin.x, -25);
    EXPECT_EQ(t.doc.UndoStepCount(), steps + 2);
    EXPECT_FALSE(t.s.view.Symmetry().Shown());
}

// Copies and mirror images of big parts take a while: the commands show the busy
// cursor while they work (after their dialog, never over it), as the whole-mesh
// commands do; a cancelled dialog changes nothing and shows none.
TEST(PartCommandsGui, CopiesAndMirrorImagesShowTheBusyCursorWhileTheyWork)
{
    PartView t;
    ASSERT_TRUE(t.s.exposed);
    t.SetParts(2);
    t.Select({0});
    ASSERT_TRUE(t.Execute(cmd::kCopy));
    std::vector<bool> busy;
    bool dialogOpen = false;
    const platform::WaitCursorHook cursor = platform::SetWaitCursorHook([&](bool on) {
        busy.push_back(on);
        EXPECT_FALSE(dialogOpen) << "busy over the dialog";
    });
    auto answer = [&dialogOpen](bool accept, int type) {
        return [&dialogOpen, accept, type](QDialog& dlg) {
            dialogOpen = true;
            if (type == 2)
                PartView::Control<QAbstractButton>(dlg, 323)->click(); // a mirrored copy
            dialogOpen = false;
            accept ? dlg.accept() : dlg.reject();
        };
    };
    const struct {
        const char* what;
        unsigned id;
        std::function<void(QDialog&)> dialog;
        int partsAdded;
        std::vector<bool> busy;
    } rows[] = {
        {"paste", cmd::kPaste, nullptr, 1, {true, false}},
        {"mirrored paste", cmd::kMirrorPaste, answer(true, 0), 1, {true, false}},
        {"mirrored paste cancelled", cmd::kMirrorPaste, answer(false, 0), 0, {}},
        {"symmetric body", cmd::kMirror, answer(true, 0), 0, {true, false}},
        {"symmetric copy", cmd::kMirror, answer(true, 2), 1, {true, false}},
        {"symmetry cancelled", cmd::kMirror, answer(false, 0), 0, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        t.Select({0});
        ToyViewCommands::SetModalRunner(r.dialog);
        const int parts = t.doc.m_model.size();
        const int steps = t.doc.UndoStepCount();
        busy.clear();
        ASSERT_TRUE(t.Execute(r.id));
        EXPECT_EQ(t.doc.m_model.size(), parts + r.partsAdded);
        EXPECT_EQ(t.doc.UndoStepCount(), steps + (r.busy.empty() ? 0 : 1));
        EXPECT_EQ(busy, r.busy);
    }
    platform::SetWaitCursorHook(cursor);
}

namespace {

// A unit cube at the origin, picked, with the gizmo `mode`
// over it on a white background.
void GizmoOnACube(RenderedView& t, TransformMode mode)
{
    gomb::XSubToy& part = t.doc.AddCube(Pnt3(-0.5, -0.5, -0.5), 1);
    part.mesh3D.Centre3D = Pnt3(0, 0, 0);
    t.tool->curPicked = 0;
    t.s.view.Transform().SetMode(mode);
    t.s.view.m_bgColor = 0xFFFFFF;
}

} // namespace

TEST(GizmoGui, HandlesKeepTheirScreenSizeAtAnyZoomAndPixelsAreRead)
{
    RenderedView t;
    ASSERT_TRUE(t.s.exposed);
    CToyView& v = t.s.view;
    GizmoOnACube(t, TransformMode::Move);

    // The far end of the x handle (line and arrowhead) in the row through the
    // part's centre, and the top of the y handle in its column.
    auto extent = [&](int& right, int& top) {
        v.RenderFrame(false);
        right = top = -1;
        for (int x = t.W / 2; x < t.W; ++x) {
            const Rgb p = PixelAt(v, x, t.H / 2);
            if (p.r < 200 || p.g < 200 || p.b < 200)
                right = x;
        }
        for (int y = t.H / 2; y >= 0; --y) {
            const Rgb p = PixelAt(v, t.W / 2, y);
            if (p.r < 200 || p.g < 200 || p.b < 200)
                top = y;
        }
    };
    int right500, top500, right1500, top1500;
    v.m_halfWidth = 500;
    extent(right500, top500);
    v.m_halfWidth = 1500;
    extent(right1500, top1500);
    // 120 units of s: 120 / 1400 of the first drawn width.
    const double expected = 120.0 * v.InitialWidth() / 1400;
    EXPECT_NEAR(right500 - t.W / 2, expected, 5); // the arrow's thin, lit tip may fade
    EXPECT_NEAR(right1500 - right500, 0, 2);
    EXPECT_NEAR(top1500 - top500, 0, 2);
    EXPECT_NEAR(t.H / 2 - top500, expected, 5);

    // A brush radius in model units follows the zoom.
    v.Tools().brushRadius = 15;
    for (double half : {500.0, 1500.0}) {
        v.m_halfWidth = half;
        EXPECT_NEAR(v.PixelsToModelLength(), 15 * 2 * half / t.W, 1e-4) << half;
    }
    // The colour of a pixel: the background away from the model, as 0x00BBGGRR.
    v.Transform().Clear();
    v.m_bgColor = 0x204080;
    EXPECT_EQ(v.GetPixelColor(t.W - 5, 5), 0x204080);
    EXPECT_EQ(v.GetPixelColor(-1, 5), 0xFF8080); // outside: nothing read
}

// The rotate gizmo's rings show in their own colours, as the tips name them
// (drag the red, green or blue arc): lit like solids, the lines took the shade
// of the last normal drawn and came out nearly black. Seen from the front the x
// and y half-rings stand edge-on as a red column and a green row through the
// centre; the z ring (blue) and the outer ring (cyan) cross the row further out.
TEST(GizmoGui, TheRotateRingsShowInTheirOwnColours)
{
    RenderedView t;
    ASSERT_TRUE(t.s.exposed);
    CToyView& v = t.s.view;
    GizmoOnACube(t, TransformMode::Rotate);
    v.RenderFrame(false);
    auto pure = [](const Rgb& p, bool r, bool g, bool b) {
        auto on = [](int c, bool want) { return want ? c > 200 : c < 60; };
        return on(p.r, r) && on(p.g, g) && on(p.b, b);
    };
    bool green = false, blue = false, cyan = false, red = false;
    for (int x = t.W / 2 + 10; x < t.W; ++x) {
        const Rgb p = PixelAt(v, x, t.H / 2);
        green = green || pure(p, false, true, false);
        blue = blue || pure(p, false, false, true);
        cyan = cyan || pure(p, false, true, true);
    }
    for (int y = t.H / 2 - 10; y >= 0; --y)
        red = red || pure(PixelAt(v, t.W / 2, y), true, false, false);
    EXPECT_TRUE(red);
    EXPECT_TRUE(green);
    EXPECT_TRUE(blue);
    EXPECT_TRUE(cyan);
}
