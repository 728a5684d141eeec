#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusTipEvent>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <optional>

#include "app/frame/atelion_app.h"
#include "app/frame/command_table.h"
#include "app/frame/draw_frame.h"
#include "app/frame/model_tree_ctrl.h"
#include "app/frame/mode_commands.h"
#include "app/frame/toy_view_commands.h"
#include "app/model/doc_tool.h"
#include "app/views/toy_view.h"
#include "platform/control_id.h"
#include "platform/paths.h"
#include "services/log.h"
#include "services/prog_status_bar.h"
#include "viewlib/gl_window.h"
#include "tests/app/gui/tips_window_check.h"
#include "tests/shell/program_test_fixture.h"
#include "tests/support/file_drags.h"

namespace {

namespace fs = std::filesystem;
using platform::MsgAnswer;
using shelltest::ProgramTest;

TEST_F(ProgramTest, StartedWithAProjectShowsItsPartsAndName)
{
    Start();
    const std::string path = dir.file("two cubes.toy");
    SaveFixture(path, 2);
    ASSERT_TRUE(fs::is_regular_file(path));
    app.reset();

    Start({path});
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(Doc()->m_model.size(), 2);
    EXPECT_EQ(Manager().GetFilePath(), path);
    EXPECT_EQ(Manager().m_autoFilePath, path);
    EXPECT_TRUE(Frame()->windowTitle().contains(QStringLiteral("two cubes.toy")))
        << Frame()->windowTitle().toStdString();
    EXPECT_TRUE(prompter.Texts().empty());
}

// The project named on the command line opens before the 3D view has its size:
// the markers drawn at a constant screen size (the axis mark, the transform
// handles, the brush circle) and the scale drag measure from the size the view
// has, as after an open from the menu, not from an empty window.
TEST_F(ProgramTest, AProjectNamedAtTheStartDrawsItsMarkersAtTheirSize)
{
    Start();
    const std::string path = dir.file("cube.toy");
    SaveFixture(path, 1);
    app.reset();

    Start({path});
    ASSERT_NE(Doc(), nullptr);
    ASSERT_EQ(Doc()->m_model.size(), 1);
    CToyView* view = CurrentToyView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->GetGLWindow(), testsupport::kEventWaitMs));
    Settle();
    ASSERT_GT(view->m_gl.Width(), 0);
    EXPECT_EQ(view->InitialWidth(), view->m_gl.Width());
    EXPECT_DOUBLE_EQ(view->ScreenScale(), view->GetHalfWidth() / 700);
}

// Shown maximised, the window takes the keyboard at once, so its shortcuts
// (Ctrl+O, the view keys) work before any click; the test server runs no window
// manager that would hand the keyboard over.
TEST_F(ProgramTest, TheStartedWindowTakesTheKeyboard)
{
    Start();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Frame(), testsupport::kEventWaitMs));
}

TEST_F(ProgramTest, StartedWithAMeshOpensNoProjectAndKeepsRunning)
{
    const std::string mesh = dir.file("mesh.obj");
    ASSERT_TRUE(testsupport::WriteFile(mesh, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));
    Start({mesh});
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(Doc()->m_model.size(), 0);
    EXPECT_EQ(Manager().GetFilePath(), "");
    EXPECT_TRUE(Frame()->isVisible());
    EXPECT_TRUE(Frame()->windowTitle().startsWith(QStringLiteral("未命名")))
        << Frame()->windowTitle().toStdString();
}

TEST_F(ProgramTest, ClosingAnUnchangedSession)
{
    Construct();
    prompter.Script({MsgAnswer::No, MsgAnswer::Yes});
    bool visibleAfterNo = false;
    QTimer::singleShot(0, [&] {
        Frame()->close(); // No: the program stays
        visibleAfterNo = Frame()->isVisible();
        // Yes, through the menu's Exit: it ends.
        QTimer::singleShot(0, [&] { platform::Commands().Execute(57665); });
    });
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(60000);
    EXPECT_EQ(app->Run(), 0);
    EXPECT_TRUE(visibleAfterNo);
    EXPECT_FALSE(Frame()->isVisible());
    EXPECT_TRUE(prompter.AllAnswered());
    EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{"要退出系统吗？", "要退出系统吗？"}));
}

