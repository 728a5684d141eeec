#pragma once
// What the program does between creating the QApplication and its application
// object, in this order: without a known session bus, Qt is kept from launching
// one; the display's OpenGL set-up starts on a thread of its own;
// Qt's image-format plugins start loading on a pool thread; the splash goes
// up (the rest of the start-up, the libraries, the settings
// and the start-up pause, takes seconds); then the window icon, Qt's own texts in
// the interface's language (before the first dialog) and the window system's
// dialogs for the prompter, the file dialogs and the wait cursor.
#include <string>
#include <vector>

// args: the program's arguments after its name; only the switches that turn the
// splash off are read here.
void PrepareProgram(const std::vector<std::string>& args);
