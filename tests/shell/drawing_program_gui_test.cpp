// Drawing outlines in the program's 3D view right after its toolbar buttons, with
// undo and redo in between: the tool, the checked buttons, the status line and
// the camera agree after every step, and every move of a stroke reaches the tool.
#include "tests/shell/program_test_fixture.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QStatusTipEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <X11/keysym.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/frame/command_table.h"
#include "app/frame/draw_frame.h"
#include "app/frame/instructor_dlg.h"
#include "app/frame/toy_view_commands.h"
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/views/toy_view.h"
#include "app/views/view_rules.h"
#include "app/views/view_frame.h"
#include "platform/command_registry.h"
#include "platform/file_dialog.h"
#include "platform/prompter.h"
#include "platform/qt_dialogs.h"
#include "platform/wait_cursor.h"
#include "services/prog_status_bar.h"
#include "tests/support/x_input.h"
#include "viewlib/gl_window.h"

namespace {

using shelltest::ProgramTest;

constexpr unsigned kRotate = 32844;  // main toolbar, "旋转\tQ"
constexpr unsigned kOutline = 32986; // drawing toolbar, "草图绘制"

const std::string kSketchHint = "按下左健，移动鼠标，绘制一根封闭的曲线，生成一个三维模型。";
const std::string kRotateHint = "选择要旋转的模型，然后旋转该模型。";
const std::string kSelectHint = views::ToolHintText(views::ToolKind::FreeHand, SubMode::Select, TransformMode::None);

class DrawingProgramTest : public ProgramTest {
protected:
    // The program started, its window active and the 3D view shown.
    void StartDrawing()
    {
        Start();
        ASSERT_NE(Frame(), nullptr);
        Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame(), testsupport::kEventWaitMs));
        view = CurrentToyView();
        ASSERT_NE(view, nullptr);
        window = view->GetGLWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, testsupport::kEventWaitMs));
        ASSERT_NE(Tool(), nullptr);
    }

    FFreeHandDrawToy* Tool() const
    {
        return view->IsFreeHandToolActive() ? static_cast<FFreeHandDrawToy*>(view->GetTool()) : nullptr;
    }
    // The toolbar button that shows a command.
    QToolButton* Button(unsigned id) const
    {
        QAction* action = platform::Commands().FindAction(id);
        for (QToolBar* bar : Frame()->findChildren<QToolBar*>())
            if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                return b;
        return nullptr;
    }
    void Click(unsigned id)
    {
        QToolButton* b = Button(id);
        ASSERT_NE(b, nullptr) << id;
        QTest::mouseClick(b, Qt::LeftButton);
        Settle();
    }
    // Ctrl and a letter, typed where the keyboard is.
    void Shortcut(Qt::Key key)
    {
        QWindow* focus = QGuiApplication::focusWindow();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, Qt::ControlModifier);
        Settle();
    }
    std::string Hint() const { return Frame()->m_wndStatusBar->GetPaneText(0); }

    // Window points (logical) of a circle, starting at its right.
    static std::vector<QPoint> Circle(QPoint centre, int radius, int n)
    {
        std::vector<QPoint> pts;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * M_PI * i / n;
            pts.emplace_back(centre.x() + int(std::lround(radius * std::cos(a))),
                centre.y() + int(std::lround(radius * std::sin(a))));
        }
        return pts;
    }
    QPoint Middle() const { return QPoint(window->width() / 2, window->height() / 2); }
    // A closed outline drawn with the view's own events (modifiers in the events).
    void Stroke(const std::vector<QPoint>& pts, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseMove(window, pts[0]);
        QTest::mousePress(window, Qt::LeftButton, mods, pts[0]);
        for (size_t i = 1; i < pts.size(); ++i)
            QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, mods, pts[i]);
        QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, mods, pts[0]);
        QTest::mouseRelease(window, Qt::LeftButton, mods, pts[0]);
        Settle();
    }
    void DrawCircle(QPoint centre) { Stroke(Circle(centre, 60, 36)); }

    // The tool, the view's transform, the two buttons and the status line.
    void ExpectState(SubMode subMode, TransformMode transform, const std::string& hint)
    {
        ASSERT_NE(Tool(), nullptr);
        EXPECT_EQ(Tool()->GetSubMode(), subMode);
        EXPECT_EQ(view->Transform().Mode(), transform);
        EXPECT_EQ(Button(kRotate)->isChecked(), transform == TransformMode::Rotate);
        EXPECT_EQ(Button(kOutline)->isChecked(), subMode == SubMode::Outline && transform == TransformMode::None);
        EXPECT_EQ(Hint(), hint);
    }
    std::vector<double> Camera() const
    {
        const gomb::MatX4& m = view->GetNode().GetGlobalMatrix();
        return std::vector<double>(m.m, m.m + 16);
    }

    CToyView* view = nullptr;
    CGLWindow* window = nullptr;
};