TEST_F(ProgramTest, ClosingWithChangesSavesUnderATypedName)
{
    Start();
    AddCube(0);
    prompter.Script({MsgAnswer::Yes, MsgAnswer::Cancel});
    Frame()->close();
    EXPECT_TRUE(Frame()->isVisible());
    EXPECT_FALSE(Manager().m_closeRequested.load());

    prompter.Script({MsgAnswer::Yes, MsgAnswer::Yes});
    dialog.Choose(dir.file("bear"));
    EXPECT_EQ(CloseInLoop(), 0);
    EXPECT_FALSE(Frame()->isVisible());
    const std::string saved = testsupport::ReadFile(dir.file("bear.toy"));
    EXPECT_EQ(saved.rfind("Quillon project file", 0), 0u);
    EXPECT_FALSE(fs::exists(dir.file("bear")));
}

TEST_F(ProgramTest, DroppingTwoFilesOpensOnlyTheFirst)
{
    Start();
    const std::string first = dir.file("first.toy");
    const std::string second = dir.file("second.toy");
    SaveFixture(first, 1);
    SaveFixture(second, 3);

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(first)),
                  QUrl::fromLocalFile(QString::fromStdString(second))});
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Frame(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QCoreApplication::sendEvent(Frame(), &drop);
    Settle();
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(Manager().GetFilePath(), first);
    EXPECT_EQ(Doc()->m_model.size(), 1);
    EXPECT_TRUE(Frame()->windowTitle().contains(QStringLiteral("first.toy")));
}

// A file dragged over the program window is offered to the widget under the
// pointer and, refused there, to the windows around it, as the window system
// does. The cursor shows a drop only where the drop does something: a project
// or a mesh anywhere on the window, a part library or a picture only over the
// 3D view, which places them at the drop point. Elsewhere such a file is refused
// (the refusal cursor), and dropping it there changes nothing.
TEST_F(ProgramTest, DragsAreTakenOnlyWhereTheDropDoesSomething)
{
    Start();
    const std::string project = dir.file("drag.toy");
    SaveFixture(project, 1);
    ASSERT_TRUE(testsupport::WriteFile(dir.file("drag.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("drag.tob"), "VER 12200\nHEND\n"));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("drag.png"), "not read: the drag is judged by the name"));
    AddCube(0);
    Settle();
    CToyView* view = CurrentToyView();
    ASSERT_NE(view, nullptr);
    auto centreOf = [](QWidget* w) { return w ? w->mapToGlobal(w->rect().center()) : QPoint(-1, -1); };
    QToolBar* toolBar = nullptr;
    for (QToolBar* bar : Frame()->findChildren<QToolBar*>())
        if (bar->isVisible() && !toolBar)
            toolBar = bar;
    ASSERT_NE(toolBar, nullptr);
    // The model tree is a window of its own over the view's corner.
    platform::Commands().Execute(cmd::kModelTree);
    CModelTreeCtrl* tree = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (!tree && top->isVisible())
            tree = top->findChild<CModelTreeCtrl*>();
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tree->window(), testsupport::kEventWaitMs));
    const QPoint overView = view->GetGLWindow()->mapToGlobal(
        QPoint(view->GetGLWindow()->width() / 2, view->GetGLWindow()->height() / 2));
    const struct {
        const char* place;
        QPoint global;
    } places[] = {
        {"the 3D view", overView},
        {"the model tree", centreOf(tree->viewport())},
        {"a toolbar", centreOf(toolBar)},
        {"the status bar", centreOf(Frame()->statusBar())},
    };
    // Answers the drag as the window system asks: an enter, then a move at the
    // same point, whose answer the cursor shows.
    auto dragAnswer = [&](const std::string& file, const QPoint& global) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
        // The window on top at the point: the tree's, or else the main window's
        // child there (the 3D view's native window is no widget of its own).
        QWidget* target = QApplication::widgetAt(global);
        if (!target || target->window() != tree->window())
            target = Frame()->childAt(Frame()->mapFromGlobal(global));
        target = testsupport::DropTaker(target ? target : Frame());
        if (!target)
            return false;
        const QPoint at = target->mapFromGlobal(global);
        if (!testsupport::DragEnters(target, at, data))
            return false;
        // A move starts with the answer the drag had, as the window system hands it.
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        move.setAccepted(true);
        QApplication::sendEvent(target, &move);
        return move.isAccepted();
    };
    const struct {
        const char* name;
        bool onTheWindow; // taken anywhere on the main window
    } files[] = {{"drag.toy", true}, {"drag.obj", true}, {"drag.tob", false}, {"drag.png", false}};
    for (const auto& file : files)
        for (const auto& place : places) {
            SCOPED_TRACE(std::string(file.name) + " over " + place.place);
            // The tree's window takes only its own items.
            const bool taken = place.global == overView || (file.onTheWindow && place.global != centreOf(tree->viewport()));
            EXPECT_EQ(dragAnswer(dir.file(file.name), place.global), taken);
        }
    EXPECT_EQ(Doc()->m_model.size(), 1);
    EXPECT_TRUE(prompter.Texts().empty());
}

