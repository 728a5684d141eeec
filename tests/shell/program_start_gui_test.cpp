// The program as it starts for a user: the splash before anything else, one
// language across menus, toolbars and Qt's own dialogs, and its icon.
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFile>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "app/frame/command_table.h"
#include "platform/command_registry.h"
#include "platform/control_id.h"
#include "platform/paths.h"
#include "shell/file_types.h"
#include "shell/program_start.h"
#include "shell/splash_wnd.h"
#include "tests/shell/program_test_fixture.h"
#include "tests/shell/splash_share.h"

namespace {

namespace fs = std::filesystem;
using shelltest::ProgramTest;

bool HasChinese(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    return false;
}

QStringList ButtonTexts(QWidget* dialog)
{
    QStringList texts;
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : box->buttons())
            if (button->isVisible())
                texts << button->text();
    texts.sort();
    return texts;
}

// Answers the modal windows that the real dialogs put up, keeping what they showed.
struct ModalAnswerer {
    struct Seen {
        QString kind;
        QStringList buttons;
    };
    std::vector<Seen> seen;
    // Per message box in order: the button to press.
    std::vector<QMessageBox::StandardButton> answers;
    QTimer timer;
    QPointer<QWidget> last;

    ModalAnswerer()
    {
        timer.setInterval(30);
        QObject::connect(&timer, &QTimer::timeout, [this] { Look(); });
        timer.start();
    }
    void Look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == last || !modal->isVisible())
            return;
        last = modal;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.push_back({QStringLiteral("box"), ButtonTexts(box)});
            const std::size_t index = std::count_if(seen.begin(), seen.end(),
                [](const Seen& s) { return s.kind == QLatin1String("box"); }) - 1;
            const auto answer = index < answers.size() ? answers[index] : QMessageBox::Cancel;
            QAbstractButton* button = box->button(answer);
            if (!button)
                button = box->escapeButton();
            button->click();
        } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            seen.push_back({QStringLiteral("files"), ButtonTexts(files)});
            files->reject();
        } else {
            seen.push_back({QString::fromLatin1(modal->metaObject()->className()), {}});
            modal->close();
        }
    }
};

TEST_F(ProgramTest, OneLanguageForMenusToolbarsAndQtsOwnDialogs)
{
    // The program's own start, with the window system's dialogs and Qt's texts.
    PrepareProgram({"--no-splash"});
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    ModalAnswerer answerer;
    Start();
    ASSERT_NE(Doc(), nullptr);

    QStringList menus;
    for (QAction* action : Frame()->menuBar()->actions())
        if (action->isVisible())
            menus << action->text();
    ASSERT_FALSE(menus.isEmpty());
    EXPECT_EQ(menus.front(), QStringLiteral("文件(&F)"));

    // The toolbars speak the menus' language: every button, and the four commands
    // that have no menu item of their own.
    int buttons = 0;
    for (unsigned barId : {cmd::kToolbarMain, cmd::kToolbarDraw, cmd::kToolbarPrimitive}) {
        auto* bar = qobject_cast<QToolBar*>(platform::FindDescendantById(Frame(), int(barId)));
        ASSERT_NE(bar, nullptr) << barId;
        for (QAction* action : bar->actions()) {
            if (action->isSeparator())
                continue;
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(HasChinese(button->text())) << button->text().toStdString();
            EXPECT_TRUE(HasChinese(button->toolTip())) << button->toolTip().toStdString();
            ++buttons;
        }
    }
    EXPECT_EQ(buttons, 12 + 19 + 4); // main, drawing and primitives
    const std::pair<unsigned, const char*> ownTexts[] = {
        {cmd::kUndo, "撤消"}, {cmd::kRedo, "重复"}, {cmd::kRenderMode, "渲染模式"},
        {cmd::kViewPoint, "设置视向"}};
    for (const auto& [id, text] : ownTexts)
        EXPECT_EQ(platform::Commands().Action(id)->text().toStdString(), text) << id;

    // The program's icon on its main window, in every size, each the picture
    // beside the program as Qt's own reader gives it.
    const QIcon icon = Frame()->windowIcon();
    // The program's other windows show it too.
    EXPECT_EQ(QApplication::windowIcon().availableSizes(), icon.availableSizes());
    const QList<QSize> sizes = icon.availableSizes();
    for (int side : {16, 32, 48, 64, 128, 256}) {
        EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
        const QString file = QString::fromStdString(platform::paths::ProgramDir())
            + QStringLiteral("/icon/hicolor/%1x%1/apps/quillon.png").arg(side);
        // Compared as the pixmaps hold them (premultiplied; going back is lossy).
        const QImage expected = QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(expected.isNull()) << side;
        EXPECT_TRUE(icon.pixmap(QSize(side, side)).toImage().convertToFormat(
                        QImage::Format_ARGB32_Premultiplied) == expected) << side;
    }

    // Quitting with changes: the quit question (Yes), the save question (Yes) and
    // the save dialog (cancelled), each read from the real widgets.
    AddCube(0);
    answerer.answers = {QMessageBox::Yes, QMessageBox::Yes};
    EXPECT_FALSE(Frame()->close());
    Settle();
    ASSERT_EQ(answerer.seen.size(), 3u);
    EXPECT_EQ(answerer.seen[0].buttons, (QStringList{QStringLiteral("否(&N)"), QStringLiteral("是(&Y)")}));
    EXPECT_EQ(answerer.seen[1].buttons,
              (QStringList{QStringLiteral("取消"), QStringLiteral("否(&N)"), QStringLiteral("是(&Y)")}));
    EXPECT_EQ(answerer.seen[2].kind, QStringLiteral("files"));
    EXPECT_EQ(answerer.seen[2].buttons, (QStringList{QStringLiteral("保存(&S)"), QStringLiteral("取消")}));
    EXPECT_TRUE(Frame()->isVisible()); // cancelled: the program stays

    // Down while the answerer still stands in for the user.
    Manager().CloseProject(false);
    app.reset();
}

