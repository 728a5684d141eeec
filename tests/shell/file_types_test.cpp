/*
 * Checks how the program registers itself as the desktop's handler for project and mesh files.
 * RegisterShellFileTypes takes a Targets value naming the folders to write to and the program to
 * point at, and leaves desktop entries, icons, a MIME package and default applications there. The
 * tests aim it at a temporary folder and read the written files back, and where the desktop's own
 * tools are installed they also ask those tools. The smaller steps, such as quoting the command
 * and editing the defaults list, are tested on their own too.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

#include "shell/file_types.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace filetypes;

// Asks the shell whether it can find the tool, with the output thrown away. The name goes into the
// command unquoted, so pass a plain word.
bool HaveTool(const char* tool)
{
    const std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Runs a command line of fixed words and file names of our own test folder.
int RunCommand(const std::string& cmd)
{
    const int status = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code, so it is unpacked here. A command that
    // did not exit normally gives -1, which cannot be mistaken for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The folder of this test program, where the build puts the program's icon too.
std::string BuildProgramDir()
{
    // Follows the link to the running executable, so the result does not depend on the folder the
    // tests are started from.
    return fs::read_symlink("/proc/self/exe").parent_path().string();
}

// The data and config folders lie inside the temporary folder, so the user's own settings stay
// untouched, while programDir is the real build folder because the icons are copied from there.
// The program path is made up and holds a space, so the entries must quote it.
Targets TestTargets(const testsupport::TempDir& dir, bool updaters)
{
    Targets t;
    t.dataHome = dir.file("share");
    t.configHome = dir.file("config");
    t.programDir = BuildProgramDir();
    t.programPath = "/opt/Quillon Toys/quillon";
    t.runUpdaters = updaters;
    return t;
}

TEST(FileTypes, ExecQuotesThePath)
{
    EXPECT_EQ(ExecValue("/usr/bin/quillon"), "\"/usr/bin/quillon\" %f");
    // Inside the quotes a backslash goes before $, `, " and \, and % is doubled so that it is not
    // read as a field code. The %f stays outside the quotes, where the desktop puts the file name.
    EXPECT_EQ(ExecValue("/opt/a b/$x`y\"z\\w%/q"), "\"/opt/a b/\\$x\\`y\\\"z\\\\w%%/q\" %f");
    // A path with a line break cannot be written on one Exec line, so the result is empty, as it
    // is for an empty path.
    EXPECT_EQ(ExecValue("/opt/a\nb/quillon"), "");
    EXPECT_EQ(ExecValue(""), "");
    // The entry's string escaping doubles the backslashes once more.
    const std::string entry = DesktopEntryText("/opt/a\\b/quillon", ProgramEntry());
    // One backslash in the path becomes two from the Exec quoting and four from the string
    // escaping; the eight in this literal are those four.
    EXPECT_NE(entry.find("Exec=\"/opt/a\\\\\\\\b/quillon\" %f\n"), std::string::npos) << entry;
}

// What the user finds: the program in the application menu with its icon, the
// mesh type's entry kept out of it, and every entry valid for the desktop.
TEST(FileTypes, DesktopEntriesPassTheValidatorAndShowTheProgramWithItsIcon)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(RegisterShellFileTypes(TestTargets(dir, false)));
    const std::string toy = testsupport::ReadFile(dir.file("share/applications/QNFile.desktop"));
    EXPECT_NE(toy.find("Name=Quillon\n"), std::string::npos) << toy;
    EXPECT_NE(toy.find("Exec=\"/opt/Quillon Toys/quillon\" %f\n"), std::string::npos);
    // The program's entry lists both types, so it can open meshes as well; the hidden entry below
    // lists the mesh type alone.
    EXPECT_NE(toy.find("MimeType=application/x-qnfile;model/obj;\n"), std::string::npos);
    EXPECT_NE(toy.find("Icon=quillon\n"), std::string::npos);
    EXPECT_EQ(toy.find("NoDisplay"), std::string::npos);
    const std::string obj = testsupport::ReadFile(dir.file("share/applications/OBJFile.desktop"));
    EXPECT_NE(obj.find("Name=Quillon Workspace\n"), std::string::npos) << obj;
    EXPECT_NE(obj.find("MimeType=model/obj;\n"), std::string::npos);
    EXPECT_NE(obj.find("Icon=quillon\n"), std::string::npos);
    EXPECT_NE(obj.find("NoDisplay=true\n"), std::string::npos);

    // The icon the entries name lies in the user's theme: each PNG in the folder of
    // its size, the drawing among the scalable ones.
    const fs::path theme = dir.file("share/icons/hicolor");
    for (const std::string& file : IconFiles()) {
        const fs::path installed = theme / file;
        ASSERT_TRUE(fs::is_regular_file(installed)) << installed;
        // Compared byte for byte with the picture in the build folder, so a cut-off or wrong copy
        // fails.
        EXPECT_EQ(testsupport::ReadFile(installed.string()),
                  testsupport::ReadFile(BuildProgramDir() + "/icon/hicolor/" + file));
        EXPECT_EQ(installed.stem().string(), "quillon");
        // Two levels up from the picture is its size folder: 16x16/apps/quillon.png gives "16x16".
        const std::string folder = installed.parent_path().parent_path().filename().string();
        if (folder == "scalable") {
            EXPECT_EQ(installed.extension().string(), ".svg");
            continue;
        }
        // The size comes from the decoded picture, not its name. A file that cannot be decoded
        // gives a null image of 0x0, which matches no folder.
        const QImage picture(QString::fromStdString(installed.string()));
        EXPECT_EQ(folder, std::to_string(picture.width()) + "x" + std::to_string(picture.height()))
            << installed;
    }
    std::vector<std::string> sizes;
    for (const auto& size : fs::directory_iterator(theme))
        sizes.push_back(size.path().filename().string());
    // A directory iterator has no fixed order, so the names are sorted first. They sort as text,
    // which puts 128x128 before 16x16.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::string>{"128x128", "16x16", "256x256", "32x32", "48x48",
                                               "64x64", "scalable"}));

    // Skipping leaves the test at once, so this stands after the checks that need no tool.
    if (!HaveTool("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed (scripts/setup installs it)";
    for (const char* id : {kToyDesktopId, kObjDesktopId}) {
        const std::string path = dir.file("share/applications/") + id;
        ASSERT_TRUE(fs::is_regular_file(path)) << path;
        EXPECT_EQ(RunCommand("desktop-file-validate '" + path + "' >&2"), 0) << testsupport::ReadFile(path);
    }
}

// A program whose icon is missing still registers its types; the result tells.
TEST(FileTypes, AMissingIconFailsTheResultButKeepsTheEntries)
{
    testsupport::TempDir dir;
    Targets targets = TestTargets(dir, false);
    // Points at a folder that does not exist, so copying the icons fails while the entries and the
    // default application must still be written.
    targets.programDir = dir.file("no icons here");
    EXPECT_FALSE(RegisterShellFileTypes(targets));
    EXPECT_TRUE(fs::is_regular_file(dir.file("share/applications/QNFile.desktop")));
    EXPECT_TRUE(fs::is_regular_file(dir.file("share/applications/OBJFile.desktop")));
    EXPECT_EQ(DefaultApplication(dir.file("config/mimeapps.list"), kToyMimeType), kToyDesktopId);
    EXPECT_FALSE(fs::exists(dir.file("share/icons/hicolor/16x16/apps/quillon.png")));
    // Once the pictures are there, the next start installs them.
    EXPECT_TRUE(RegisterShellFileTypes(TestTargets(dir, false)));
    EXPECT_TRUE(fs::is_regular_file(dir.file("share/icons/hicolor/16x16/apps/quillon.png")));
}

TEST(FileTypes, MimePackageMapsToyFilesToTheProgram)
{
    if (!HaveTool("update-mime-database"))
        GTEST_SKIP() << "update-mime-database is not installed";
    testsupport::TempDir dir;
    // The updaters run this time, because globs2 and magic are made by update-mime-database and
    // not by the program.
    ASSERT_TRUE(RegisterShellFileTypes(TestTargets(dir, true)));
    // The compiled database knows the name pattern and the header line.
    const std::string globs = testsupport::ReadFile(dir.file("share/mime/globs2"));
    // A line in globs2 reads weight:type:pattern. The search starts at the first colon, so the
    // weight is left open.
    EXPECT_NE(globs.find(":application/x-qnfile:*.toy"), std::string::npos) << globs;
    const std::string magic = testsupport::ReadFile(dir.file("share/mime/magic"));
    EXPECT_NE(magic.find("application/x-qnfile"), std::string::npos);
    EXPECT_NE(magic.find(kProjectMagic), std::string::npos);
    // The type's default application is the program's entry.
    EXPECT_EQ(DefaultApplication(dir.file("config/mimeapps.list"), kToyMimeType), kToyDesktopId);
    EXPECT_EQ(DefaultApplication(dir.file("config/mimeapps.list"), kObjMimeType), kObjDesktopId);
    // The cache comes from a second tool, so it is checked just where that tool is installed.
    if (HaveTool("update-desktop-database")) {
        const std::string cache = testsupport::ReadFile(dir.file("share/applications/mimeinfo.cache"));
        EXPECT_NE(cache.find("application/x-qnfile=QNFile.desktop;"), std::string::npos) << cache;
    }
}

// What a desktop sees: the type of a project by its name and by its first line,
// and the program as its default application.
TEST(FileTypes, TheDesktopResolvesProjectsToTheProgram)
{
    if (!HaveTool("update-mime-database") || !HaveTool("update-desktop-database") || !HaveTool("gio"))
        GTEST_SKIP() << "the desktop's MIME tools are not installed";
    testsupport::TempDir dir;
    Targets targets = TestTargets(dir, true);
    // GIO leaves out an entry whose program it cannot find, so the made-up path will not do here.
    targets.programPath = fs::read_symlink("/proc/self/exe").string(); // a program that exists
    ASSERT_TRUE(RegisterShellFileTypes(targets));
    // One file tests each way to the type: bear.toy has the name but meaningless content, and
    // no-extension has the header line but no telling name.
    const std::string named = dir.file("bear.toy");
    const std::string unnamed = dir.file("no-extension");
    ASSERT_TRUE(testsupport::WriteFile(named, "anything"));
    ASSERT_TRUE(testsupport::WriteFile(unnamed, std::string(kProjectMagic) + ": header\nVER 12100\n"));
    // Makes gio read the temporary registration in place of the user's own data and config
    // folders.
    const std::string env = "env XDG_DATA_HOME='" + dir.file("share") + "' XDG_CONFIG_HOME='"
                            + dir.file("config") + "' ";
    const std::string out = dir.file("gio.txt");
    ASSERT_EQ(RunCommand(env + "gio info -a standard::content-type '" + named + "' '" + unnamed
                         + "' > '" + out + "' 2>&1"),
              0);
    const std::string types = testsupport::ReadFile(out);
    // The output should name the type once per file. The second search starts one character past
    // the first match, so a single hit cannot count for both files.
    std::string::size_type first = types.find("content-type: application/x-qnfile");
    ASSERT_NE(first, std::string::npos) << types;
    EXPECT_NE(types.find("content-type: application/x-qnfile", first + 1), std::string::npos) << types;
    ASSERT_EQ(RunCommand(env + "gio mime application/x-qnfile > '" + out + "' 2>&1"), 0);
    // The first line names the default application (its quoting follows the locale).
    const std::string mime = testsupport::ReadFile(out);
    const std::string firstLine = mime.substr(0, mime.find('\n'));
    EXPECT_NE(firstLine.find(": QNFile.desktop"), std::string::npos) << mime;
}

TEST(FileTypes, DefaultApplicationsKeepOtherLines)
{
    testsupport::TempDir dir;
    const std::string list = dir.file("mimeapps.list");
    ASSERT_TRUE(testsupport::WriteFile(list, "[Added Associations]\n"
                                             "text/plain=editor.desktop;\n"
                                             "\n"
                                             "[Default Applications]\n"
                                             "model/obj=viewer.desktop;other.desktop;\n"
                                             "image/png=photos.desktop;\n"));
    // A type may list several applications, and the first one is the default.
    EXPECT_EQ(DefaultApplication(list, "model/obj"), "viewer.desktop");
    EXPECT_EQ(DefaultApplication(list, "text/plain"), ""); // not a default
    // Setting a default replaces the whole value, so both viewer.desktop and other.desktop go. A
    // type not yet listed is added at the end of the defaults section, and the other lines keep
    // their text and order.
    ASSERT_TRUE(SetDefaultApplication(list, "model/obj", kObjDesktopId));
    ASSERT_TRUE(SetDefaultApplication(list, kToyMimeType, kToyDesktopId));
    EXPECT_EQ(testsupport::ReadFile(list), "[Added Associations]\n"
                                           "text/plain=editor.desktop;\n"
                                           "\n"
                                           "[Default Applications]\n"
                                           "model/obj=OBJFile.desktop;\n"
                                           "image/png=photos.desktop;\n"
                                           "application/x-qnfile=QNFile.desktop;\n");

    // The list does not exist yet, so it must be created together with its section heading.
    const std::string fresh = dir.file("fresh.list");
    ASSERT_TRUE(SetDefaultApplication(fresh, kToyMimeType, kToyDesktopId));
    EXPECT_EQ(testsupport::ReadFile(fresh),
              "[Default Applications]\napplication/x-qnfile=QNFile.desktop;\n");
}

TEST(FileTypes, AnUnchangedRegistrationWritesNothing)
{
    testsupport::TempDir dir;
    const Targets targets = TestTargets(dir, false);
    ASSERT_TRUE(RegisterShellFileTypes(targets));
    const std::string entry = dir.file("share/applications/QNFile.desktop");
    const auto stamp = fs::last_write_time(entry);
    // Starts as true, so the check below proves that the call itself set it to false.
    bool changed = true;
    EXPECT_TRUE(WriteFileIfChanged(entry, testsupport::ReadFile(entry), &changed));
    EXPECT_FALSE(changed);
    ASSERT_TRUE(RegisterShellFileTypes(targets));
    // An equal time stamp shows that the second registration left the entry alone.
    EXPECT_EQ(fs::last_write_time(entry), stamp);

    // Another program's default for projects is replaced, once.
    const std::string list = dir.file("config/mimeapps.list");
    ASSERT_TRUE(SetDefaultApplication(list, kToyMimeType, "other.desktop"));
    ASSERT_TRUE(RegisterShellFileTypes(targets));
    EXPECT_EQ(DefaultApplication(list, kToyMimeType), kToyDesktopId);
}

TEST(FileTypes, AnUnwritableFolderFailsTheRegistration)
{
    testsupport::TempDir dir;
    Targets targets = TestTargets(dir, false);
    // With a plain file in place of the data folder, nothing can be created below it. Unlike
    // removed write permission, this also stops a test run as root.
    ASSERT_TRUE(testsupport::WriteFile(dir.file("share"), "a file where a folder should be"));
    EXPECT_FALSE(RegisterShellFileTypes(targets));
}

} // namespace
