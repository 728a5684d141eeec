// The recent-file list as the user meets it in both File menus, and the rest of
// the main window's own menu: Print Setup, About and the lock panes.
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>

#include <filesystem>

#include "app/frame/about_dlg.h"
#include "app/frame/command_table.h"
#include "app/frame/toy_view_commands.h"
#include "platform/command_registry.h"
#include "services/prog_status_bar.h"
#include "shell/command_ids.h"
#include "tests/shell/program_test_fixture.h"
#include "tests/support/x_input.h"

#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using shelltest::ProgramTest;

// The texts of the recent-file entries a File menu shows, top to bottom.
std::vector<std::string> ShownRecentFiles(QMenu* menu)
{
    Q_EMIT menu->aboutToShow();
    std::vector<std::string> texts;
    for (QAction* action : menu->actions())
        for (unsigned i = 0; i < cmd::kRecentFileCount; ++i)
            if (action == platform::Commands().Action(cmd::kRecentFile1 + i) && action->isVisible()) {
                EXPECT_TRUE(action->isEnabled()) << i;
                texts.push_back(action->text().toStdString());
            }
    return texts;
}

std::vector<std::string> MenuTexts(const std::vector<std::string>& paths)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < paths.size(); ++i)
        texts.push_back("&" + std::to_string(i + 1) + " " +
                        CRecentFileList::Abbreviate(paths[i], CRecentFileList::kMaxDisplayLength));
    return texts;
}

QMenu* DocumentFileMenu(CMainFrame* frame)
{
    const QList<QAction*> menus = frame->menuBar()->actions();
    return menus.isEmpty() ? nullptr : menus.front()->menu();
}

TEST_F(ProgramTest, RecentFilesFollowOpensAndSavesAcrossARestart)
{
    Start();
    const std::string a = dir.file("a.toy"), b = dir.file("b.toy"), c = dir.file("c.toy"),
                      d = dir.file("d.toy"), e = dir.file("e.toy");
    for (const std::string& path : {a, b, c, e})
        SaveFixture(path, 1);
    CRecentFileList& recent = Manager().RecentFiles();
    while (recent.Count() > 0)
        recent.Remove(0);
    QMenu* file = DocumentFileMenu(Frame());
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(ShownRecentFiles(file).empty());

    // Three projects opened through the menu and a fourth saved under a new name.
    for (const std::string& path : {a, b, c}) {
        dialog.Choose(path);
        platform::Commands().Execute(cmd::kFileOpen);
        ASSERT_EQ(Manager().GetFilePath(), path);
    }
    AddCube(40);
    dialog.Choose(d);
    platform::Commands().Execute(cmd::kFileSaveAs);
    ASSERT_EQ(Manager().GetFilePath(), d);
    EXPECT_EQ(recent.Entries(), (std::vector<std::string>{d, c, b, a}));
    EXPECT_EQ(ShownRecentFiles(file), MenuTexts({d, c, b, a}));
    // The entries stand above Exit.
    const QList<QAction*> items = file->actions();
    EXPECT_LT(items.indexOf(platform::Commands().Action(cmd::kRecentFile1 + 3)),
              items.indexOf(platform::Commands().Action(cmd::kAppExit)));

    // A fifth pushes the oldest out.
    dialog.Choose(e);
    platform::Commands().Execute(cmd::kFileOpen);
    EXPECT_EQ(ShownRecentFiles(file), MenuTexts({e, d, c, b}));
    EXPECT_TRUE(prompter.Texts().empty());

    // The list is the user's: the next run of the program shows it.
    app.reset();
    Start();
    file = DocumentFileMenu(Frame());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Manager().RecentFiles().Entries(), (std::vector<std::string>{e, d, c, b}));
    EXPECT_EQ(ShownRecentFiles(file), MenuTexts({e, d, c, b}));

    // An entry opens its project, which moves to the top.
    platform::Commands().Action(cmd::kRecentFile1 + 2)->trigger();
    EXPECT_EQ(Manager().GetFilePath(), c);
    EXPECT_EQ(Doc()->m_model.size(), 1);
    EXPECT_EQ(ShownRecentFiles(file), MenuTexts({c, e, d, b}));

    // A project deleted meanwhile: the open's message, the entry goes, the
    // project open stays.
    ASSERT_TRUE(fs::remove(d));
    platform::Commands().Action(cmd::kRecentFile1 + 2)->trigger();
    EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{"无法打开该文件！"}));
    EXPECT_EQ(Manager().GetFilePath(), c);
    EXPECT_EQ(ShownRecentFiles(file), MenuTexts({c, e, b}));
    EXPECT_FALSE(platform::Commands().Query(cmd::kRecentFile1 + 3).enabled);
    app.reset();
    Start();
    EXPECT_EQ(Manager().RecentFiles().Entries(), (std::vector<std::string>{c, e, b}));

    // The main window's own menu, with no document open: the entries stand in
    // place of the placeholder, which comes back when the list is empty.
    for (auto& docTemplate : AppDocTemplates())
        docTemplate->CloseAllDocuments();
    Settle();
    ASSERT_EQ(Frame()->ActiveChild(), nullptr);
    ASSERT_FALSE(Frame()->OwnMenus().empty());
    QMenu* own = Frame()->OwnMenus().front();
    EXPECT_EQ(DocumentFileMenu(Frame()), own);
    EXPECT_EQ(ShownRecentFiles(own), MenuTexts({c, e, b}));
    QAction* placeholder = Frame()->OwnAction(shellcmd::ID_FILE_MRU_FILE1);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_FALSE(placeholder->isVisible());
    while (Manager().RecentFiles().Count() > 0)
        Manager().RecentFiles().Remove(0);
    EXPECT_TRUE(ShownRecentFiles(own).empty());
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_FALSE(placeholder->isEnabled());
    EXPECT_EQ(placeholder->text().toStdString(), "Recent File");
}