TEST_F(DrawingProgramTest, UndoAndRedoAfterTheRotateButtonLeaveAToolThatDraws)
{
    StartDrawing();
    const QPoint mid = Middle();
    {
        SCOPED_TRACE("rotate button");
        Click(kRotate);
        ExpectState(SubMode::Select, TransformMode::Rotate, kRotateHint);
    }
    {
        SCOPED_TRACE("outline button");
        Click(kOutline);
        ExpectState(SubMode::Outline, TransformMode::None, kSketchHint);
    }
    DrawCircle(mid - QPoint(100, 0));
    ASSERT_EQ(Doc()->m_model.size(), 1);
    {
        SCOPED_TRACE("rotate button after drawing");
        Click(kRotate);
        ExpectState(SubMode::Select, TransformMode::Rotate, kRotateHint);
    }
    const std::vector<double> camera = Camera();
    {
        // Back to the empty project, which started drawing outlines: the transform
        // ends and the outline tool draws again.
        SCOPED_TRACE("undo");
        Shortcut(Qt::Key_Z);
        EXPECT_EQ(Doc()->m_model.size(), 0);
        ExpectState(SubMode::Outline, TransformMode::None, kSketchHint);
        EXPECT_EQ(Camera(), camera);
    }
    {
        // The outline's step: the tool draws again, so the transform has ended.
        SCOPED_TRACE("redo");
        Shortcut(Qt::Key_Y);
        EXPECT_EQ(Doc()->m_model.size(), 1);
        ExpectState(SubMode::Outline, TransformMode::None, kSketchHint);
        EXPECT_EQ(Camera(), camera);
    }
    DrawCircle(mid + QPoint(100, 0));
    ASSERT_EQ(Doc()->m_model.size(), 2);
    EXPECT_NE(Doc()->m_model.subToys[0].id, Doc()->m_model.subToys[1].id);
    ExpectState(SubMode::Outline, TransformMode::None, kSketchHint);
    EXPECT_TRUE(prompter.Texts().empty());

    // A right click leaves the outline mode for selection; the tips follow.
    ASSERT_NE(CommandsOf(*view)->m_pTipsDlg, nullptr);
    EXPECT_NE(CommandsOf(*view)->m_pTipsDlg->m_strPage.find("/10001/"), std::string::npos) << CommandsOf(*view)->m_pTipsDlg->m_strPage;
    const QPoint empty = mid + QPoint(0, 220);
    QTest::mouseMove(window, empty);
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, empty);
    Settle();
    EXPECT_EQ(Tool()->GetSubMode(), SubMode::Select);
    EXPECT_NE(CommandsOf(*view)->m_pTipsDlg->m_strPage.find("/10000/"), std::string::npos) << CommandsOf(*view)->m_pTipsDlg->m_strPage;
}

