/*
 * Checks what OpenDroppedFiles does with a list of dropped paths: open a project, import a mesh,
 * ignore the rest, or refuse while the current project stays. The fixture points the one shared
 * CSysManager at a test document, and the tests read the outcome from the returned DropResult, the
 * calls the document recorded and the questions the prompter saw. Because the manager is shared, a
 * project left open would leak into the next test, so both ends of the fixture close it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "services/sys_manager.h"
#include "shell/drop_files.h"
#include "tests/services/recording_prompter.h"
#include "tests/services/test_document.h"
#include "tests/support/test_support.h"

namespace {

using platform::MsgAnswer;

class DropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = CSysManager::GetInstance();
        manager->SetSysOp(&doc);
        manager->CloseProject(false);
    }
    void TearDown() override
    {
        manager->CloseProject(false);
        // The document dies with the fixture, so the manager must let go of its pointer here.
        manager->SetSysOp(nullptr);
    }
    // A project file written through the manager, then closed again.
    std::string MakeProject(const std::string& name, const std::string& body)
    {
        const std::string path = dir.file(name);
        doc.body = body;
        doc.Touch();
        EXPECT_TRUE(manager->SaveProject(path, false));
        manager->CloseProject(false);
        // Forgets the calls made by saving and closing, so a test sees just what its own drop
        // caused.
        doc.calls.clear();
        return path;
    }

    servicestest::TestDocument doc;
    servicestest::RecordingPrompter prompter;
    testsupport::TempDir dir;
    CSysManager* manager = nullptr;
};

TEST_F(DropTest, OnlyTheFirstFileIsTaken)
{
    const std::string first = MakeProject("first.toy", "FIRST BODY");
    const std::string second = MakeProject("second.toy", "SECOND BODY");
    EXPECT_EQ(OpenDroppedFiles(*manager, {first, second}), DropResult::Opened);
    EXPECT_EQ(manager->GetFilePath(), first);
    EXPECT_EQ(doc.loaded, "FIRST BODY");
}

TEST_F(DropTest, ProjectInCapitalsOpensAfterTheCloseQuestion)
{
    const std::string path = MakeProject("LOUD.TOY", "LOUD BODY");
    doc.Touch(); // the current project has changes
    prompter.Script({MsgAnswer::No});
    EXPECT_EQ(OpenDroppedFiles(*manager, {path}), DropResult::Opened);
    EXPECT_EQ(doc.loaded, "LOUD BODY");

    doc.Touch();
    prompter.Script({MsgAnswer::Cancel});
    EXPECT_EQ(OpenDroppedFiles(*manager, {path}), DropResult::CloseRefused);
    EXPECT_TRUE(manager->IsNeedSave()); // the current project stays as it was
}

TEST_F(DropTest, MeshIsImportedAndOtherFilesAreIgnored)
{
    const std::string mesh = dir.file("Mesh.OBJ");
    ASSERT_TRUE(testsupport::WriteFile(mesh, "v 0 0 0\n"));
    // Counts the callback, which runs once for an import and not at all when an open fails.
    int ensured = 0;
    EXPECT_EQ(OpenDroppedFiles(*manager, {mesh}, [&] { ++ensured; }), DropResult::Imported);
    EXPECT_EQ(ensured, 1);
    EXPECT_EQ(doc.calls.back(), "ImportFile " + mesh);

    const std::string text = dir.file("notes.txt");
    ASSERT_TRUE(testsupport::WriteFile(text, "x"));
    const std::string folder = dir.file("folder.toy");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // Opening a FIFO for reading blocks until a writer comes, so this drop would hang if the .toy
    // ending alone decided.
    const std::string fifo = dir.file("pipe.toy");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    doc.calls.clear();
    for (const std::vector<std::string>& drop :
         std::vector<std::vector<std::string>>{{}, {text}, {folder}, {fifo}, {""}, {"/dev/zero"}})
        EXPECT_EQ(OpenDroppedFiles(*manager, drop), DropResult::Nothing);
    EXPECT_TRUE(doc.calls.empty());
    EXPECT_TRUE(prompter.Texts().empty());
}

TEST_F(DropTest, AProjectThatCannotBeOpenedLeavesTheCurrentOneOpen)
{
    const std::string current = MakeProject("current.toy", "CURRENT BODY");
    ASSERT_TRUE(manager->OpenFileVersion(current));
    doc.Touch(); // unsaved changes: a close would ask first
    const char* const cannotOpen = "无法打开该文件！";
    const char* const readError = "读入数据时出现错误！";
    // A null body means the file is never written: missing.toy expects cannotOpen, while the files
    // that exist expect readError.
    const std::pair<const char*, const char*> cases[] = {
        {"text.toy", "hello\n"}, {"empty.toy", ""}, {"v0.toy", "VER 0\nNAME a\nHEND\n"},
        {"v9999.toy", "VER 9999\nNAME a\nHEND\n"}, {"negative.toy", "VER -3\nNAME a\nHEND\n"},
        {"missing.toy", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const std::string path = dir.file(c.first);
        if (c.second) {
            ASSERT_TRUE(testsupport::WriteFile(path, c.second));
        }
        prompter.Clear();
        doc.calls.clear();
        int ensured = 0;
        EXPECT_EQ(OpenDroppedFiles(*manager, {path}, [&] { ++ensured; }), DropResult::OpenFailed);
        EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{c.second ? readError : cannotOpen}));
        // An empty call list shows that the bad file was turned down before the current document
        // was touched.
        EXPECT_TRUE(doc.calls.empty());
        EXPECT_EQ(ensured, 0);
        EXPECT_EQ(manager->GetFilePath(), current);
        // The lock must still be on the current project too, not moved to the file that failed.
        EXPECT_EQ(manager->GetLockedPath(), current);
        EXPECT_TRUE(manager->IsNeedSave());
    }
}

} // namespace
