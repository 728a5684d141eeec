// What a walk through the modelling tools found in the program's window, each
// tool reached through the menus and keys and worked with the mouse: the tips
// follow a gesture that ends its own mode, undo and redo take the drawn path of a
// stretch along with the stretch, the symmetry dialog leaves the part it works
// on in sight, the joint's tips page names the colour the band is drawn in, the
// status line names a tool as soon as it is chosen and follows a sub-mode that a
// sketch dialog's buttons change, and a drag that a command, a right click or an
// undo ends before its release, or whose release goes to another window, stays
// in the history as its own step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <cmath>
#include <vector>

#include "app/frame/command_table.h"
#include "app/frame/plane_dialogs.h"
#include "app/model/part_tex_paint.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/views/view_rules.h"
#include "tests/app/gui/menu_choice.h"
#include "tests/app/gui/tips_window_check.h"
#include "tests/app/gui/view_mouse.h"
#include "tests/app/gui/window_strokes.h"
#include "tests/viewlib/view_fixture.h"

using gomb::Pnt3;
using menuchoice::Choose;
using strokes::Line;

namespace {

// The program's window with the given parts, its tips shown, and a mouse on the
// 3D view.
struct Walk : menuchoice::ReachWindow {
    ViewMouse mouse;

    explicit Walk(const std::vector<std::pair<gomb::TMeshBase, double>>& parts)
    {
        if (!frame)
            return;
        // The window of ReachWindow comes with two cubes; the walk sets its own parts.
        doc->m_model.subToys.clear();
        AddParts(parts);
        mouse.view = &View();
        mouse.w = View().GetGLWindow();
        Execute(cmd::kViewFront);
    }
    // A window point of the 3D view in global screen coordinates.
    QPoint Global(const CPoint& p) { return mouse.w->mapToGlobal(mouse.At(p.x, p.y)); }
    CPoint At(double x, double y) { return mouse.WindowOf(Pnt3(x, y, 0)); }
    bool Menu(const char* top, const char* item)
    {
        return Choose(main, {QString::fromUtf8(top), QString::fromUtf8(item)});
    }
};

// What a drag can change in part 0: its vertices and which faces carry paint
// of their own.
struct PartPrint {
    std::vector<Pnt3> at;
    std::vector<bool> painted;
    bool operator==(const PartPrint& o) const
    {
        if (painted != o.painted || at.size() != o.at.size())
            return false;
        for (size_t i = 0; i < at.size(); ++i)
            if ((at[i] - o.at[i]).Magnitude() != 0)
                return false;
        return true;
    }
};

PartPrint PrintOf(const gomb::XSubToy& part)
{
    PartPrint p;
    const gomb::TMesh& mesh = part.mesh3D;
    for (int v = 0; v < mesh.GetVNum(); ++v)
        p.at.push_back(mesh.GetV(v).Pos());
    const TexPaint& paint = const_cast<gomb::TMesh&>(mesh).GetTexPaint();
    for (int f = 0; f < int(paint.faceInfo.size()); ++f)
        p.painted.push_back(paint.faceInfo[f].painted);
    return p;
}

// Part 0 painted dark red as the history's only step, and green as the brush's
// colour: a paint stroke shows in the faces' own paint.
void PaintBaseAsTheFirstStep(Walk& p)
{
    InitSubToyTexPaint(*p.doc, 0, 0xC00000);
    p.doc->m_undoRecords.clear();
    auto* data = new gomb::XToyModelUndoRedoData;
    p.doc->SetToysUndoRedoData(data, gomb::cvector<bool>(1u, true), gomb::cvector<bool>(1u, true));
    p.doc->m_undoRecords.push_back(data);
    p.doc->AddUndoRedoData();
    p.View().Tools().curColor = 0x00FF00;
}

gomb::TMeshBase LimbAlongX()
{
    gomb::TMeshBase limb = meshfix::ClosedCylinder(24, 40, 40, 400);
    for (int v = 0; v < limb.GetVNum(); ++v) {
        const Pnt3 q = limb.GetV(v).Pos(); // along z: lay it along x
        limb.GetV(v).Pos() = Pnt3(q.z, q.y, q.x);
    }
    limb.ComputeNormals(true, true);
    return limb;
}

} // namespace

