#pragma once
// Qt's own texts (the buttons of message boxes and button boxes, the file dialogs)
// in the language of the program's interface. Qt ships them as "qtbase_<locale>"
// catalogues in its translations folder.
#include <string>

namespace platform {

// Loads the catalogue of locale (a Qt locale name such as "zh_CN"; a catalogue of
// its language alone, "qtbase_zh", also serves) into the application, before the
// first dialog. Called once, after the QApplication exists. False, and Qt keeps
// its English texts, when no catalogue is installed for it.
bool InstallQtTranslations(const std::string& locale);

} // namespace platform
