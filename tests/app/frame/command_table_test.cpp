// The shared command table, the library start and the document template, without
// a window.
#include <gtest/gtest.h>

#include <QLockFile>

#include <set>

#include "app/frame/atelion_app.h"
#include "app/frame/command_table.h"
#include "app/frame/doc_template.h"
#include "platform/paths.h"

namespace {

// Walks the menu tree depth first and appends the id of each command to ids, in menu order.
// Entries that are neither a command nor a popup add nothing. The vector is not cleared first, so
// one vector can gather several menus in turn, and an id met twice is kept twice.
void CollectCommands(const std::vector<MenuEntry>& entries, std::vector<unsigned>& ids)
{
    for (const MenuEntry& e : entries) {
        if (e.kind == MenuEntry::Command)
            ids.push_back(e.id);
        else if (e.kind == MenuEntry::Popup)
            CollectCommands(e.items, ids);
    }
}

} // namespace

TEST(CommandTable, StringsInBothLanguages)
{
    struct Case {
        unsigned id;
        const char* chinese;
        const char* english;
    };
    // Each text has two parts split by a newline: the status prompt, then the tool tip. The rows
    // cover a command with both languages, one whose text is the same English in both (32822), one
    // that falls back from English to Chinese, and an unknown id, which gives an empty string and
    // no error.
    const Case cases[] = {
        {57600, "开始新的设计，初始化视图\n新建", "New\nNew"},
        {32844, "旋转选中的模型\n旋转", "Rotate\nRotate"},
        {32833, "渲染模式\n渲染模式", "Render mode\nRender Mode"},
        {33037, "切割\n切割", "Cut mesh\nCut Mesh"},
        {32822, "Split window\nSplit Window", "Split window\nSplit Window"},
        // No English entry of its own: the Chinese one serves.
        {33146, "切分\n切分", "切分\n切分"},
        // No entry at all.
        {12345, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommandStringOf(c.id, true), c.chinese) << c.id;
        EXPECT_EQ(CommandStringOf(c.id, false), c.english) << c.id;
    }
    // The split is at the newline. A text without one is all prompt and has an empty tool tip, so
    // "Only" gives "Only" and "".
    EXPECT_EQ(PromptOf("开始新的设计，初始化视图\n新建"), "开始新的设计，初始化视图");
    EXPECT_EQ(ToolTipOf("开始新的设计，初始化视图\n新建"), "新建");
    EXPECT_EQ(PromptOf("Only"), "Only");
    EXPECT_EQ(ToolTipOf("Only"), "");
}

TEST(CommandTable, EveryShownCommandHasItsStringsAndEveryIdOneEntry)
{
    // Gathers what a user can reach from the document menu, two drop-down menus and the toolbars.
    // A command that sits in a menu and on a toolbar appears twice here, which only repeats its
    // checks.
    std::vector<unsigned> shown;
    CollectCommands(DocumentMenu(), shown);
    CollectCommands(DropDownMenu(cmd::kMenuRenderMode), shown);
    CollectCommands(DropDownMenu(cmd::kMenuViewPoint), shown);
    // A button id of 0 names no command, so it is left out. Kept, it would be looked up below as
    // if it were a command.
    for (const ToolbarSpec& bar : DocumentToolbars())
        for (unsigned b : bar.buttons)
            if (b)
                shown.push_back(b);
    // An empty tool tip means that the id has no string or that its string lacks the part after
    // the newline. Either one fails here, in both languages.
    for (unsigned id : shown) {
        EXPECT_FALSE(ToolTipOf(CommandStringOf(id, true)).empty()) << id;
        EXPECT_FALSE(ToolTipOf(CommandStringOf(id, false)).empty()) << id;
    }
    std::set<unsigned> once;
    // insert reports false in second when the id is already in the set, so a duplicate entry is
    // named by its id.
    for (const CommandString& s : CommandStrings())
        EXPECT_TRUE(once.insert(s.id).second) << "twice: " << s.id;
    // binary_search works only on an ascending range, so AllCommandIds must return its ids sorted;
    // an unsorted list could miss ids that are in it.
    const std::vector<unsigned> all = AllCommandIds();
    for (unsigned id : shown)
        EXPECT_TRUE(std::binary_search(all.begin(), all.end(), id)) << id;
    EXPECT_EQ(MenuTextOf(32790), "撤消\tCtrl+Z");
    EXPECT_EQ(MenuTextOf(32817), "");
    EXPECT_TRUE(DropDownMenu(146).empty());
}