// The file dialogs' list speaks the interface's language too: the folder's type,
// a file's size and its date, where Qt's file system model writes English words
// and the system locale's formats ("Folder", "6 bytes", "4.88 KiB", "18 Dec …").
TEST_F(ProgramTest, TheFileDialogsListSpeaksTheInterfaceLanguage)
{
    PrepareProgram({"--no-splash"});
    Start();
    ASSERT_NE(Doc(), nullptr);
    const fs::path folder = dir.path() / "projects";
    fs::create_directories(folder / "sub");
    AddCube(0);
    ASSERT_TRUE(Manager().SaveProject((folder / "bear.toy").string(), false));

    // The Open dialog starts beside the project; its rows are read once the
    // model's worker has described them.
    struct Row {
        QString size, type, date;
    };
    std::map<QString, Row> rows;
    QTimer look;
    look.setInterval(30);
    QDeadlineTimer limit(testsupport::kEventWaitMs);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* list = files ? files->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
        if (!list)
            return;
        const QAbstractItemModel* model = list->model();
        const QModelIndex root = list->rootIndex();
        rows.clear();
        for (int r = 0; r < model->rowCount(root); ++r)
            rows[model->index(r, 0, root).data().toString()] = {model->index(r, 1, root).data().toString(),
                                                                 model->index(r, 2, root).data().toString(),
                                                                 model->index(r, 3, root).data().toString()};
        const bool described = rows.count(QStringLiteral("sub")) && rows.count(QStringLiteral("bear.toy"))
                               && !rows[QStringLiteral("sub")].type.isEmpty();
        if (described || limit.hasExpired())
            files->reject();
    });
    look.start();
    EXPECT_TRUE(platform::Commands().Execute(cmd::kFileOpen));
    look.stop();

    ASSERT_TRUE(rows.count(QStringLiteral("sub")) && rows.count(QStringLiteral("bear.toy")));
    auto hasLatinLetter = [](const QString& text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) {
            return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
        });
    };
    const Row folderRow = rows[QStringLiteral("sub")], project = rows[QStringLiteral("bear.toy")];
    EXPECT_TRUE(HasChinese(folderRow.type)) << folderRow.type.toStdString();
    EXPECT_FALSE(hasLatinLetter(folderRow.type)) << folderRow.type.toStdString();
    // The date in the Chinese formats: digits only, the year first.
    const QDateTime saved = QFileInfo(QString::fromStdString((folder / "bear.toy").string())).lastModified();
    EXPECT_FALSE(hasLatinLetter(project.date)) << project.date.toStdString();
    EXPECT_TRUE(project.date.startsWith(QString::number(saved.date().year()))) << project.date.toStdString();
    // The size without Qt's IEC units or the English word for bytes.
    EXPECT_FALSE(project.size.isEmpty());
    EXPECT_FALSE(project.size.contains(QStringLiteral("iB"))) << project.size.toStdString();
    EXPECT_FALSE(project.size.contains(QStringLiteral("byte"))) << project.size.toStdString();

    Manager().CloseProject(false);
    app.reset();
}