// A mirror line (Ctrl+M, then a drag) adds the reflection and falls back to
// selection: the tips window, which showed the mirror line's page, shows the
// page of selection, the mode the window is in.
TEST(ToolWalkGui, AfterAMirrorLineTheTipsShowSelection)
{
    Walk p({{meshfix::Cube(100), -120}, {meshfix::Cube(100), 120}});
    ASSERT_TRUE(p.exposed);
    ASSERT_TRUE(p.Menu("编辑(&E)", "选择"));
    const CPoint left = p.At(-120, 0);
    p.mouse.Press(left);
    p.mouse.Release(left);
    ASSERT_EQ(p.doc->m_model.selIdx.size(), 1u);
    // The program's idle pass enables the command for the picked part.
    platform::Commands().UpdateAll();
    ASSERT_TRUE(platform::Commands().Action(cmd::kMirrorPart)->isEnabled());

    QTest::keyClick(&p.main, Qt::Key_M, Qt::ControlModifier);
    ASSERT_EQ(p.ToolSubMode(), SubMode::MirrorPart);
    EXPECT_EQ(p.TipsPage(), 10035);

    const CPoint top = p.At(0, 150), bottom = p.At(0, -150);
    p.mouse.Stroke(Line(top, bottom, 8));
    EXPECT_EQ(p.doc->m_model.size(), 3);
    EXPECT_EQ(p.ToolSubMode(), SubMode::Select);
    EXPECT_EQ(p.TipsPage(), 10000);
}

// A loop stretch draws its path over the part. Undo takes the stretch back, and
// with it the path: a path left on the screen would show a stretch that is no
// longer there (and a move or turn undone would leave it beside the part). Redo
// brings the stretch back, and its path with it, as the stretch left it.
TEST(ToolWalkGui, UndoAndRedoTakeTheStretchPathWithTheStretch)
{
    Walk p({{meshfix::Icosphere(4, 100), 0}});
    ASSERT_TRUE(p.exposed);
    ASSERT_TRUE(p.Menu("绘制(&D)", "拉伸"));
    ASSERT_EQ(p.ToolSubMode(), SubMode::LoopStretch);
    const CPoint c = p.At(0, 0);
    const int r = p.At(100, 0).x - c.x; // the ball's radius in pixels
    ASSERT_GT(r, 60);

    std::vector<CPoint> loop;
    for (int i = 0; i <= 36; ++i) {
        const double a = 2 * M_PI * (i % 36) / 36;
        loop.push_back(CPoint(c.x + int(std::lround(0.3 * r * std::cos(a))),
            c.y + int(std::lround(0.3 * r * std::sin(a)))));
    }
    p.mouse.Stroke(loop);
    std::vector<CPoint> arch;
    for (int i = 0; i <= 20; ++i) {
        const double a = M_PI * i / 20;
        arch.push_back(CPoint(c.x - int(std::lround(0.3 * r * std::cos(a))),
            c.y - int(std::lround(0.45 * r * std::sin(a)))));
    }
    const int vertices = p.doc->m_model.subToys[0].mesh3D.GetVNum();
    p.mouse.Stroke(arch);
    ASSERT_GT(p.doc->m_model.subToys[0].mesh3D.GetVNum(), vertices) << "no stretch";
    const gomb::cvector<Pnt3> path = p.doc->m_model.subToys[0].sweepPts;
    EXPECT_FALSE(path.empty());

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(p.Menu("编辑(&E)", "撤消"));
        EXPECT_EQ(p.doc->m_model.subToys[0].mesh3D.GetVNum(), vertices);
        EXPECT_TRUE(p.doc->m_model.subToys[0].sweepPts.empty());
        ASSERT_TRUE(p.Menu("编辑(&E)", "重复"));
        EXPECT_GT(p.doc->m_model.subToys[0].mesh3D.GetVNum(), vertices);
        const gomb::cvector<Pnt3>& back = p.doc->m_model.subToys[0].sweepPts;
        ASSERT_EQ(back.size(), path.size());
        for (int i = 0; i < int(path.size()); ++i)
            EXPECT_EQ((back[i] - path[i]).Magnitude(), 0.0) << i;
    }
}