// 打开 leaves the free-hand tool in selection; so does every other road by which
// a project comes in, whatever tool was on before.
TEST_F(ProgramTest, EveryRoadOfAnOpenEndsInSelection)
{
    Start();
    const std::string one = dir.file("one.toy"), two = dir.file("two.toy");
    SaveFixture(one, 1);
    SaveFixture(two, 2);
    auto subMode = [] {
        DocTool* tool = Doc()->GetToyView() ? Doc()->GetToyView()->CurrentTool() : nullptr;
        DocFreeHandTool* freeHand = tool ? tool->AsFreeHand() : nullptr;
        return freeHand ? std::optional<SubMode>(freeHand->GetSubMode()) : std::nullopt;
    };
    const struct {
        const char* road;
        std::string path;
        int parts;
        std::function<void()> open;
    } roads[] = {
        {"open dialog", one, 1, [&] { dialog.Choose(one); platform::Commands().Execute(cmd::kFileOpen); }},
        {"dropped file", two, 2, [&] { DropOnFrame(two); }},
        // The list now reads two, one.
        {"recent file", one, 1, [] { platform::Commands().Action(cmd::kRecentFile1 + 1)->trigger(); }},
    };
    for (const auto& road : roads) {
        platform::Commands().Execute(cmd::kSketch);
        Settle();
        ASSERT_EQ(subMode(), SubMode::Outline) << road.road;
        road.open();
        Settle();
        EXPECT_EQ(Manager().GetFilePath(), road.path) << road.road;
        EXPECT_EQ(Doc()->m_model.size(), road.parts) << road.road;
        EXPECT_EQ(subMode(), SubMode::Select) << road.road;
    }
    EXPECT_TRUE(prompter.Texts().empty());
}

TEST_F(ProgramTest, FileOpenWithoutADocumentShowsTheOpenDialog)
{
    const std::string path = dir.file("cube.toy");
    const std::string other = dir.file("other.toy");
    Start();
    SaveFixture(path, 1);
    SaveFixture(other, 2);
    app.reset();

    Start({path});
    for (auto& docTemplate : AppDocTemplates())
        docTemplate->CloseAllDocuments();
    Settle();
    ASSERT_EQ(Doc(), nullptr);
    dialog.Choose(other);
    EXPECT_TRUE(platform::Commands().Execute(57601));
    ASSERT_EQ(dialog.Requests().size(), 1u);
    EXPECT_FALSE(dialog.Requests()[0].save);
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(Manager().GetFilePath(), other);
    EXPECT_EQ(Doc()->m_model.size(), 2);
}

TEST_F(ProgramTest, WithoutADocumentTheFrameShowsItsOwnMenuBarsAndPanes)
{
    Start();
    ASSERT_NE(Doc(), nullptr);
    EXPECT_FALSE(Frame()->m_wndToolBar->isVisible()); // the document window's bars instead
    for (auto& docTemplate : AppDocTemplates())
        docTemplate->CloseAllDocuments();
    Settle();
    EXPECT_TRUE(Frame()->m_wndToolBar->isVisible());
    EXPECT_EQ(platform::ControlId(Frame()->m_wndToolBar), 0xE800);
    QStringList menus;
    for (QAction* action : Frame()->menuBar()->actions())
        menus << action->text();
    EXPECT_EQ(menus, (QStringList{QStringLiteral("&File"), QStringLiteral("&Help")}));
    EXPECT_EQ(Frame()->m_wndStatusBar->GetPaneCount(), 5);
    EXPECT_EQ(Frame()->m_wndStatusBar->GetPaneText(0), "Ready");
    // New, Open, Print Setup and About are served; Save, Cut, Copy and Paste are not.
    QAction* save = Frame()->OwnAction(57603);
    QAction* open = Frame()->OwnAction(57601);
    ASSERT_NE(save, nullptr);
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->isEnabled());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(Frame()->OwnAction(57606)->isEnabled());
    EXPECT_TRUE(Frame()->OwnAction(57664)->isEnabled());
    EXPECT_FALSE(Frame()->OwnAction(57635)->isEnabled());
    // A command's prompt shows in the message pane while it is pointed at.
    QStatusTipEvent tip(QStringLiteral("Create a new document"));
    QCoreApplication::sendEvent(Frame(), &tip);
    EXPECT_EQ(Frame()->m_wndStatusBar->GetPaneText(0), "Create a new document");
    QStatusTipEvent none{QString()};
    QCoreApplication::sendEvent(Frame(), &none);
    EXPECT_EQ(Frame()->m_wndStatusBar->GetPaneText(0), "Ready");

    // New opens the document window again, which brings its own menu.
    EXPECT_TRUE(platform::Commands().Execute(57600));
    Settle();
    ASSERT_NE(Doc(), nullptr);
    EXPECT_FALSE(Frame()->m_wndToolBar->isVisible());
    EXPECT_FALSE(Frame()->menuBar()->actions().contains(Frame()->OwnMenus().front()->menuAction()));
}

