// The program under a real window manager (openbox, started on the test's X
// server): when the main window gets the keyboard (a menu closing, the manager
// activating it after another window had it: Alt+Tab, a click on the title
// bar, the task bar), the 3D view takes it, so the local-shape tool's arrow
// keys act without a click.
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#include <functional>

#include "app/frame/doc_template.h"
#include "app/frame/draw_frame.h"
#include "app/tools/local_shape/edit_local_shape.h"
#include "app/views/toy_view.h"
#include "platform/command_registry.h"
#include "tests/shell/program_test_fixture.h"
#include "tests/support/x_input.h"
#include "viewlib/gl_window.h"

// Last: Xlib's macros (None, Bool, ...) would break the program's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

using shelltest::ProgramTest;

namespace {

// A window manager runs on the display: the root window names its check window.
bool ManagerRuns(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success
        && type == XA_WINDOW && count == 1;
    if (data)
        XFree(data);
    return found;
}

// Asks the window manager to activate window as a task bar asks it.
void ActivateAsTaskBar(Display* display, unsigned long window)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2; // from a pager or task bar
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(display);
}

// Openbox on the test's display for as long as the object lives.
struct WindowManager {
    WindowManager()
    {
        display = XOpenDisplay(nullptr);
        const QString program = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (!display || program.isEmpty())
            return;
        process.start(program, {QStringLiteral("--sm-disable")});
        running = process.waitForStarted()
            && QTest::qWaitFor([this] { return ManagerRuns(display); }, testsupport::kEventWaitMs);
    }
    ~WindowManager()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(testsupport::kEventWaitMs))
                process.kill();
            process.waitForFinished(testsupport::kEventWaitMs);
        }
        if (display)
            XCloseDisplay(display);
    }
    Display* display = nullptr;
    QProcess process;
    bool running = false;
};

} // namespace

TEST_F(ProgramTest, TheViewTakesTheKeyboardWhenTheManagerActivatesTheMainWindow)
{
    if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
        GTEST_SKIP() << "openbox is not installed (scripts/setup installs it)";
    WindowManager manager;
    ASSERT_TRUE(manager.running) << "openbox did not take the display";
    testsupport::XPointer x;
    ASSERT_TRUE(x.Ok());

    Start();
    CDrawFrame* frame = AppDocTemplates().front()->Frame();
    ASSERT_NE(frame, nullptr);
    CToyView& view = *frame->m_pToyView;
    CGLWindow* viewWindow = view.GetGLWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewWindow, testsupport::kEventWaitMs));
    // A flat part of 20 x 20 squares facing the viewer.
    {
        CDrawDoc* doc = Doc();
        gomb::XSubToy part;
        part.id = doc->m_nextToyId++;
        part.name = "Toy" + std::to_string(part.id);
        gomb::TMeshBase grid = meshfix::Grid(20);
        for (int v = 0; v < grid.GetVNum(); ++v)
            grid.GetV(v).Pos() = (grid.GetV(v).Pos() - gomb::Pnt3(10, 10, 0)) * 5.0;
        grid.ComputeNormals(true, true);
        part.mesh3D = gomb::TMesh(grid);
        doc->m_model.subToys.push_back(part);
        if (DocToyView* docView = doc->GetToyView())
            docView->InitSubToyTexPaint(doc->m_model.size() - 1, part.color);
    }

    // 局部变形 chosen from the menu with the pointer, as a user chooses it.
    QWidget* main = frame->window();
    QMenuBar* bar = main->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    auto actionNamed = [](const QList<QAction*>& actions, const QString& text) -> QAction* {
        for (QAction* a : actions)
            if (a->text() == text)
                return a;
        return nullptr;
    };
    QAction* drawing = actionNamed(bar->actions(), QString::fromUtf8("绘制(&D)"));
    ASSERT_NE(drawing, nullptr);
    x.MoveTo(bar->mapToGlobal(bar->actionGeometry(drawing).center()));
    x.Press(1);
    x.Release(1);
    x.Send();
    QMenu* menu = drawing->menu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, testsupport::kEventWaitMs));
    QAction* localShape = actionNamed(menu->actions(), QString::fromUtf8("局部变形"));
    ASSERT_NE(localShape, nullptr);
    ASSERT_TRUE(localShape->isEnabled());
    x.MoveTo(menu->mapToGlobal(menu->actionGeometry(localShape).center()));
    x.Send();
    x.Press(1);
    x.Release(1);
    x.Send();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.CurrentToolKind() == views::ToolKind::LocalShape; },
        testsupport::kEventWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, testsupport::kEventWaitMs));

    // A handle on the face at the part's middle.
    auto* tool = static_cast<FEditLocalShape*>(view.GetTool());
    gomb::TMesh& mesh = Doc()->m_model.subToys[0].mesh3D;
    int middleFace = 0;
    for (int f = 0; f < mesh.GetFNum(); ++f)
        if (mesh.GetV(mesh.GetF(f).p(0)).Pos().Magnitude() < 1e-9)
            middleFace = f;
    const gomb::TFace& face = mesh.GetF(middleFace);
    const gomb::Pnt3 middle =
        (mesh.GetV(face.p(0)).Pos() + mesh.GetV(face.p(1)).Pos() + mesh.GetV(face.p(2)).Pos()) * (1.0 / 3);
    tool->m_nEditToy = 0;
    tool->m_pTargetMesh = &mesh;
    tool->m_handle.Set(middle, face.Norm(), middleFace);
    tool->GatherPointRegion();
    tool->m_nState = 0;
    // Right pulls the region out along the handle, without a click first.
    auto rightPulls = [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return FocusedView() == viewWindow; }, testsupport::kEventWaitMs));
        const gomb::Pnt3 before = tool->m_handle.ptPos;
        ASSERT_TRUE(x.Tap(XK_Right));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return (tool->m_handle.ptPos - before).Magnitude() > 0.1; }, testsupport::kEventWaitMs));
        EXPECT_FALSE(tool->m_bRefused);
    };
    {
        SCOPED_TRACE("the menu closed");
        rightPulls();
    }

    // Another window of the desktop, which the manager activates.
    QWidget other;
    other.setWindowTitle(QStringLiteral("other"));
    other.resize(300, 200);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other, testsupport::kEventWaitMs));
    const QRect outer = main->frameGeometry(), inner = main->geometry();
    ASSERT_GT(inner.top(), outer.top()) << "the manager gave the main window a title bar";
    const QPoint titleBar(outer.center().x(), (outer.top() + inner.top()) / 2);

    const struct {
        const char* how;
        std::function<void()> activate;
    } ways[] = {
        {"the task bar", [&] { ActivateAsTaskBar(manager.display, main->winId()); }},
        {"a click on the title bar",
            [&] {
                x.MoveTo(titleBar);
                x.Press(1);
                x.Release(1);
                x.Send();
            }},
        {"Alt+Tab",
            [&] {
                x.KeyDown(XK_Alt_L);
                x.Tap(XK_Tab);
                x.KeyUp(XK_Alt_L);
            }},
    };
    QWidget* pane = frame->m_wndSplitter.GetPane(0, 0);
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->isAncestorOf(view.GetContainer()) || pane == view.GetContainer());
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // The main window's keyboard in the view's pane, as a mode command
        // leaves it when the keyboard is elsewhere (in a menu, say).
        pane->setFocus(Qt::OtherFocusReason);
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QGuiApplication::focusWindow() == other.windowHandle(); }, testsupport::kEventWaitMs));
        way.activate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return main->isActiveWindow(); }, testsupport::kEventWaitMs));
        rightPulls();
    }
    other.hide();
}