// The status line names the tool just chosen from the menus at once, before
// the mouse comes back to the view: the local-shape tool and the ruler, and the
// sketch they give way to when chosen again.
TEST(ToolWalkGui, TheStatusLineNamesTheChosenToolBeforeTheMouseMoves)
{
    Walk p({{meshfix::Icosphere(3, 100), 0}});
    ASSERT_TRUE(p.exposed);
    using views::ToolKind;
    const struct {
        const char* menu;
        const char* item;
        ToolKind tool;
        SubMode subMode;
    } steps[] = {
        {"绘制(&D)", "模型切割", ToolKind::FreeHand, SubMode::Cut},
        {"绘制(&D)", "局部变形", ToolKind::LocalShape, SubMode::Outline},
        {"绘制(&D)", "局部变形", ToolKind::FreeHand, SubMode::Outline},
        {"绘制(&D)", "模型切割", ToolKind::FreeHand, SubMode::Cut},
        {"设置(&S)", "量尺", ToolKind::Ruler, SubMode::Outline},
        {"绘制(&D)", "局部变形", ToolKind::LocalShape, SubMode::Outline},
        {"设置(&S)", "量尺", ToolKind::Ruler, SubMode::Outline},
        {"设置(&S)", "量尺", ToolKind::FreeHand, SubMode::Outline},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.item);
        ASSERT_TRUE(p.Menu(s.menu, s.item));
        EXPECT_EQ(p.statusBar->GetPaneText(0), views::ToolHintText(s.tool, s.subMode, TransformMode::None));
    }
}

// The buttons of a sketch's dialog end the sketch's editing: the status line
// names the mode drawing goes back to at once, as the tips window does, not
// the editing the sketch has left.
TEST(ToolWalkGui, ASketchDialogsButtonsBringBackTheDrawingHint)
{
    Walk p({{meshfix::Icosphere(3, 60), 200}});
    ASSERT_TRUE(p.exposed);
    p.View().Sketch().advanceFun = true;
    using views::ToolKind;
    const char* const buttons[] = {"取消", "确定"};
    for (const char* button : buttons) {
        SCOPED_TRACE(button);
        ASSERT_EQ(p.ToolSubMode(), SubMode::Outline);
        std::vector<CPoint> circle;
        const CPoint c = p.At(-100, 0);
        for (int i = 0; i <= 48; ++i) {
            const double a = 2 * M_PI * (i % 48) / 48;
            circle.push_back(CPoint(c.x + int(std::lround(80 * std::cos(a))), c.y + int(std::lround(80 * std::sin(a)))));
        }
        p.mouse.Stroke(circle);
        ASSERT_EQ(p.ToolSubMode(), SubMode::SketchEdit);
        EXPECT_EQ(p.statusBar->GetPaneText(0),
            views::ToolHintText(ToolKind::FreeHand, SubMode::SketchEdit, TransformMode::None));
        auto* tool = static_cast<FFreeHandDrawToy*>(p.View().GetTool());
        ASSERT_NE(tool->OptionDialog(), nullptr);
        QPushButton* b = nullptr;
        for (QPushButton* candidate : tool->OptionDialog()->findChildren<QPushButton*>())
            if (candidate->text() == QString::fromUtf8(button))
                b = candidate;
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_EQ(p.ToolSubMode(), SubMode::Outline);
        EXPECT_EQ(
            p.statusBar->GetPaneText(0), views::ToolHintText(ToolKind::FreeHand, SubMode::Outline, TransformMode::None));
    }
    EXPECT_EQ(p.doc->m_model.size(), 2);
}

