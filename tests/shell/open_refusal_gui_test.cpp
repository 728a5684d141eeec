// Files that are no readable project, given to the running program on each of
// its routes: the user is told once, the frame keeps its layout, and the project
// that was open stays open.
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/frame/command_table.h"
#include "app/frame/draw_frame.h"
#include "platform/command_registry.h"
#include "tests/shell/program_test_fixture.h"
#include "viewlib/st_splitter_wnd.h"

namespace {

namespace fs = std::filesystem;
using platform::MsgAnswer;
using shelltest::ProgramTest;

const char* const kCannotOpen = "无法打开该文件！";
const char* const kReadError = "读入数据时出现错误！";

// Where the two views of the document window are on screen.
struct Layout {
    QRect toy;          // the 3D view, in main-window coordinates
    bool flatShown = false;
    bool operator==(const Layout& o) const { return toy == o.toy && flatShown == o.flatShown; }
};

std::ostream& operator<<(std::ostream& os, const Layout& l)
{
    return os << "3D view " << l.toy.x() << "," << l.toy.y() << " " << l.toy.width() << "x"
              << l.toy.height() << (l.flatShown ? ", flat view shown" : ", flat view hidden");
}

struct BadFile {
    const char* name;
    const char* bytes; // null: the file does not exist
    const char* message;
};

// The files a user may hand the program by mistake, with what it must say.
const BadFile kBadFiles[] = {
    {"text.toy", "hello\n", kReadError},
    {"empty.toy", "", kReadError},
    {"version0.toy", "Quillon project file\nVER 0\nNAME a\nHEND\n", kReadError},
    {"version9999.toy", "Quillon project file\nVER 9999\nNAME a\nHEND\n", kReadError},
    {"negative.toy", "Quillon project file\nVER -12100\nNAME a\nHEND\n", kReadError},
    {"missing.toy", nullptr, kCannotOpen},
};

class OpenRefusalTest : public ProgramTest {
protected:
    std::optional<Layout> CurrentLayout()
    {
        CDrawFrame* frame = AppDocTemplates().empty() ? nullptr : AppDocTemplates().front()->Frame();
        if (!frame)
            return std::nullopt;
        auto* splitter = frame->findChild<ST_SplitterWnd*>();
        if (!splitter || splitter->count() < 2)
            return std::nullopt;
        QWidget* toy = splitter->widget(0);
        QWidget* flat = splitter->widget(1);
        Layout l;
        l.toy = QRect(toy->mapTo(Frame(), QPoint(0, 0)), toy->size());
        l.flatShown = flat->isVisible();
        if (toy->isHidden())
            l.toy = QRect();
        return l;
    }
    std::string MakeBadFile(const BadFile& f)
    {
        const std::string path = dir.file(f.name);
        if (f.bytes) {
            EXPECT_TRUE(testsupport::WriteFile(path, f.bytes));
        }
        return path;
    }
};

TEST_F(OpenRefusalTest, CommandLineFilesThatAreNoProjectSaySoAndKeepTheNewProjectsFrame)
{
    Start();
    const std::optional<Layout> fresh = CurrentLayout();
    ASSERT_TRUE(fresh);
    ASSERT_FALSE(fresh->flatShown);
    ASSERT_GT(fresh->toy.width(), Frame()->width() / 2) << *fresh;
    app.reset();

    for (const BadFile& f : kBadFiles) {
        SCOPED_TRACE(f.name);
        const std::string path = MakeBadFile(f);
        prompter.Clear();
        Start({path});
        Settle();
        EXPECT_EQ(prompter.Texts(), std::vector<std::string>{f.message});
        ASSERT_NE(Doc(), nullptr);
        EXPECT_EQ(CurrentLayout(), fresh);
        EXPECT_EQ(Doc()->m_model.size(), 0);
        EXPECT_EQ(Manager().GetFilePath(), "");
        EXPECT_TRUE(Frame()->windowTitle().startsWith(QStringLiteral("未命名")))
            << Frame()->windowTitle().toStdString();
        app.reset();
    }
}

TEST_F(OpenRefusalTest, DroppedAndOpenedFilesThatAreNoProjectKeepTheCurrentProject)
{
    Start();
    const std::string current = dir.file("current.toy");
    SaveFixture(current, 1);
    ASSERT_TRUE(Manager().OpenFileVersion(current));
    AddCube(30); // an unsaved second part
    ASSERT_EQ(Doc()->m_model.size(), 2);
    ASSERT_TRUE(Doc()->IsNeedSave());
    Settle();
    const std::optional<Layout> before = CurrentLayout();
    ASSERT_TRUE(before);

    enum class Route { Drop, OpenCommand };
    for (Route route : {Route::Drop, Route::OpenCommand}) {
        for (const BadFile& f : kBadFiles) {
            SCOPED_TRACE(std::string(route == Route::Drop ? "drop " : "open ") + f.name);
            const std::string path = MakeBadFile(f);
            prompter.Clear();
            std::vector<std::string> expected{f.message};
            if (route == Route::Drop) {
                // No close question: the file is refused before the project is closed.
                DropOnFrame(path);
            } else {
                // The open asks about the unsaved part first; the user goes on without saving.
                prompter.Script({MsgAnswer::No});
                dialog.Choose(path);
                EXPECT_TRUE(platform::Commands().Execute(cmd::kFileOpen));
                Settle();
                expected.insert(expected.begin(), "要保存数据吗？");
            }
            EXPECT_EQ(prompter.Texts(), expected);
            EXPECT_TRUE(prompter.AllAnswered());
            EXPECT_TRUE(dialog.AllAnswered());
            ASSERT_NE(Doc(), nullptr);
            EXPECT_EQ(Doc()->m_model.size(), 2);
            EXPECT_TRUE(Doc()->IsNeedSave());
            EXPECT_EQ(Manager().GetFilePath(), current);
            EXPECT_EQ(Manager().GetLockedPath(), current);
            EXPECT_TRUE(Frame()->windowTitle().contains(QStringLiteral("current.toy")))
                << Frame()->windowTitle().toStdString();
            EXPECT_EQ(CurrentLayout(), before);
        }
    }

    // A good project dropped now replaces the current one; closing it shows both
    // views, and the 3D view keeps a fair share of the window instead of the
    // placeholder width it was made with.
    const std::string other = dir.file("other.toy");
    fs::copy_file(current, other);
    prompter.Clear();
    prompter.Script({MsgAnswer::No});
    DropOnFrame(other);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"要保存当前文件吗？"});
    EXPECT_EQ(Manager().GetFilePath(), other);
    EXPECT_EQ(Doc()->m_model.size(), 1);
    const std::optional<Layout> both = CurrentLayout();
    ASSERT_TRUE(both);
    EXPECT_TRUE(both->flatShown);
    EXPECT_GT(both->toy.width(), before->toy.width() / 2 - 20) << *both;
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST_F(OpenRefusalTest, ProjectDialogsStartBesideTheProjectElseInTheDocumentsFolder)
{
    // A user whose documents folder is known; the process works elsewhere.
    const std::string home = dir.file("home");
    const std::string documents = home + "/Documents";
    fs::create_directories(documents);
    ScopedEnv homeEnv("HOME", home);
    ScopedEnv configEnv("XDG_CONFIG_HOME", home + "/.config");
    const fs::path workFolder = fs::current_path();
    Start();
    AddCube(0);

    // A project without a file: Save As starts in the documents folder.
    dialog.Cancel();
    EXPECT_TRUE(platform::Commands().Execute(cmd::kFileSaveAs));
    ASSERT_EQ(dialog.Requests().size(), 1u);
    EXPECT_TRUE(dialog.Requests()[0].save);
    EXPECT_EQ(dialog.Requests()[0].folder, documents);

    // A project with a file: Save As and Open start in its folder.
    const std::string projects = dir.file("projects");
    fs::create_directories(projects);
    ASSERT_TRUE(Manager().SaveProject(projects + "/bear.toy", false));
    AddCube(30);
    dialog.Cancel();
    EXPECT_TRUE(platform::Commands().Execute(cmd::kFileSaveAs));
    prompter.Script({MsgAnswer::No});
    dialog.Cancel();
    EXPECT_TRUE(platform::Commands().Execute(cmd::kFileOpen));
    ASSERT_EQ(dialog.Requests().size(), 3u);
    EXPECT_TRUE(dialog.Requests()[1].save);
    EXPECT_EQ(dialog.Requests()[1].folder, projects);
    EXPECT_FALSE(dialog.Requests()[2].save);
    EXPECT_EQ(dialog.Requests()[2].folder, projects);

    // After 新建 Open still starts where the user last saved, then where the
    // user last opened a project; it started in the documents folder.
    const std::string saved = dir.file("saved");
    fs::create_directories(saved);
    dialog.Choose(saved + "/fox.toy");
    EXPECT_TRUE(platform::Commands().Execute(cmd::kFileSaveAs));
    ASSERT_TRUE(fs::exists(saved + "/fox.toy"));
    const auto openStartsIn = [this](const std::string& folder) {
        prompter.Script({MsgAnswer::Yes});
        EXPECT_TRUE(platform::Commands().Execute(cmd::kFileNew));
        ASSERT_EQ(Manager().GetFilePath(), "");
        dialog.Cancel();
        EXPECT_TRUE(platform::Commands().Execute(cmd::kFileOpen));
        EXPECT_EQ(dialog.Requests().back().folder, folder);
    };
    openStartsIn(saved);
    dialog.Choose(projects + "/bear.toy");
    EXPECT_TRUE(platform::Commands().Execute(cmd::kFileOpen));
    ASSERT_EQ(Manager().GetFilePath(), projects + "/bear.toy");
    openStartsIn(projects);
    EXPECT_TRUE(dialog.AllAnswered());

    // The next session starts Save As where the last project was saved and Open
    // where the last one was opened; both started in the documents folder.
    app.reset();
    Start();
    AddCube(0);
    dialog.Cancel();
    EXPECT_TRUE(platform::Commands().Execute(cmd::kFileSaveAs));
    EXPECT_EQ(dialog.Requests().back().folder, saved);
    prompter.Script({MsgAnswer::No});
    dialog.Cancel();
    EXPECT_TRUE(platform::Commands().Execute(cmd::kFileOpen));
    EXPECT_EQ(dialog.Requests().back().folder, projects);

    // Nothing was created, and the process's working folder was never offered.
    EXPECT_EQ(fs::current_path(), workFolder);
    EXPECT_FALSE(fs::exists(home + "/.config"));
    for (const auto& r : dialog.Requests())
        EXPECT_NE(r.folder, workFolder.string());
}

} // namespace
