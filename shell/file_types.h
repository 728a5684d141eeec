#pragma once
// Registration of the program's file types with the desktop, per user: desktop
// entries "QNFile.desktop" (".toy" projects) and "OBJFile.desktop" (".obj"
// meshes), both "Quillon Workspace" and opening the file with this program; a
// shared-mime-info package that defines the project type by its name and by the
// first line of its header; and the user's default application for both types.
// Nothing here needs more rights than the user's own.
#include <string>

namespace filetypes {

constexpr const char* kToyDesktopId = "QNFile.desktop";
constexpr const char* kObjDesktopId = "OBJFile.desktop";
constexpr const char* kToyMimeType = "application/x-qnfile";
constexpr const char* kObjMimeType = "model/obj";
constexpr const char* kMimePackageName = "quillon-qnfile.xml";
constexpr const char* kDescription = "Quillon Workspace";
// First line of every project file this system writes.
constexpr const char* kProjectMagic = "Quillon project file";

struct Targets {
    std::string dataHome;    // applications/ and mime/ go below it
    std::string configHome;  // mimeapps.list lies in it
    std::string programPath; // the program the entries start
    std::string programDir;  // where the icon pictures lie ("icon/...")
    bool runUpdaters = true; // run update-mime-database / update-desktop-database
};

// The targets of this user and program (the desktop's folders, or $QUILLON_HOME).
Targets UserTargets();

// Text of a desktop entry: name, icon and mime type as given, Exec running the
// program with the file. Empty when the program path cannot be written into Exec.
std::string DesktopEntryText(const std::string& programPath, const std::string& iconPath,
                             const std::string& mimeType);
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
bool RegisterShellFileTypes(const Targets& targets);

// Replaces path's contents with text through a temporary file in the same folder;
// true on success, also when the file already held text (then nothing is written).
// changed, when given, tells whether the file was written.
bool WriteFileIfChanged(const std::string& path, const std::string& text, bool* changed = nullptr);

} // namespace filetypes