TEST_F(DrawingProgramTest, RedoMovesTheCameraOnlyToAViewItsStepHolds)
{
    StartDrawing();
    const QPoint mid = Middle();
    const std::vector<double> drawnIn = Camera();
    DrawCircle(mid); // a step that holds the view
    ASSERT_EQ(Doc()->m_model.size(), 1);
    ASSERT_TRUE(Doc()->DeleteOneModel(0)); // a step of the model alone
    ASSERT_EQ(Doc()->m_model.size(), 0);

    Shortcut(Qt::Key_Z);
    ASSERT_EQ(Doc()->m_model.size(), 1);
    EXPECT_EQ(Camera(), drawnIn);
    // The user turns the model with Alt and the left button.
    Stroke({mid, mid + QPoint(40, 0), mid + QPoint(80, 20)}, Qt::AltModifier);
    const std::vector<double> turned = Camera();
    ASSERT_NE(turned, drawnIn);
    EXPECT_EQ(Doc()->m_model.size(), 1);

    Shortcut(Qt::Key_Y); // the deletion holds no view
    EXPECT_EQ(Doc()->m_model.size(), 0);
    EXPECT_EQ(Camera(), turned);
    Shortcut(Qt::Key_Z);
    Shortcut(Qt::Key_Z); // undo restores a view only in sketch editing
    EXPECT_EQ(Doc()->m_model.size(), 0);
    EXPECT_EQ(Camera(), turned);
    Shortcut(Qt::Key_Y); // the outline's step holds the view it was drawn in
    EXPECT_EQ(Doc()->m_model.size(), 1);
    EXPECT_EQ(Camera(), drawnIn);
    ExpectState(SubMode::Outline, TransformMode::None, kSketchHint);
}

// Right after the start the sketch tool is on, and the status line says how to
// use it before the pointer has moved over the view; a save's progress bar
// takes the hint's place only while it runs; a new project and an open show
// the hint of the tool they start in.
TEST_F(DrawingProgramTest, TheStatusLineShowsTheToolsHintFromTheStartThroughSaveNewAndOpen)
{
    StartDrawing();
    ASSERT_EQ(Tool()->GetSubMode(), SubMode::Outline);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Hint() == kSketchHint; }, testsupport::kEventWaitMs))
        << Hint();
    // Activating the document window again keeps it.
    ASSERT_FALSE(AppDocTemplates().empty());
    AppDocTemplates().front()->Frame()->OnMDIActivate(true);
    EXPECT_EQ(Hint(), kSketchHint);

    AddCube(0);
    const std::string path = dir.file("a.toy");
    ASSERT_TRUE(Manager().SaveProject(path, false));
    Settle();
    EXPECT_EQ(Hint(), kSketchHint);

    Click(32988); // selection
    prompter.Script({platform::MsgAnswer::Yes});
    Doc()->OnFileNew();
    Settle();
    EXPECT_EQ(Hint(), kSketchHint);

    ASSERT_TRUE(Manager().OpenFileVersion(path));
    Settle();
    EXPECT_EQ(Hint(), kSelectHint);
}

// The events come from the X server, all queued before the program reads any of
// them, as when it is busy with the click while the user already draws.
// The prompt of a toolbar button covers the hint while the pointer is on it;
// when the pointer leaves, the hint of the tool the click chose shows, not
// the one from before the click.
TEST_F(DrawingProgramTest, TheHintOfAToolChosenFromTheToolbarStaysWhenThePointerLeavesTheButton)
{
    StartDrawing();
    Click(kOutline);
    ASSERT_EQ(Hint(), kSketchHint);
    const unsigned select = 32988;
    ASSERT_NE(Button(select), nullptr);
    QAction* action = platform::Commands().FindAction(select);
    ASSERT_NE(action, nullptr);
    auto tip = [this](const QString& text) {
        QStatusTipEvent event(text);
        QCoreApplication::sendEvent(Frame(), &event);
    };
    tip(action->statusTip());
    ASSERT_NE(Hint(), kSketchHint);
    Click(select);
    tip(QString());
    EXPECT_EQ(Hint(), kSelectHint);
    // Passing over another button and off it again changes nothing.
    tip(platform::Commands().FindAction(kRotate)->statusTip());
    tip(QString());
    EXPECT_EQ(Hint(), kSelectHint);
    // A prompt that comes and goes with no click shows the hint again.
    Click(kOutline);
    tip(action->statusTip());
    tip(QString());
    EXPECT_EQ(Hint(), kSketchHint);
}

