#pragma once
// Installs the program's window-system answers to the platform hooks: message
// boxes for the prompter, Qt file dialogs and the application's wait cursor.
// Called once by the program after the application object exists.

namespace platform {

void InstallQtDialogs();

} // namespace platform
