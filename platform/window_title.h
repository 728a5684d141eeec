#pragma once
// The project name the main window shows as its title: the frame registers a
// callback, the project manager calls it whenever the name changes.
#include <functional>
#include <string>

namespace platform {

using TitleHook = std::function<void(const std::string& title)>;

// Installs the callback and returns the one it replaces (empty: none).
TitleHook SetTitleHook(TitleHook hook);

// Hands the title to the registered callback; nothing happens without one.
void SendTitle(const std::string& title);

} // namespace platform
