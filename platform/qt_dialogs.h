#pragma once
// Installs the program's window-system answers to the platform hooks: message
// boxes for the prompter, Qt file dialogs and the application's wait cursor.
// Called once by the program after the application object exists, with the
// interface's language as Qt names a locale ("zh_CN"): the file dialogs' lists
// speak it, naming the program's own file types by typeNames (suffix in lower
// case → name in that language).
#include <map>
#include <string>

namespace platform {

void InstallQtDialogs(const std::string& interfaceLocale,
    const std::map<std::string, std::string>& typeNames = std::map<std::string, std::string>());

} // namespace platform
