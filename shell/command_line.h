#pragma once
// The program's command line: a plain argument names a file to open; switches
// for an embedding or automation start turn the splash off; "--no-splash" starts
// without the splash window and without the start-up pauses (for tests and
// scripted runs).
#include <string>
#include <vector>

class CCommandLineInfo {
public:
    enum ShellCommand { FileNew, FileOpen, FileNothing };

    bool m_bShowSplash = true;
    bool m_bQuickStart = false;        // no splash, no pauses
    ShellCommand m_nShellCommand = FileNew;
    std::string m_strFileName;         // the file to open (FileOpen only)
    std::string m_strRefused;          // a named file that is not a local regular file

    // Reads the arguments after the program's name. The first plain argument is
    // the file to open, taken only when it is a local regular file; later plain
    // arguments are ignored. A "file://" URI is taken as its local path.
    void Parse(const std::vector<std::string>& args);
};

// True when path names an existing regular file on this machine (symbolic links
// followed): no directory, FIFO, socket or device, nothing remote.
bool IsLocalRegularFile(const std::string& path);

// The local path of a "file://" URI (percent escapes decoded, "localhost" or no
// host only); path itself when it is no URI; "" for a URI of another kind.
std::string LocalPathFromArgument(const std::string& argument);