// The symmetry dialog is open while the user places the plane on the part: it
// covers neither the part nor the tips window, and lies within the 3D view.
TEST(ToolWalkGui, TheSymmetryDialogLeavesThePartAndTheTipsInSight)
{
    Walk p({{meshfix::Cube(100), 0}});
    ASSERT_TRUE(p.exposed);
    p.doc->m_model.selIdx.clear();
    p.doc->m_model.selIdx.push_back(0);
    bool seen = false;
    ToyViewCommands::SetModalRunner([&](QDialog& dlg) {
        ASSERT_NE(dynamic_cast<CSetSymPlaneDlg*>(&dlg), nullptr);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg, testsupport::kEventWaitMs));
        seen = true;
        // The part's outline on the screen, from its box's corners in the front view.
        QRect part;
        for (double x : {-50.0, 50.0})
            for (double y : {-50.0, 50.0}) {
                const QPoint g = p.Global(p.At(x, y));
                part = part.isNull() ? QRect(g, QSize(1, 1)) : part.united(QRect(g, QSize(1, 1)));
            }
        QWidget* container = p.View().GetContainer();
        const QRect view(container->mapToGlobal(QPoint(0, 0)), container->size());
        const QRect box = dlg.frameGeometry();
        EXPECT_FALSE(box.intersects(part)) << "dialog " << tipscheck::Text(box) << " part " << tipscheck::Text(part);
        EXPECT_TRUE(view.contains(box)) << "dialog " << tipscheck::Text(box) << " view " << tipscheck::Text(view);
        CInstructorDlg* tips = CommandsOf(p.View())->m_pTipsDlg.get();
        ASSERT_NE(tips, nullptr);
        EXPECT_FALSE(box.intersects(tips->frameGeometry()))
            << "dialog " << tipscheck::Text(box) << " tips " << tipscheck::Text(tips->frameGeometry());
        dlg.reject();
    });
    ASSERT_TRUE(p.Menu("绘制(&D)", "镜像对称"));
    EXPECT_TRUE(seen);
}

// Two clicks on a limb mark the band and the moving side of a joint; the tips
// page tells the colour they are drawn in, and the view draws them so.
TEST(ToolWalkGui, TheJointTipsNameTheColourTheBandIsDrawnIn)
{
    Walk p({{LimbAlongX(), 0}});
    ASSERT_TRUE(p.exposed);
    ASSERT_TRUE(p.Menu("绘制(&D)", "关节变形"));
    ASSERT_EQ(p.ToolSubMode(), SubMode::JointDeform);
    for (double x : {-40.0, 120.0}) {
        const CPoint at = p.At(x, 0);
        p.mouse.Press(at);
        p.mouse.Release(at);
    }
    ASSERT_TRUE(p.doc->m_model.subToys[0].mesh3D.ShowMarkedVert) << "no joint";

    const QString page = CommandsOf(p.View())->m_pTipsDlg->Html()->toPlainText();
    EXPECT_TRUE(page.contains(QString::fromUtf8("蓝色"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QString::fromUtf8("红色"))) << page.toStdString();

    // The frame shows pure blue lines over the moving side, and no pure red.
    CToyView& v = p.View();
    v.RenderFrame(false);
    const CPoint moving = p.At(160, 0);
    v.m_gl.SceneBegin();
    const std::vector<unsigned char> px = ReadBack(moving.x - 30, v.m_gl.Height() - 1 - moving.y - 30, 61, 61);
    v.m_gl.SceneEnd();
    int blue = 0, red = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        blue += px[i] < 40 && px[i + 1] < 40 && px[i + 2] > 200;
        red += px[i] > 200 && px[i + 1] < 40 && px[i + 2] < 40;
    }
    EXPECT_GT(blue, 20);
    EXPECT_EQ(red, 0);
}