// With no document open the main window's menu serves Print Setup and About, and
// its status bar shows CAP and NUM while those locks are on.
TEST_F(ProgramTest, OwnMenuPrintSetupAboutAndLockPanes)
{
    Start();
    for (auto& docTemplate : AppDocTemplates())
        docTemplate->CloseAllDocuments();
    Settle();
    ASSERT_EQ(Frame()->ActiveChild(), nullptr);

    std::vector<std::string> dialogs;
    ToyViewCommands::SetModalRunner([&](QDialog& dialog) {
        if (qobject_cast<QPageSetupDialog*>(&dialog))
            dialogs.push_back("page setup");
        else if (dynamic_cast<CAboutDlg*>(&dialog))
            dialogs.push_back("about");
        dialog.reject();
    });
    for (unsigned id : {shellcmd::ID_FILE_PRINT_SETUP, shellcmd::ID_APP_ABOUT}) {
        QAction* action = Frame()->OwnAction(id);
        ASSERT_NE(action, nullptr) << id;
        Q_EMIT Frame()->OwnMenus().front()->aboutToShow();
        Q_EMIT Frame()->OwnMenus().back()->aboutToShow();
        EXPECT_TRUE(action->isEnabled()) << id;
        action->trigger();
    }
    ToyViewCommands::SetModalRunner(nullptr);
    EXPECT_EQ(dialogs, (std::vector<std::string>{"page setup", "about"}));
    EXPECT_NE(app->Printer(), nullptr);

    // The lock panes follow the keyboard (the X server keeps its state).
    CProgStatusBar* bar = Frame()->m_wndStatusBar;
    ASSERT_EQ(bar->GetPaneCount(), 5);
    auto panes = [&] {
        Settle();
        return std::vector<std::string>{bar->GetPaneText(1), bar->GetPaneText(2), bar->GetPaneText(3),
                                        bar->GetPaneText(4)};
    };
    const std::vector<std::string> off = {"", "", "", ""};
    EXPECT_EQ(panes(), off);
    testsupport::XPointer keys;
    ASSERT_TRUE(keys.Ok());
    ASSERT_TRUE(keys.Tap(XK_Caps_Lock));
    EXPECT_EQ(panes(), (std::vector<std::string>{"", "CAP", "", ""}));
    ASSERT_TRUE(keys.Tap(XK_Num_Lock));
    EXPECT_EQ(panes(), (std::vector<std::string>{"", "CAP", "NUM", ""}));
    ASSERT_TRUE(keys.Tap(XK_Caps_Lock));
    ASSERT_TRUE(keys.Tap(XK_Num_Lock));
    EXPECT_EQ(panes(), off);
}

} // namespace
