// One project opened by each road the running program offers (Open in the
// menu, the recent-file list, a drop on the main window, the command line):
// every road ends in the same state, and each step that ends an open runs as
// often on one road as on another, as the program's log records them.
#include <QString>

#include <ostream>
#include <string>
#include <vector>

#include "app/frame/command_table.h"
#include "app/frame/draw_frame.h"
#include "app/model/doc_tool.h"
#include "platform/command_registry.h"
#include "services/log.h"
#include "tests/shell/program_test_fixture.h"
#include "viewlib/st_splitter_wnd.h"

namespace {

using shelltest::ProgramTest;

// How often each step of an open was logged.
struct OpenSteps {
    int managerOpen = 0;   // the manager hands the body to the document
    int newDocument = 0;   // the document is emptied for the project
    int updateOnLoading = 0;
    int selectAfterOpen = 0;
    bool operator==(const OpenSteps& o) const
    {
        return managerOpen == o.managerOpen && newDocument == o.newDocument
            && updateOnLoading == o.updateOnLoading && selectAfterOpen == o.selectAfterOpen;
    }
};

std::ostream& operator<<(std::ostream& os, const OpenSteps& s)
{
    return os << "manager open " << s.managerOpen << ", new document " << s.newDocument
              << ", UpdateOnLoading " << s.updateOnLoading << ", SelectAfterOpen " << s.selectAfterOpen;
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::string::size_type at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

OpenSteps StepsIn(const std::string& log)
{
    OpenSteps s;
    s.managerOpen = Count(log, "[CSysManager::OnOpenFileV1000]");
    s.newDocument = Count(log, "[CDrawDoc::OnNewDocument] begin");
    s.updateOnLoading = Count(log, "[CDrawDoc::UpdateOnLoading]");
    s.selectAfterOpen = Count(log, "[CDrawDoc::SelectAfterOpen]");
    return s;
}

// What the user finds after an open.
struct EndState {
    std::string path;
    std::vector<std::string> names;
    bool selecting = false; // the free-hand tool in selection
    int undoSteps = 0;
    bool changed = true;
    std::string title;
    std::string firstRecent;
    bool operator==(const EndState& o) const
    {
        return path == o.path && names == o.names && selecting == o.selecting && undoSteps == o.undoSteps
            && changed == o.changed && title == o.title && firstRecent == o.firstRecent;
    }
};

std::ostream& operator<<(std::ostream& os, const EndState& e)
{
    os << e.path << ", parts";
    for (const std::string& n : e.names)
        os << " " << n;
    return os << (e.selecting ? ", selecting" : ", not selecting") << ", undo steps " << e.undoSteps
              << (e.changed ? ", changed" : ", unchanged") << ", title \"" << e.title << "\", first recent "
              << e.firstRecent;
}

class OpenRoadsTest : public ProgramTest {
protected:
    EndState Now()
    {
        EndState e;
        CDrawDoc* doc = Doc();
        if (!doc)
            return e;
        e.path = Manager().GetFilePath();
        for (int i = 0; i < doc->m_model.size(); ++i)
            e.names.push_back(doc->m_model.subToys[i].name);
        DocTool* tool = doc->GetToyView() ? doc->GetToyView()->CurrentTool() : nullptr;
        DocFreeHandTool* freeHand = tool ? tool->AsFreeHand() : nullptr;
        e.selecting = freeHand && freeHand->GetSubMode() == SubMode::Select;
        e.undoSteps = doc->UndoStepCount();
        e.changed = doc->IsNeedSave();
        e.title = Frame()->windowTitle().toStdString();
        e.firstRecent = Manager().RecentFiles().Count() > 0 ? Manager().RecentFiles().Entry(0) : "";
        return e;
    }
    // The log written since offset.
    static std::string LogSince(std::string::size_type offset)
    {
        const std::string log = testsupport::ReadFile(cLog.GetPath());
        return offset < log.size() ? log.substr(offset) : std::string();
    }
    static std::string::size_type LogSize() { return testsupport::ReadFile(cLog.GetPath()).size(); }
    // The flat view beside the 3D view is shown.
    static bool FlatViewShown()
    {
        CDrawFrame* frame = AppDocTemplates().empty() ? nullptr : AppDocTemplates().front()->Frame();
        auto* splitter = frame ? frame->findChild<ST_SplitterWnd*>() : nullptr;
        return splitter && splitter->count() > 1 && splitter->widget(1)->isVisible();
    }
};

TEST_F(OpenRoadsTest, EveryRoadOpensTheSameProjectTheSameWay)
{
    Start();
    const std::string project = dir.file("three.toy");
    SaveFixture(project, 3);

    struct Road {
        const char* name;
        std::function<void()> open;
    };
    const Road running[] = {
        {"menu", [&] {
             dialog.Choose(project);
             EXPECT_TRUE(platform::Commands().Execute(cmd::kFileOpen));
         }},
        // The menu's open put the project first in the list.
        {"recent list", [] { platform::Commands().Action(cmd::kRecentFile1)->trigger(); }},
        {"drop", [&] { DropOnFrame(project); }},
    };
    std::vector<std::pair<std::string, EndState>> ends;
    std::vector<std::pair<std::string, OpenSteps>> steps;
    for (const Road& road : running) {
        SCOPED_TRACE(road.name);
        // Each road starts from an empty project with another tool on.
        Manager().CloseProject(false);
        platform::Commands().Execute(cmd::kSketch);
        Settle();
        ASSERT_FALSE(Now().selecting);
        const std::string::size_type before = LogSize();
        road.open();
        Settle();
        ends.emplace_back(road.name, Now());
        steps.emplace_back(road.name, StepsIn(LogSince(before)));
    }
    app.reset();

    // The command line: the program starts with the project, which takes the
    // place of the start's new one in the frame as the start laid it out.
    Start();
    const bool flatAtStart = FlatViewShown();
    app.reset();
    Start({project});
    Settle();
    EXPECT_EQ(FlatViewShown(), flatAtStart);
    std::string log = testsupport::ReadFile(cLog.GetPath());
    // The open runs once the start is through.
    const std::string::size_type started = log.rfind("[CQuillonApp::InitInstance]");
    ASSERT_NE(started, std::string::npos);
    ends.emplace_back("command line", Now());
    steps.emplace_back("command line", StepsIn(log.substr(started)));

    EXPECT_TRUE(prompter.Texts().empty());
    const EndState& first = ends.front().second;
    EXPECT_EQ(first.path, project);
    EXPECT_EQ(first.names, (std::vector<std::string>{"Toy0", "Toy1", "Toy2"}));
    EXPECT_TRUE(first.selecting);
    EXPECT_EQ(first.undoSteps, 1);
    EXPECT_FALSE(first.changed);
    EXPECT_EQ(first.firstRecent, project);
    // Read once, brought into the views as the Open command always has (twice:
    // the second ends in selection), ended once. The project before is closed
    // once, except at the start, where the new one is replaced as it is.
    for (const auto& [road, end] : ends)
        EXPECT_EQ(end, first) << road;
    for (const auto& [road, counted] : steps) {
        const OpenSteps once{1, road == "command line" ? 0 : 1, 2, 1};
        EXPECT_EQ(counted, once) << road;
    }
}

} // namespace