// The brush, flattening and a joint change the part while the button is down
// and record the change at the release. A command key (Q), a right click or an
// undo may come first: what the drag changed is one step all the same. Undo
// after such a drag gives the part as it was before it (paint that no step held
// was lost for good before), redo gives it back; an undo in the middle of the
// drag takes the drag back at once.
TEST(ToolWalkGui, ADragEndedBeforeItsReleaseIsOneStep)
{
    const struct {
        const char* name;
        const char* menu;
        const char* item;
        bool limb;
    } tools[] = {
        {"brush", "画图(&P)", "画笔", false},
        {"flattening", "绘制(&D)", "表面抹平", false},
        {"joint", "绘制(&D)", "关节变形", true},
    };
    // MoveKey: the move state chosen by its key mid-drag; the button still held
    // from the tool's drag moved the part the drag had picked.
    enum class End { CommandKey, RightClick, Undo, MoveKey };
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.name);
        Walk p({{tool.limb ? LimbAlongX() : meshfix::Icosphere(4, 100), 0}});
        ASSERT_TRUE(p.exposed);
        PaintBaseAsTheFirstStep(p);
        const PartPrint before = PrintOf(p.doc->m_model.subToys[0]);

        for (End end : {End::CommandKey, End::RightClick, End::Undo, End::MoveKey}) {
            SCOPED_TRACE(int(end));
            ASSERT_TRUE(p.Menu(tool.menu, tool.item));
            std::vector<CPoint> drag;
            if (tool.limb) {
                // The joint at the first click, the handle at the second, dragged up.
                for (double x : {-40.0, 120.0}) {
                    p.mouse.Press(p.At(x, 0));
                    p.mouse.Release(p.At(x, 0));
                }
                drag = Line(p.At(120, 0), p.At(120, 90), 6);
            } else {
                drag = Line(p.At(-60, 10), p.At(60, -10), 4);
            }
            const int steps = p.doc->UndoIndex();
            p.mouse.Drag(drag);
            p.View().FlushRender();
            const PartPrint dragged = PrintOf(p.doc->m_model.subToys[0]);
            ASSERT_FALSE(dragged == before) << "the drag changed nothing";

            const QPoint at = p.mouse.At(drag.back().x, drag.back().y);
            switch (end) {
            case End::CommandKey: QTest::keyClick(&p.main, Qt::Key_Q); break;
            case End::RightClick:
                QTest::mousePress(p.mouse.w, Qt::RightButton, Qt::NoModifier, at);
                QTest::mouseRelease(p.mouse.w, Qt::RightButton, Qt::NoModifier, at);
                break;
            case End::Undo:
                QTest::keyClick(&p.main, Qt::Key_Z, Qt::ControlModifier);
                EXPECT_TRUE(PrintOf(p.doc->m_model.subToys[0]) == before) << "undo mid-drag";
                break;
            case End::MoveKey:
                QTest::keyClick(&p.main, Qt::Key_W);
                ASSERT_EQ(p.View().Transform().Mode(), TransformMode::Move);
                for (const CPoint& q : Line(drag.back(), CPoint(drag.back().x + 80, drag.back().y + 40), 4))
                    p.mouse.Move(q);
                EXPECT_TRUE(PrintOf(p.doc->m_model.subToys[0]) == dragged) << "moved by the rest of the drag";
                drag.push_back(CPoint(drag.back().x + 80, drag.back().y + 40));
                break;
            }
            p.mouse.Release(drag.back());
            if (end != End::Undo) {
                EXPECT_EQ(p.doc->UndoIndex(), steps + 1);
                EXPECT_TRUE(PrintOf(p.doc->m_model.subToys[0]) == dragged);
                ASSERT_TRUE(p.Menu("编辑(&E)", "撤消"));
                EXPECT_TRUE(PrintOf(p.doc->m_model.subToys[0]) == before) << "undo";
            }
            EXPECT_EQ(p.doc->UndoIndex(), steps);
            ASSERT_TRUE(p.Menu("编辑(&E)", "重复"));
            EXPECT_TRUE(PrintOf(p.doc->m_model.subToys[0]) == dragged) << "redo";
            ASSERT_TRUE(p.Menu("编辑(&E)", "撤消"));
            ASSERT_TRUE(PrintOf(p.doc->m_model.subToys[0]) == before);
        }
    }
}

