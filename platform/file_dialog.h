#pragma once
// File dialogs of the kernel and the services, through a replaceable function:
// the program installs Qt's dialogs (InstallQtDialogs), tests a scripted answer.
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

namespace platform {

struct FileDialogRequest {
    bool save = true;             // a save dialog, else an open dialog
    std::string title;            // empty: the dialog's own title
    std::string defaultExt;       // appended by the dialog when the user typed none ("toy")
    std::string presetName;       // file name shown at first
    std::string folder;           // folder shown at first; empty: DialogStartFolder("")
    std::string filter;           // "Description|*.a;*.b|Other|*.c||"
    bool overwritePrompt = true;  // a save dialog asks before replacing a file
    bool fileMustExist = false;   // an open dialog accepts existing files only
    int* chosenFilter = nullptr;  // when set, receives the chosen filter's number, from 1
};

// The chosen path, or nothing when the user cancelled.
using FileDialogHook = std::function<std::optional<std::string>(const FileDialogRequest&)>;

// Installs the dialog function and returns the one it replaces; with none
// installed every dialog counts as cancelled.
FileDialogHook SetFileDialog(FileDialogHook hook);

// Asks through the installed function; a request without a folder is given
// DialogStartFolder("") first, so that no dialog starts in the process's
// working folder.
std::optional<std::string> AskFilePath(const FileDialogRequest& request);

// Asks for an existing file to open (title empty: the dialog's own). The chosen
// path, or nothing when the user cancelled or chose no name.
std::optional<std::string> AskFileToOpen(const std::string& title, const std::string& defaultExt,
                                         const std::string& filter, const std::string& folder);

// Where the project dialogs (open, save as, save on exit) start: the folder of
// projectPath (the current project's file) when that folder exists, else the
// user's documents folder, else the home folder. Creates nothing. The result
// ends without a "/".
std::string DialogStartFolder(const std::string& projectPath);
// The same with the first of several paths whose folder exists.
std::string DialogStartFolder(std::initializer_list<std::string> paths);

// The filter in Qt's form: "Toy Files (*.toy)|*.toy||" becomes "Toy Files (*.toy)",
// pairs are joined by ";;", pattern lists by blanks.
std::string QtFilterFromPairs(const std::string& filter);

} // namespace platform