// The view draws frames while the pointer rests on a button or a menu item (a
// tooltip or a menu closing over the view is enough): the prompt stays on the
// status line until the pointer leaves, as long as the frame changes no mode.
TEST_F(DrawingProgramTest, AFrameDrawnUnderAButtonsPromptLeavesThePrompt)
{
    StartDrawing();
    DrawCircle(Middle());
    ASSERT_EQ(Doc()->m_model.size(), 1);
    ASSERT_EQ(Hint(), kSketchHint);
    auto tip = [this](const QString& text) {
        QStatusTipEvent event(text);
        QCoreApplication::sendEvent(Frame(), &event);
    };
    const std::string prompt = platform::Commands().FindAction(kRotate)->statusTip().toStdString();
    ASSERT_FALSE(prompt.empty());
    ASSERT_NE(prompt, kSketchHint);
    tip(QString::fromStdString(prompt));
    ASSERT_EQ(Hint(), prompt);
    view->Render();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !view->RenderPending(); }, testsupport::kEventWaitMs));
    Settle();
    EXPECT_EQ(Hint(), prompt);
    tip(QString());
    EXPECT_EQ(Hint(), kSketchHint);
}

TEST_F(DrawingProgramTest, EveryMoveOfAStrokeRightAfterAToolbarClickReachesTheTool)
{
    StartDrawing();
    testsupport::XPointer pointer;
    ASSERT_TRUE(pointer.Ok());
    const double dpr = window->devicePixelRatio();
    auto screen = [dpr](const QPoint& global) {
        return QPoint(int(std::lround(global.x() * dpr)), int(std::lround(global.y() * dpr)));
    };
    QToolButton* outline = Button(kOutline);
    ASSERT_NE(outline, nullptr);

    const std::vector<QPoint> circle = Circle(Middle(), 120, 48);
    // Every point but the start's neighbourhood: the stroke stays open until the
    // release, so each move adds exactly one point.
    const std::vector<QPoint> stroke(circle.begin(), circle.end() - 1);
    pointer.MoveTo(screen(outline->mapToGlobal(outline->rect().center())));
    pointer.Press(1);
    pointer.Release(1);
    for (const QPoint& p : stroke) {
        pointer.MoveTo(screen(window->mapToGlobal(p)));
        if (&p == &stroke.front())
            pointer.Press(1);
    }
    pointer.Send();

    auto reached = [&](const QPoint& p) {
        const CPoint d = window->DevicePoint(QPointF(p));
        return Tool() && Tool()->m_ptCur == d;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return reached(stroke.back()); }, testsupport::kEventWaitMs));
    ASSERT_NE(Tool(), nullptr);
    EXPECT_EQ(Tool()->GetSubMode(), SubMode::Outline);
    const gomb::cvector<CPoint>& got = Tool()->m_stroke2D;
    ASSERT_EQ(got.size(), stroke.size());
    for (size_t i = 0; i < stroke.size(); ++i)
        EXPECT_EQ(got[int(i)], window->DevicePoint(QPointF(stroke[i]))) << "point " << i;

    pointer.Release(1);
    pointer.Send();
    ASSERT_TRUE(
        QTest::qWaitFor([] { return Doc()->m_model.size() == 1; }, testsupport::kEventWaitMs));
    // The part is as wide as high: no arc of the circle was cut off by a chord.
    gomb::TMesh& mesh = Doc()->m_model.subToys[0].mesh3D;
    ASSERT_GT(mesh.GetVNum(), 0);
    double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
    for (int v = 0; v < mesh.GetVNum(); ++v) {
        const gomb::Pnt3& p = mesh.GetV(v).Pos();
        lo[0] = std::min(lo[0], p.x), hi[0] = std::max(hi[0], p.x);
        lo[1] = std::min(lo[1], p.y), hi[1] = std::max(hi[1], p.y);
    }
    const double w = hi[0] - lo[0], h = hi[1] - lo[1];
    EXPECT_NEAR(w / h, 1.0, 0.1) << w << " x " << h;
}

} // namespace