TEST_F(ProgramTest, LogStartsWithItsDateLineAndRecordsTheStartSteps)
{
    Start();
    const std::string log = testsupport::ReadFile(cLog.GetPath());
    ASSERT_FALSE(log.empty());
    const std::string first = log.substr(0, log.find('\n'));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"))
                    .match(QString::fromStdString(first))
                    .hasMatch())
        << first;
    EXPECT_EQ(fs::path(cLog.GetPath()).parent_path(), fs::path(std::getenv("QUILLON_HOME")));
    const std::vector<std::string> steps = {
        "[CQuillonApp::CQuillonApp] begin", "[CQuillonApp::InitInstance] begin",
        "[CQuillonApp::InitInstance] -----------2", "[CQuillonApp::InitInstance] -----------3",
        "[CQuillonApp::InitInstance] -----------4", "[CQuillonApp::InitInstance] -----------5",
        "[CQuillonApp::InitInstance] -----------6", "[CQuillonApp::InitInstance] update begin"};
    std::string::size_type at = 0;
    for (const std::string& step : steps) {
        at = log.find(" D " + step + "\n", at);
        ASSERT_NE(at, std::string::npos) << step << "\n" << log;
    }
}

// Every file below root, as paths relative to it.
std::vector<std::string> FilesBelow(const fs::path& root)
{
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it); it.increment(ec))
        files.push_back(fs::relative(it->path(), root).string());
    return files;
}

TEST_F(ProgramTest, TheProgramWritesNothingOutsideItsHome)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/quillon");
    ASSERT_TRUE(QFile::exists(program));
    const fs::path inside = dir.path() / "home";
    const fs::path outside = dir.path() / "user";
    fs::create_directories(inside);
    fs::create_directories(outside);
    const std::string mesh = dir.file("mesh.obj");
    ASSERT_TRUE(testsupport::WriteFile(mesh, "v 0 0 0\n"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILLON_HOME"), QString::fromStdString(inside.string()));
    env.insert(QStringLiteral("HOME"), QString::fromStdString(outside.string()));
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        env.remove(QString::fromLatin1(var));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, {QStringLiteral("--no-splash"), QString::fromStdString(mesh)});
    ASSERT_TRUE(process.waitForStarted(testsupport::kEventWaitMs));

    // Running once the start-up is through and the desktop's entries (written
    // once the window is up) are in place: the last thing written is the cache
    // that the desktop's tool builds over them, when it is installed.
    const std::string log = (inside / "QNLog.txt").string();
    const bool cacheTool =
        !QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty();
    const fs::path last =
        inside / "applications" / (cacheTool ? "mimeinfo.cache" : "OBJFile.desktop");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return process.state() != QProcess::Running
                   || (testsupport::ReadFile(log).find("update begin") != std::string::npos
                       && fs::is_regular_file(last));
        },
        kProgramStartWaitMs));
    EXPECT_EQ(process.state(), QProcess::Running) << testsupport::ReadFile(log);
    process.terminate();
    process.waitForFinished(testsupport::kEventWaitMs);

    EXPECT_NE(testsupport::ReadFile(log).find("update begin"), std::string::npos);
    const std::string entry = testsupport::ReadFile((inside / "applications" / "QNFile.desktop").string());
    EXPECT_NE(entry.find("Exec=\"" + program.toStdString() + "\" %f\n"), std::string::npos) << entry;
    EXPECT_TRUE(fs::is_regular_file(inside / "mime" / "packages" / "quillon-qnfile.xml"));
    EXPECT_TRUE(fs::is_regular_file(inside / "mimeapps.list"));
    EXPECT_TRUE(fs::is_regular_file(inside / "Quillon.ini"));
    EXPECT_EQ(FilesBelow(outside), std::vector<std::string>{});
}