// Every type the program writes and reads is listed under a Chinese name of
// the program's own in its file dialogs (the desktop describes the OBJ mesh in
// English only, and the part library not at all): the picture dialog's list
// with "所有文件(*.*)" chosen, over a folder of one file of each kind.
TEST_F(ProgramTest, TheFileDialogsNameTheProgramsOwnTypesInChinese)
{
    PrepareProgram({"--no-splash"});
    Start();
    ASSERT_NE(Doc(), nullptr);
    const fs::path folder = dir.path() / "kinds";
    fs::create_directories(folder);
    const std::map<std::string, std::string> names = filetypes::FileTypeNames("zh_CN");
    ASSERT_FALSE(names.empty());
    for (const auto& [suffix, name] : names)
        ASSERT_TRUE(testsupport::WriteFile((folder / ("a." + suffix)).string(), "x\n"));
    ASSERT_TRUE(testsupport::WriteFile((folder / "B.OBJ").string(), "v 0 0 0\n"));

    std::map<QString, QString> types;
    QTimer look;
    look.setInterval(30);
    QDeadlineTimer limit(testsupport::kEventWaitMs);
    bool turned = false;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* list = files ? files->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
        if (!list)
            return;
        if (!turned) {
            files->setDirectory(QString::fromStdString(folder.string()));
            files->selectNameFilter(files->nameFilters().last());
            turned = true;
            return;
        }
        const QAbstractItemModel* model = list->model();
        const QModelIndex root = list->rootIndex();
        types.clear();
        for (int r = 0; r < model->rowCount(root); ++r)
            types[model->index(r, 0, root).data().toString()] = model->index(r, 2, root).data().toString();
        if (types.size() == names.size() + 1 || limit.hasExpired())
            files->reject();
    });
    look.start();
    EXPECT_TRUE(platform::Commands().Execute(cmd::kLoadPicture));
    look.stop();

    ASSERT_EQ(types.size(), names.size() + 1);
    for (const auto& [suffix, name] : names) {
        const QString file = QString::fromStdString("a." + suffix);
        EXPECT_EQ(types[file], QString::fromUtf8(name.c_str())) << file.toStdString();
        EXPECT_TRUE(HasChinese(types[file])) << file.toStdString();
    }
    EXPECT_EQ(types[QStringLiteral("B.OBJ")], QString::fromUtf8(names.at("obj").c_str()));
    app.reset();
}

// The program's log file made a pipe: the program's first write to it (the
// application object opens the log as it is made) waits until this end is
// opened, and everything it logs is read from here.
class LogPipe {
public:
    explicit LogPipe(std::string path) : m_path(std::move(path))
    {
        m_made = ::mkfifo(m_path.c_str(), 0600) == 0;
    }
    ~LogPipe()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    LogPipe(const LogPipe&) = delete;
    LogPipe& operator=(const LogPipe&) = delete;
    bool Made() const { return m_made; }
    // Lets the program log from now on.
    bool Open()
    {
        m_fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        return m_fd >= 0;
    }
    // Everything logged so far.
    const std::string& Text()
    {
        char buf[4096];
        ssize_t n = 0;
        while (m_fd >= 0 && (n = ::read(m_fd, buf, sizeof buf)) > 0)
            m_text.append(buf, std::size_t(n));
        return m_text;
    }

private:
    std::string m_path;
    bool m_made = false;
    int m_fd = -1;
    std::string m_text;
};

// The program itself, started as a user starts it: before the application
// object writes its first log line, the splash is already on the screen.
TEST_F(ProgramTest, TheSplashIsOnScreenBeforeTheApplicationObjectExists)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/quillon");
    ASSERT_TRUE(QFile::exists(program));
    const fs::path home = dir.path() / "home";
    fs::create_directories(home);
    LogPipe log((home / "QNLog.txt").string());
    ASSERT_TRUE(log.Made());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUILLON_HOME"), QString::fromStdString(home.string()));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect splash(area.center() - QPoint(CSplashWnd::kWidth / 2, CSplashWnd::kHeight / 2),
                       QSize(CSplashWnd::kWidth, CSplashWnd::kHeight));
    EXPECT_LT(shelltest::SplashShare(splash), 0.5); // nothing like it before the start

    process.start(program, {});
    ASSERT_TRUE(process.waitForStarted(testsupport::kEventWaitMs));
    // The program cannot log yet: what shows now shows before its first line.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return process.state() != QProcess::Running || shelltest::SplashShare(splash) > 0.9; },
        kProgramStartWaitMs));
    EXPECT_GT(shelltest::SplashShare(splash), 0.9);
    ASSERT_TRUE(log.Open());
    auto logged = [&](const std::string& line) {
        return QTest::qWaitFor(
            [&] {
                return process.state() != QProcess::Running
                       || log.Text().find(line) != std::string::npos;
            },
            kProgramStartWaitMs)
               && log.Text().find(line) != std::string::npos;
    };
    ASSERT_TRUE(logged("[CQuillonApp::CQuillonApp] begin")) << log.Text();

    // It stays through the start-up and goes once the main window is up.
    ASSERT_TRUE(logged("-----------5")) << log.Text();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return shelltest::SplashShare(splash) < 0.5; }, kProgramStartWaitMs));
    EXPECT_EQ(process.state(), QProcess::Running);
    process.terminate();
    process.waitForFinished(testsupport::kEventWaitMs);
}

} // namespace