// A key may open a question in the middle of a drag (Delete asks whether to
// delete the picked parts): the release then goes to the question, and the view
// never sees it. Once the question is answered, the next move over the view with
// the button up, or the next press, ends the drag as its release would. Before,
// a move, brush, flattening or joint drag so ended stayed in no step until the
// next drag's release took it into its own: one undo took both back. A real
// question (新建's, Ctrl+N) ends it as soon as it closes: before, 重复 stayed
// offered until the next move over the view, and a click on it recorded the
// drag instead of redoing anything.
TEST(ToolWalkGui, ADragWhoseReleaseWentElsewhereIsItsOwnStep)
{
    const struct {
        const char* name;
        const char* menu;
        const char* item; // none: the move mode's key, W
        bool limb;
    } tools[] = {
        {"move", nullptr, nullptr, false},
        {"brush", "画图(&P)", "画笔", false},
        {"flattening", "绘制(&D)", "表面抹平", false},
        {"joint", "绘制(&D)", "关节变形", true},
    };
    enum class Next { MoveWithButtonUp, Press, QuestionCloses };
    const char* nextNames[] = {", then a move", ", then a press", ", a question"};
    for (const auto& tool : tools) {
        for (Next next : {Next::MoveWithButtonUp, Next::Press, Next::QuestionCloses}) {
            SCOPED_TRACE(std::string(tool.name) + nextNames[int(next)]);
            Walk p({{tool.limb ? LimbAlongX() : meshfix::Icosphere(4, 100), 0}});
            ASSERT_TRUE(p.exposed);
            PaintBaseAsTheFirstStep(p);
            if (next == Next::QuestionCloses) {
                // A step to redo, which the drag must end.
                p.RecordStep();
                ASSERT_TRUE(p.Execute(cmd::kUndo));
                ASSERT_TRUE(platform::Commands().Query(cmd::kRedo).enabled);
            }
            if (tool.menu)
                ASSERT_TRUE(p.Menu(tool.menu, tool.item));
            else
                QTest::keyClick(&p.main, Qt::Key_W);
            std::vector<CPoint> drag;
            if (tool.limb) {
                // The joint at the first click, the handle at the second, dragged up.
                for (double x : {-40.0, 120.0}) {
                    p.mouse.Press(p.At(x, 0));
                    p.mouse.Release(p.At(x, 0));
                }
                drag = Line(p.At(120, 0), p.At(120, 90), 6);
            } else if (!tool.menu) {
                // A click picks the ball; a drag beside its handles moves it.
                p.mouse.Press(p.At(0, 0));
                p.mouse.Release(p.At(0, 0));
                drag = Line(p.At(-50, -50), p.At(10, -40), 4);
            } else {
                drag = Line(p.At(-60, 10), p.At(60, -10), 4);
            }
            const PartPrint before = PrintOf(p.doc->m_model.subToys[0]);
            const int steps = p.doc->UndoIndex();
            p.mouse.Drag(drag);
            p.View().FlushRender();
            const PartPrint dragged = PrintOf(p.doc->m_model.subToys[0]);
            ASSERT_FALSE(dragged == before) << "the drag changed nothing";
            ASSERT_EQ(p.doc->UndoIndex(), steps);

            if (next == Next::QuestionCloses) {
                // Ctrl+N asks whether to clear the model; the button comes up over
                // the question, which is answered No.
                bool asked = false;
                const platform::Prompter previous = platform::SetPrompter([&](const platform::MsgRequest& r) {
                    asked = true;
                    QMessageBox box(QMessageBox::Question, "Quillon", QString::fromStdString(r.text),
                        QMessageBox::Yes | QMessageBox::No, &p.main);
                    QTimer::singleShot(0, &box, [&box] {
                        EXPECT_TRUE(QTest::qWaitForWindowActive(&box, testsupport::kEventWaitMs));
                        QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, box.rect().center());
                        box.done(QMessageBox::No);
                    });
                    box.exec();
                    return platform::MsgAnswer::No;
                });
                QTest::keyClick(&p.main, Qt::Key_N, Qt::ControlModifier);
                platform::SetPrompter(previous);
                ASSERT_TRUE(asked);
                EXPECT_TRUE(QTest::qWaitFor([&p] { return !p.View().m_lButtonHeld; }, testsupport::kEventWaitMs))
                    << "the drag goes on after the question";
                EXPECT_EQ(p.doc->UndoIndex(), steps + 1);
                EXPECT_FALSE(platform::Commands().Query(cmd::kRedo).enabled);
            } else {
                // The button comes up where the pointer is, but to the main window,
                // as it goes to a question: the view's own window never sees it.
                QTest::mouseRelease(&p.main, Qt::LeftButton, Qt::NoModifier, p.main.mapFromGlobal(p.Global(drag.back())));
                ASSERT_TRUE(p.View().m_lButtonHeld) << "the view saw the release";
            }
            if (next == Next::MoveWithButtonUp) {
                p.mouse.Move(CPoint(drag.back().x + 3, drag.back().y + 3));
                EXPECT_FALSE(p.View().m_lButtonHeld);
                EXPECT_EQ(p.doc->UndoIndex(), steps + 1);
            }

            // A second drag of the same tool, with its own release: the joint's
            // handle back part of the way, the others a little lower.
            std::vector<CPoint> again;
            if (tool.limb) {
                again = Line(drag.back(), p.At(120, 50), 6);
            } else {
                for (const CPoint& q : drag)
                    again.push_back(CPoint(q.x, q.y + 12));
            }
            // Pressed where the pointer is, with no move before: the press itself
            // ends the last drag.
            if (next == Next::Press)
                QTest::mousePress(p.mouse.w, Qt::LeftButton, Qt::NoModifier, p.mouse.At(drag.back().x, drag.back().y));
            else
                p.mouse.Press(again[0]);
            for (size_t i = 1; i < again.size(); ++i)
                p.mouse.Move(again[i]);
            p.mouse.Release(again.back());
            p.View().FlushRender();
            const PartPrint twice = PrintOf(p.doc->m_model.subToys[0]);
            ASSERT_FALSE(twice == dragged) << "the second drag changed nothing";
            ASSERT_TRUE(p.Menu("编辑(&E)", "撤消"));
            EXPECT_TRUE(PrintOf(p.doc->m_model.subToys[0]) == dragged) << "one undo";
            ASSERT_TRUE(p.Menu("编辑(&E)", "撤消"));
            EXPECT_TRUE(PrintOf(p.doc->m_model.subToys[0]) == before) << "two undos";
        }
    }
}

