#pragma once
// Where the system's own files lie. Read-only resources are found beside the
// installed program; everything the program writes lives in per-user folders, or
// all together in $QUILLON_HOME when that variable is set (tests give each run a
// fresh one, so nothing ever lands in the build tree or the user's home).
#include <string>

namespace platform {
namespace paths {

// Folder of the running program's file (no trailing slash).
std::string ProgramDir();
// The folder above the program's folder.
std::string ProgramParentDir();
// A read-only resource beside the program: ProgramDir() + "/" + relative.
std::string Resource(const std::string& relative);
// The file of the shared library that holds the code at address. Code linked
// into the program itself stands for the library it comes from, under that
// library's file name beside the program (libraryFile, "libAtelion.so" say), so
// that names made from the library's file are the same however it is linked.
std::string LibraryFile(const void* address, const std::string& libraryFile);

// Per-user folders, created (0700) on demand; the result is the path even when
// the folder could not be created, so that the caller's open fails and reports.
// Settings: $XDG_CONFIG_HOME/Quillon (default ~/.config/Quillon).
std::string ConfigDir();
// Log and other state: $XDG_STATE_HOME/Quillon (default ~/.local/state/Quillon).
std::string StateDir();
// Downloaded and re-creatable data: $XDG_CACHE_HOME/Quillon (default ~/.cache/Quillon).
std::string CacheDir();
// The private temporary folder "~Temp" of this running program: a fresh 0700
// folder per process (two running programs never share "tmp.toy"), removed with
// its contents when the process ends normally.
std::string TempDir();

// The XDG base folders that the desktop reads as well (desktop entries, MIME
// packages, default applications): $XDG_DATA_HOME (default ~/.local/share) and
// $XDG_CONFIG_HOME (default ~/.config) themselves, or $QUILLON_HOME for both when
// it is set. They are not created here.
std::string DesktopDataHome();
std::string DesktopConfigHome();

std::string ConfigFile(const std::string& name);
std::string StateFile(const std::string& name);
std::string CacheFile(const std::string& name);
std::string TempFile(const std::string& name);

// Creates a folder and its missing parents with mode 0700; true when it exists afterwards.
bool MakeDirs(const std::string& dir);

} // namespace paths
} // namespace platform