TEST(DocTemplate, DocumentStringParts)
{
    struct Case {
        const char* docString;
        CDocTemplate::DocStringIndex index;
        bool found;
        const char* text;
    };
    // The index counts the newline-separated parts from the window title on. A leading newline
    // makes the title empty, and an empty part counts as not found, just like a part beyond the
    // end, as with the third part of "Title\nDoc".
    const Case cases[] = {
        {"\nNew Design\nNew Design", CDocTemplate::windowTitle, false, ""},
        {"\nNew Design\nNew Design", CDocTemplate::docName, true, "New Design"},
        {"\nNew Design\nNew Design", CDocTemplate::fileNewName, true, "New Design"},
        {"Title\nDoc", CDocTemplate::windowTitle, true, "Title"},
        {"Title\nDoc", CDocTemplate::fileNewName, false, ""},
        {"", CDocTemplate::docName, false, ""},
    };
    for (const Case& c : cases) {
        CDocTemplate t(c.docString);
        // Starts with a value that no case expects, so the check below proves that a failed lookup
        // empties the output instead of leaving the old text.
        std::string out = "stale";
        EXPECT_EQ(t.GetDocString(out, c.index), c.found) << c.docString << " " << c.index;
        EXPECT_EQ(out, c.text);
    }
}

TEST(DocTemplate, InitRegistersNewDesignAndNeedsAMainWindowToOpen)
{
    // The template list is shared by the whole process, so the test compares with the count it
    // finds here and does not assume an empty list.
    const std::size_t before = AppDocTemplates().size();
    EXPECT_EQ(_InitAtelion(), 1);
    ASSERT_EQ(AppDocTemplates().size(), before + 1);
    CDocTemplate& t = *AppDocTemplates().back();
    std::string name;
    EXPECT_TRUE(t.GetDocString(name, CDocTemplate::docName));
    EXPECT_EQ(name, "New Design");
    // Without the application's main window there is nowhere to put the document.
    EXPECT_EQ(t.OpenDocumentFile(nullptr), nullptr);
    EXPECT_EQ(t.Document(), nullptr);
    EXPECT_EQ(t.Frame(), nullptr);
    // Takes the added template off again, so that later tests find the list at its former length.
    AppDocTemplates().pop_back();
}

TEST(AtelionApp, MarkerNameIsTheFolderWithoutSeparatorsInLowerCase)
{
    // The file name is dropped, both kinds of separator are removed and the rest is put in lower
    // case. The colon of a drive stays, and a bare file name has no folder, so its marker name is
    // empty.
    EXPECT_EQ(CAtelionApp::MarkerNameOf("C:\\Tools\\Design\\Atelion.dll"), "c:toolsdesign");
    EXPECT_EQ(CAtelionApp::MarkerNameOf("/opt/Quillon/bin/libAtelion.so"), "optquillonbin");
    EXPECT_EQ(CAtelionApp::MarkerNameOf("libAtelion.so"), "");
    // The marker file is named by a hash, never by the folder itself.
    const std::string file = CAtelionApp::MarkerFileOf("optquillonbin");
    EXPECT_EQ(file.find("quillonbin"), std::string::npos);
    // rfind with start position 0 can match only at the very beginning, so this is a "starts with"
    // check.
    EXPECT_EQ(file.rfind(platform::paths::StateDir() + "/atelion-", 0), 0u);
    EXPECT_NE(file, CAtelionApp::MarkerFileOf("optquillonbin2"));
}

TEST(AtelionApp, SecondCopyFromTheSameFolderStartsWithoutTheMarker)
{
    CMultiLanguage languages;
    CAtelionApp first(languages);
    first.SetModuleFileName("/srv/Test/Copy/libAtelion.so");
    EXPECT_TRUE(first.InitInstance());
    EXPECT_EQ(first.m_strMutexName, "srvtestcopy");
    EXPECT_TRUE(first.HoldsMarker());
    EXPECT_EQ(first.m_dwMutexError, 0);
    {
        // The inner block keeps first alive and holding its marker while second asks for the same
        // one. InitInstance succeeds all the same; only HoldsMarker and m_dwMutexError tell the
        // second copy from the first.
        CAtelionApp second(languages);
        second.SetModuleFileName("/srv/Test/Copy/libAtelion.so");
        EXPECT_TRUE(second.InitInstance());
        EXPECT_FALSE(second.HoldsMarker());
        EXPECT_EQ(second.m_dwMutexError, CAtelionApp::kAlreadyExists);
        // Another folder has its own marker.
        CAtelionApp other(languages);
        other.SetModuleFileName("/srv/Test/Other/libAtelion.so");
        other.InitInstance();
        EXPECT_TRUE(other.HoldsMarker());
    }
    // No language file for the module: the built-in texts serve, nothing to free.
    EXPECT_EQ(first.ResourceModule(), nullptr);
    EXPECT_EQ(first.ExitInstance(), 0);
    EXPECT_EQ(first.ResourceModule(), nullptr);
}

TEST(AtelionApp, MarkerFreeAgainOnceTheHolderEnds)
{
    CMultiLanguage languages;
    {
        // ExitInstance is not called here, so the marker has to be released by the destructor at
        // the end of the block.
        CAtelionApp first(languages);
        first.SetModuleFileName("/srv/Test/Again/libAtelion.so");
        first.InitInstance();
        ASSERT_TRUE(first.HoldsMarker());
    }
    CAtelionApp next(languages);
    next.SetModuleFileName("/srv/Test/Again/libAtelion.so");
    next.InitInstance();
    EXPECT_TRUE(next.HoldsMarker());
}