// Delete pressed in the middle of moving the picked part, answered Yes: the
// question takes the release. Undo must give back the part where the drag left
// it, as the user saw it when deleting; before, the drag was in no step and
// undo put the part back where it stood before the drag.
TEST(ToolWalkGui, APartDeletedInTheMiddleOfItsMoveComesBackWhereTheMoveLeftIt)
{
    for (platform::MsgAnswer answer : {platform::MsgAnswer::Yes, platform::MsgAnswer::No}) {
        SCOPED_TRACE(answer == platform::MsgAnswer::Yes ? "deleted" : "kept");
        Walk p({{meshfix::Icosphere(3, 60), 0}, {meshfix::Icosphere(3, 40), 150}});
        ASSERT_TRUE(p.exposed);
        std::vector<std::string> asked;
        const platform::Prompter previous = platform::SetPrompter([&](const platform::MsgRequest& r) {
            asked.push_back(r.text);
            return answer;
        });
        QTest::keyClick(&p.main, Qt::Key_W);
        p.mouse.Press(p.At(0, 0));
        p.mouse.Release(p.At(0, 0));
        const std::vector<CPoint> drag = Line(p.At(-40, -40), p.At(20, -30), 4);
        const PartPrint before = PrintOf(p.doc->m_model.subToys[0]);
        p.mouse.Press(drag[0]);
        for (size_t i = 1; i < drag.size(); ++i)
            p.mouse.Move(drag[i]);
        p.View().FlushRender();
        const PartPrint dragged = PrintOf(p.doc->m_model.subToys[0]);
        ASSERT_FALSE(dragged == before) << "the drag changed nothing";

        ASSERT_TRUE(p.Execute(cmd::kDelete));
        QTest::mouseRelease(&p.main, Qt::LeftButton, Qt::NoModifier, p.main.mapFromGlobal(p.Global(drag.back())));
        platform::SetPrompter(previous);
        ASSERT_EQ(asked, std::vector<std::string>{"确定要删除选中的模型吗？"});
        EXPECT_FALSE(p.View().m_lButtonHeld);
        if (answer == platform::MsgAnswer::Yes) {
            ASSERT_EQ(p.doc->m_model.size(), 1);
            ASSERT_TRUE(p.Menu("编辑(&E)", "撤消"));
            ASSERT_EQ(p.doc->m_model.size(), 2);
        }
        EXPECT_TRUE(PrintOf(p.doc->m_model.subToys[0]) == dragged);
        ASSERT_TRUE(p.Menu("编辑(&E)", "撤消"));
        EXPECT_TRUE(PrintOf(p.doc->m_model.subToys[0]) == before) << "the drag is its own step";
    }
}