TEST_F(DrawingProgramTest, AnIdleProgramPaintsNothing)
{
    // Every idle pass updates the commands' states; one that repainted a widget
    // made the loop busy again, and the program kept a core turning while idle
    // (the paint commands, disabled on an empty project, released their buttons).
    StartDrawing();
    for (int parts = 0; parts < 2; ++parts) {
        if (parts == 1)
            DrawCircle(Middle());
        ASSERT_EQ(Doc()->m_model.size(), parts);
        Settle(); // the window's exposures and the drawing's repaints are through
        int paints = 0;
        shelltest::EventSpy counter([&paints](QObject*, QEvent* event) {
            paints += event->type() == QEvent::Paint ? 1 : 0;
        });
        Settle(); // idle passes, and what they queue
        EXPECT_EQ(paints, 0) << parts << " parts";
    }
}

TEST_F(DrawingProgramTest, TheKeyboardComesBackToTheProgramAfterAFileDialog)
{
    // A path typed into the save dialog opens the name field's completer, a popup
    // window of its own. Without a window manager, X then left the keyboard with
    // no window once the dialog closed, and the program's shortcuts did nothing.
    StartDrawing();
    testsupport::XPointer x;
    ASSERT_TRUE(x.Ok());
    const std::string dir = "/tmp/qkb" + std::to_string(getpid());
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    std::fclose(std::fopen((dir + "/b1.toy").c_str(), "w"));
    const std::string typed = dir + "/b2.toy";
    bool typedAll = false;
    std::function<void()> type = [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, type);
            return;
        }
        // The keys go where the window system has the keyboard: to the dialog's
        // name field once the dialog is the active window.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const bool ready = name && QTest::qWaitFor([&] {
            return QApplication::activeWindow() == dialog && QApplication::focusWidget() == name;
        }, testsupport::kEventWaitMs);
        for (std::size_t i = 0; ready && i < typed.size(); ++i) {
            const char c = typed[i];
            x.Tap(c == '/' ? XK_slash : c == '.' ? XK_period : (unsigned long)(unsigned char)c);
            const QString sofar = QString::fromStdString(typed.substr(0, i + 1));
            if (!QTest::qWaitFor([&] { return name->text() == sofar; }, testsupport::kEventWaitMs))
                break;
            typedAll = i + 1 == typed.size();
        }
        if (!typedAll) {
            dialog->reject();
            return;
        }
        x.Tap(XK_Return);
    };
    QTimer::singleShot(0, type);
    platform::FileDialogRequest request;
    request.save = true;
    request.defaultExt = "toy";
    request.filter = "Toy Files (*.toy)|*.toy||";
    request.folder = dir;
    // The program's own dialog, not the scripted one the fixture installs.
    const platform::FileDialogHook scripted = platform::SetFileDialog(nullptr);
    const platform::Prompter prompter = platform::SetPrompter(nullptr);
    const platform::WaitCursorHook cursor = platform::SetWaitCursorHook(nullptr);
    platform::InstallQtDialogs(kInterfaceLocale);
    const std::optional<std::string> chosen = platform::AskFilePath(request);
    platform::SetFileDialog(scripted);
    platform::SetPrompter(prompter);
    platform::SetWaitCursorHook(cursor);
    std::remove((dir + "/b1.toy").c_str());
    rmdir(dir.c_str());
    ASSERT_TRUE(typedAll);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, typed);
    EXPECT_TRUE(QTest::qWaitFor([this] {
        return QApplication::activeWindow() == Frame() && QGuiApplication::focusWindow() != nullptr;
    }, testsupport::kEventWaitMs));
    EXPECT_EQ(QApplication::activeWindow(), Frame());
}
