/*
 * Builds the texts that describe the program and its file types to a freedesktop desktop and
 * writes them below the user's data and configuration folders. RegisterShellFileTypes drives the
 * rest: it takes the entry and package texts, passes them to WriteFileIfChanged, sets the default
 * applications and copies the icon. The "changed" results travel back up to it and decide whether
 * the cache tools run, which happens after the files are in place. The text builders return an
 * empty string for values they cannot express, and the driver treats that as failure.
 */
#include "shell/file_types.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/paths.h"
#include "services/log.h"

extern char** environ;

namespace filetypes {

namespace {

const char* const kWhere = "CQuillonApp::RegisterShellFileTypes";
const char* const kDefaultSection = "[Default Applications]";

// The bytes are read as unsigned char because UTF-8 bytes from 0x80 up could be negative as plain
// char and would then pass for control characters.
bool HasControlCharacter(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return true;
    return false;
}

// A string value of a desktop entry: backslashes doubled.
std::string EscapeString(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// False means the file could not be opened, and out then keeps its old value. An empty file gives
// true and an empty text.
bool ReadWhole(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// Strips carriage returns too, so files with CRLF line ends compare like others. Newlines need no
// handling, as Lines has already removed them.
std::string Trim(const std::string& s)
{
    std::string::size_type b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return std::string();
    std::string::size_type e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// A final newline adds no empty last line: "a\nb\n" gives "a" and "b". Empty lines in between are
// kept, so that a file can be put together again from the result.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Runs a desktop cache tool on folder when it is installed; at most 20 seconds.
void RunUpdater(const char* tool, const std::string& folder)
{
    // The tool gets /dev/null for input, output and errors, so it can neither wait for typing nor
    // write into the program's own output.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The list must end with a null pointer. The casts drop const only because posix_spawnp asks
    // for char pointers; the strings must outlive the call, which they do as the caller's.
    std::vector<char*> argv{const_cast<char*>(tool), const_cast<char*>(folder.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, tool, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return; // not installed: the desktop rebuilds its caches itself later
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    for (;;) {
        // WNOHANG makes waitpid return at once, so the loop can check the deadline between naps of
        // 20 milliseconds.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        // An error other than an interrupted call means there is no child left to wait for, so
        // polling on would be pointless.
        if (done == pid || (done < 0 && errno != EINTR))
            return;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The killed child still has to be collected, or it would remain as a zombie. After
            // SIGKILL this blocking wait is expected to be brief.
            waitpid(pid, &status, 0);
            cLog.PutLog(3, kWhere, std::string(tool) + " did not finish");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

Targets UserTargets()
{
    Targets t;
    t.dataHome = platform::paths::DesktopDataHome();
    t.configHome = platform::paths::DesktopConfigHome();
    t.programDir = platform::paths::ProgramDir();
    // The running program when it is the program itself (not a test driving it).
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, or another executable is running this code, the entries name
    // "quillon" in the program's folder instead.
    t.programPath = (!ec && self.filename() == "quillon") ? self.string()
                                                          : t.programDir + "/quillon";
    return t;
}

// Two layers of quoting meet here: a backslash goes before characters special inside double
// quotes, and a percent sign is doubled so that it is not read as a field code. The path
// /opt/a$b%c becomes "/opt/a\$b%%c" %f, with the quotes as part of the value.
std::string ExecValue(const std::string& programPath)
{
    if (programPath.empty() || HasControlCharacter(programPath))
        return std::string();
    std::string quoted = "\"";
    for (char c : programPath) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += "\" %f";
    return quoted;
}

std::vector<std::string> IconFiles()
{
    std::vector<std::string> files;
    // These paths serve both as source and as target in InstallIcon, so a size added here also
    // needs its picture beside the program.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string side = std::to_string(size);
        files.push_back(side + "x" + side + "/apps/" + kIconName + ".png");
    }
    files.push_back(std::string("scalable/apps/") + kIconName + ".svg");
    return files;
}

DesktopEntry ProgramEntry()
{
    return {kProgramName, kIconName, {kToyMimeType, kObjMimeType}, true};
}

DesktopEntry MeshEntry()
{
    // The mesh type's own registration; the program's entry lists the type as well,
    // so this one stays out of the menu.
    return {kDescription, kIconName, {kObjMimeType}, false};
}

std::string DesktopEntryText(const std::string& programPath, const DesktopEntry& entry)
{
    const std::string exec = ExecValue(programPath);
    // A newline in a value would start a new line of the entry and so could add a key of its own;
    // the whole text is refused instead.
    if (exec.empty() || entry.name.empty() || HasControlCharacter(entry.name)
        || HasControlCharacter(entry.icon))
        return std::string();
    std::string types;
    for (const std::string& type : entry.mimeTypes) {
        // The semicolon separates the types in the list, so one inside a name would split it in
        // two.
        if (type.empty() || HasControlCharacter(type) || type.find(';') != std::string::npos)
            return std::string();
        types += type + ";";
    }
    std::string text;
    text += "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=" + EscapeString(entry.name) + "\n";
    text += "GenericName=Toy Designer\n";
    text += "Comment=Design toys as 3D models\n";
    // ExecValue has quoted for the command line; this adds the escaping of the entry's string
    // values on top. A "\$" from there is written as "\\$", and the desktop undoes both layers in
    // turn.
    text += "Exec=" + EscapeString(exec) + "\n";
    // TryExec holds a bare path, not a command line, so it takes neither the quotes nor the "%f"
    // of Exec.
    text += "TryExec=" + EscapeString(programPath) + "\n";
    if (!entry.icon.empty())
        text += "Icon=" + EscapeString(entry.icon) + "\n";
    if (!types.empty())
        text += "MimeType=" + types + "\n";
    text += "Categories=Graphics;3DGraphics;\n";
    if (!entry.shown)
        text += "NoDisplay=true\n";
    // The desktop matches the program's windows to its entry by this class.
    text += std::string("StartupWMClass=") + kIconName + "\n";
    text += "Terminal=false\n";
    return text;
}

std::map<std::string, std::string> FileTypeNames(const std::string& locale)
{
    // rfind with position 0 can match only at the start, so this tests for the prefix: "zh",
    // "zh_CN" and "zh_TW" pass, "en_US" gives the empty map.
    if (locale.rfind("zh", 0) != 0)
        return {};
    return {
        {"toy", "玩具工程文件"},
        {"tob", "部件库文件"},
        {"obj", "OBJ 三维模型"},
        {"mtl", "OBJ 材质库"},
        {"png", "PNG 图片"},
        {"jpg", "JPEG 图片"},
        {"jpeg", "JPEG 图片"},
        {"bmp", "BMP 图片"},
        {"tga", "TGA 图片"},
        {"tif", "TIFF 图片"},
        {"tiff", "TIFF 图片"},
    };
}

// The constants go into the XML unescaped, so they must stay free of quotes, ampersands and angle
// brackets. The glob recognises a project by its name, the magic by the text at offset 0.
std::string MimePackageText()
{
    std::string text;
    text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text += "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    text += std::string("  <mime-type type=\"") + kToyMimeType + "\">\n";
    text += std::string("    <comment>") + kDescription + "</comment>\n";
    text += "    <glob pattern=\"*.toy\"/>\n";
    text += "    <magic priority=\"80\">\n";
    text += std::string("      <match type=\"string\" offset=\"0\" value=\"") + kProjectMagic
            + "\"/>\n";
    text += "    </magic>\n";
    text += "  </mime-type>\n";
    text += "</mime-info>\n";
    return text;
}

// The new text is completed in a temporary file and then renamed over the old one, so a reader
// finds either the old contents or the new, not a half-written file. On failure the temporary file
// is removed and path keeps what it had.
bool WriteFileIfChanged(const std::string& path, const std::string& text, bool* changed)
{
    if (changed)
        *changed = false;
    std::string old;
    if (ReadWhole(path, old) && old == text)
        return true;
    const std::string::size_type slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    if (!platform::paths::MakeDirs(folder))
        return false;
    // The temporary file lies in the target's folder because rename cannot move a file across file
    // systems. mkstemp replaces the X characters in place, so temp holds the real name afterwards.
    std::string temp = folder + "/.quillon-XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    // mkstemp creates the file readable by its owner alone; 0644 lets others read it as well.
    bool ok = fchmod(fd, 0644) == 0;
    std::string::size_type done = 0;
    while (ok && done < text.size()) {
        // write may take fewer bytes than offered, so done counts what has gone out and the next
        // round starts there. An interrupted call is repeated; zero bytes or another error ends
        // the loop as a failure.
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += std::string::size_type(n);
    }
    // close stands first in the condition so that it runs even after a failed write. Its own
    // result counts, as a delayed write error can show up there.
    ok = (close(fd) == 0) && ok;
    if (ok)
        ok = rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    if (changed)
        *changed = true;
    return true;
}

// Reads the first matching line of the default section and takes the first id of its list:
// "a.desktop;b.desktop;" gives "a.desktop".
std::string DefaultApplication(const std::string& mimeappsPath, const std::string& mimeType)
{
    std::string text;
    if (!ReadWhole(mimeappsPath, text))
        return std::string();
    bool inSection = false;
    for (const std::string& raw : Lines(text)) {
        const std::string line = Trim(raw);
        if (!line.empty() && line[0] == '[') {
            inSection = line == kDefaultSection;
            continue;
        }
        if (!inSection)
            continue;
        const std::string::size_type eq = line.find('=');
        if (eq == std::string::npos || Trim(line.substr(0, eq)) != mimeType)
            continue;
        const std::string value = Trim(line.substr(eq + 1));
        return Trim(value.substr(0, value.find(';')));
    }
    return std::string();
}

// Copies the file line by line and puts the entry in one of three places: over the type's existing
// line, at the end of the default section, or in a new section at the end of the file. The flag
// done keeps it from being written twice.
bool SetDefaultApplication(const std::string& mimeappsPath, const std::string& mimeType,
                           const std::string& desktopId)
{
    std::string text;
    // The result may be ignored: a missing file leaves the text empty, and the code below then
    // writes a new file with just the section and the entry.
    ReadWhole(mimeappsPath, text);
    std::vector<std::string> lines = Lines(text);
    const std::string entry = mimeType + "=" + desktopId + ";";
    bool inSection = false, sectionSeen = false, done = false;
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string line = Trim(lines[i]);
        if (!line.empty() && line[0] == '[') {
            // The default section ends here without a line for the type, so the entry goes in
            // before the next section's header.
            if (inSection && !done) {
                out.push_back(entry);
                done = true;
            }
            inSection = line == kDefaultSection;
            sectionSeen = sectionSeen || inSection;
            out.push_back(lines[i]);
            continue;
        }
        if (inSection) {
            const std::string::size_type eq = line.find('=');
            if (eq != std::string::npos && Trim(line.substr(0, eq)) == mimeType) {
                // The first line for the type is replaced where it stands, and further ones in the
                // section are dropped, leaving a single line.
                if (!done)
                    out.push_back(entry);
                done = true;
                continue;
            }
        }
        out.push_back(lines[i]);
    }
    // Reached when the default section is the last one, or there is none. In the second case a
    // blank line, unless one is there already, sets the new section off from what came before.
    if (!done) {
        if (!sectionSeen) {
            if (!out.empty() && !Trim(out.back()).empty())
                out.push_back(std::string());
            out.push_back(kDefaultSection);
        }
        out.push_back(entry);
    }
    std::string result;
    for (const std::string& line : out)
        result += line + "\n";
    return WriteFileIfChanged(mimeappsPath, result);
}

namespace {

// Copies the icon's pictures from beside the program into the user's hicolor theme;
// changed tells whether a file was written. False when a picture is missing or
// cannot be written.
bool InstallIcon(const Targets& targets, bool& changed)
{
    const std::string source = targets.programDir + "/icon/hicolor/";
    const std::string theme = targets.dataHome + "/icons/hicolor";
    bool ok = true;
    changed = false;
    for (const std::string& file : IconFiles()) {
        std::string picture;
        bool written = false;
        // An empty picture counts as missing. The loop goes on after a failure so that the
        // remaining sizes are still installed.
        if (!ReadWhole(source + file, picture) || picture.empty()
            || !WriteFileIfChanged(theme + "/" + file, picture, &written)) {
            cLog.PutLog(3, kWhere, "icon not installed: " + file);
            ok = false;
            continue;
        }
        changed = changed || written;
    }
    // Icon caches notice new pictures by the time of the theme's own folder.
    if (changed)
        (void)utimensat(AT_FDCWD, theme.c_str(), nullptr, 0);
    return ok;
}

} // namespace

// Entries, type package and defaults are written in turn, and a failure among them ends the
// registration at once. A default is set after the entry it names has been written, so it does not
// point to a file that is not there yet.
bool RegisterShellFileTypes(const Targets& targets)
{
    const std::string applications = targets.dataHome + "/applications";
    const std::string mimeFolder = targets.dataHome + "/mime";
    const std::string mimeapps = targets.configHome + "/mimeapps.list";
    bool desktopChanged = false, mimeChanged = false, changed = false;

    // The program's entry, which opens projects.
    const std::string toyEntry = DesktopEntryText(targets.programPath, ProgramEntry());
    if (toyEntry.empty()
        || !WriteFileIfChanged(applications + "/" + kToyDesktopId, toyEntry, &changed))
        return false;
    // Saved at once because changed is used again for the mesh entry, where WriteFileIfChanged
    // resets it.
    desktopChanged = changed;
    if (!WriteFileIfChanged(mimeFolder + "/packages/" + kMimePackageName, MimePackageText(),
                            &mimeChanged))
        return false;
    // Checking first leaves mimeapps.list untouched when the program is the default already.
    if (DefaultApplication(mimeapps, kToyMimeType) != kToyDesktopId
        && !SetDefaultApplication(mimeapps, kToyMimeType, kToyDesktopId))
        return false;

    // The mesh type (the desktop knows it already) and its entry.
    const std::string objEntry = DesktopEntryText(targets.programPath, MeshEntry());
    if (objEntry.empty()
        || !WriteFileIfChanged(applications + "/" + kObjDesktopId, objEntry, &changed))
        return false;
    desktopChanged = desktopChanged || changed;
    if (DefaultApplication(mimeapps, kObjMimeType) != kObjDesktopId
        && !SetDefaultApplication(mimeapps, kObjMimeType, kObjDesktopId))
        return false;

    bool iconChanged = false;
    // The result is held back until the end, so a missing picture does not keep the cache tools
    // from running.
    const bool iconInstalled = InstallIcon(targets, iconChanged);

    // The tools read the folders written above, so they must come after the writes. Each runs when
    // its own input changed or its cache file is absent.
    if (targets.runUpdaters) {
        // Also when an earlier start found no tool to build the caches with.
        if (mimeChanged || access((mimeFolder + "/mime.cache").c_str(), F_OK) != 0)
            RunUpdater("update-mime-database", mimeFolder);
        if (desktopChanged || access((applications + "/mimeinfo.cache").c_str(), F_OK) != 0)
            RunUpdater("update-desktop-database", applications);
    }
    return iconInstalled;
}

} // namespace filetypes
