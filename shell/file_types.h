#pragma once
// Registration of the program and its file types with the desktop, per user: the
// program's entry "QNFile.desktop", shown in the application menu and opening
// ".toy" projects and ".obj" meshes; the hidden entry "OBJFile.desktop" of the mesh
// type ("Quillon Workspace"); a shared-mime-info package that defines the project
// type by its name and by the first line of its header; the user's default
// application for both types; and the program's icon in the user's hicolor theme,
// which the entries name by its theme name. Nothing here needs more rights than the
// user's own.
#include <map>
#include <string>
#include <vector>

namespace filetypes {

constexpr const char* kToyDesktopId = "QNFile.desktop";
constexpr const char* kObjDesktopId = "OBJFile.desktop";
constexpr const char* kToyMimeType = "application/x-qnfile";
constexpr const char* kObjMimeType = "model/obj";
constexpr const char* kMimePackageName = "quillon-qnfile.xml";
constexpr const char* kDescription = "Quillon Workspace";
constexpr const char* kProgramName = "Quillon";
// The icon's name in the icon theme (and the program's window class).
constexpr const char* kIconName = "quillon";
// First line of every project file this system writes.
constexpr const char* kProjectMagic = "Quillon project file";

// The names the file dialogs' lists give the types the program writes and reads
// (projects, part libraries, OBJ meshes with their material files, the picture
// kinds), by suffix in lower case, in the interface language of locale ("zh_CN");
// empty for a language the program has no names in (the desktop's own serve).
std::map<std::string, std::string> FileTypeNames(const std::string& locale);

struct Targets {
    std::string dataHome;    // applications/ and mime/ go below it
    std::string configHome;  // mimeapps.list lies in it
    std::string programPath; // the program the entries start
    std::string programDir;  // where the icon pictures lie ("icon/hicolor/...")
    bool runUpdaters = true; // run update-mime-database / update-desktop-database
};

// The targets of this user and program (the desktop's folders, or $QUILLON_HOME).
Targets UserTargets();

// The pictures of the icon, as paths below a hicolor theme folder: a PNG of each
// size ("16x16/apps/quillon.png" ... "256x256/apps/quillon.png") and the drawing
// ("scalable/apps/quillon.svg"). Beside the program they lie below "icon/hicolor/".
std::vector<std::string> IconFiles();

// What one desktop entry says besides how it starts the program.
struct DesktopEntry {
    std::string name;
    std::string icon;                   // a theme name (or a path); none when empty
    std::vector<std::string> mimeTypes; // the types it opens
    bool shown = true;                  // listed in the application menu
};
// The program's entry (shown, both types) and the mesh type's (hidden).
DesktopEntry ProgramEntry();
DesktopEntry MeshEntry();

// Text of a desktop entry, Exec running the program with the file. Empty when the
// program path or a value cannot be written into an entry.
std::string DesktopEntryText(const std::string& programPath, const DesktopEntry& entry);
// Text of the shared-mime-info package.
std::string MimePackageText();
// The Exec value that runs program with one file: the path quoted as the desktop
// entry rules ask, then " %f". Empty for a path with a control character.
std::string ExecValue(const std::string& programPath);

// The default application of mimeType in the mimeapps.list at path; "" when none.
std::string DefaultApplication(const std::string& mimeappsPath, const std::string& mimeType);
// Makes desktopId the default application of mimeType in that file, keeping every
// other line; the file is replaced atomically. False when it cannot be written.
bool SetDefaultApplication(const std::string& mimeappsPath, const std::string& mimeType,
                           const std::string& desktopId);

// Writes the registration; true when every step succeeded. Files already holding
// the right text are not rewritten, and the desktop's caches are rebuilt only
// after a change. A default application is set only when the type has another one.
// The icon goes last: a picture missing beside the program fails the result but
// leaves the entries in place (the desktop then shows its generic icon).
bool RegisterShellFileTypes(const Targets& targets);

// Replaces path's contents with text through a temporary file in the same folder;
// true on success, also when the file already held text (then nothing is written).
// changed, when given, tells whether the file was written.
bool WriteFileIfChanged(const std::string& path, const std::string& text, bool* changed = nullptr);

} // namespace filetypes
