#pragma once
// File dialogs of the kernel and the services, through a replaceable function:
// the program installs Qt's dialogs (InstallQtDialogs), tests a scripted answer.
#include <functional>
#include <optional>
#include <string>

namespace platform {

struct FileDialogRequest {
    bool save = true;             // a save dialog, else an open dialog
    std::string title;            // empty: the dialog's own title
    std::string defaultExt;       // appended by the dialog when the user typed none ("toy")
    std::string presetName;       // file name shown at first
    std::string folder;           // folder shown at first; empty: the last one
    std::string filter;           // "Description|*.a;*.b|Other|*.c||"
    bool overwritePrompt = true;  // a save dialog asks before replacing a file
    bool fileMustExist = false;   // an open dialog accepts existing files only
};

// The chosen path, or nothing when the user cancelled.
using FileDialogHook = std::function<std::optional<std::string>(const FileDialogRequest&)>;

// Installs the dialog function and returns the one it replaces; with none
// installed every dialog counts as cancelled.
FileDialogHook SetFileDialog(FileDialogHook hook);

std::optional<std::string> AskFilePath(const FileDialogRequest& request);

// The filter in Qt's form: "Toy Files (*.toy)|*.toy||" becomes "Toy Files (*.toy)",
// pairs are joined by ";;", pattern lists by blanks.
std::string QtFilterFromPairs(const std::string& filter);

} // namespace platform
