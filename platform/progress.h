#pragma once
// Progress of long operations (writing mesh blocks and paint atlases). The writer
// reports a percentage as it goes and 0 when it ends. The report goes to one
// replaceable function: the program's status bar installs itself there; with
// nothing installed (no window) nothing is shown.
#include <functional>

namespace platform {

using ProgressHook = std::function<void(unsigned percent)>;

// Installs the receiver and returns the one it replaces; an empty function
// removes it.
ProgressHook SetProgressHook(ProgressHook hook);

// Hands percent to the installed receiver, if any; 0 hides the bar.
void ReportProgress(unsigned percent);

} // namespace platform