TEST_F(ProgramTest, StartedByARelativePathTheProgramMarksItsCopyByItsFolder)
{
    // The running copy's marker is named after the folder of the interface
    // library (this test's, beside the program), whatever the program's own name
    // on its command line.
    const QDir bin(QCoreApplication::applicationDirPath());
    const std::string marker = fs::path(CAtelionApp::MarkerFileOf(CAtelionApp::MarkerNameOf(
                                            bin.absolutePath().toStdString() + "/libAtelion.so")))
                                   .filename()
                                   .string();
    const fs::path home = dir.path() / "home";
    fs::create_directories(home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILLON_HOME"), QString::fromStdString(home.string()));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setWorkingDirectory(bin.absolutePath() + QStringLiteral("/.."));
    process.start(bin.dirName() + QStringLiteral("/quillon"), {QStringLiteral("--no-splash")});
    ASSERT_TRUE(process.waitForStarted(testsupport::kEventWaitMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return process.state() != QProcess::Running || fs::is_regular_file(home / marker); },
        kProgramStartWaitMs));
    EXPECT_EQ(process.state(), QProcess::Running);
    EXPECT_TRUE(fs::is_regular_file(home / marker)) << marker;
    process.terminate();
    process.waitForFinished(testsupport::kEventWaitMs);
}

TEST_F(ProgramTest, ScreenshotShowsTheMainWindow)
{
    Start();
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame(), testsupport::kEventWaitMs));
    Settle();

    EXPECT_FALSE(Frame()->menuBar()->actions().isEmpty());
    int toolbars = 0;
    for (QToolBar* bar : Frame()->findChildren<QToolBar*>())
        toolbars += bar->isVisible() ? 1 : 0;
    EXPECT_GT(toolbars, 0);
    QWidget* status = platform::FindDescendantById(Frame(), platform::kStatusBarId);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isVisible());
    ASSERT_NE(Doc(), nullptr);
    EXPECT_NE(Doc()->GetToyView(), nullptr);

    // Not one flat colour once the window is drawn on the screen: menus, bars and
    // the view.
    QPixmap shot;
    auto colours = [&] {
        const QRect area = Frame()->frameGeometry();
        shot = Frame()->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        const QImage image = shot.toImage();
        QSet<QRgb> seen;
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                seen.insert(image.pixel(x, y));
        return seen.size();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return colours() > 10; }, testsupport::kEventWaitMs))
        << colours() << " colours";
    const QString file = QString::fromStdString(testsupport::BuildTreeFile("quillon-main-window.png"));
    EXPECT_TRUE(shot.save(file));
}


TEST_F(ProgramTest, TipsWindowStartsInTheMaximisedViewsCornerWithTheSketchPage)
{
    Start();
    ASSERT_FALSE(AppDocTemplates().empty());
    CDrawFrame* frame = AppDocTemplates().front()->Frame();
    ASSERT_NE(frame, nullptr);
    CToyView& view = *frame->m_pToyView;
    // Tips are on in a new user's settings.
    ASSERT_TRUE(view.m_showTips);
    // It is made once the first frame is up.
    ASSERT_TRUE(QTest::qWaitFor([&view] { return CommandsOf(view)->m_pTipsDlg != nullptr; },
                                testsupport::kEventWaitMs));
    // The main window takes the screen after the tips window first showed.
    [[maybe_unused]] const bool settled = QTest::qWaitFor(
        [&view] { return bool(tipscheck::TipsWindowFits(view)); }, testsupport::kEventWaitMs);
    EXPECT_TRUE(tipscheck::TipsWindowFits(view));
    // Below the menu bar and the toolbars, and not hidden under the main window.
    const QRect tips = CommandsOf(view)->m_pTipsDlg->frameGeometry();
    const QWidget* atCentre = QApplication::widgetAt(tips.center());
    ASSERT_NE(atCentre, nullptr);
    EXPECT_EQ(atCentre->window(), CommandsOf(view)->m_pTipsDlg.get());
    EXPECT_GT(tips.top(), Frame()->menuBar()->mapToGlobal(QPoint(0, 0)).y() + Frame()->menuBar()->height());

    const bool chinese = UiLanguageIsChinese();
    EXPECT_EQ(CommandsOf(view)->m_pTipsDlg->m_strPage,
        modecmd::TipsPagePath(platform::paths::ProgramParentDir(), 10001, chinese));
    QTextBrowser* html = CommandsOf(view)->m_pTipsDlg->Html();
    EXPECT_FALSE(html->document()->isEmpty());
    EXPECT_EQ(tipscheck::HasChinese(html->documentTitle()), chinese)
        << html->documentTitle().toStdString();
    EXPECT_TRUE(html->toPlainText().contains(QStringLiteral("Alt + ")));
}

} // namespace
