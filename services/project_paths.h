#pragma once
// Small helpers on project paths shared by the project manager's flows.
#include <string>

namespace projectpath {

// The folder part (before the last "/"; "" when there is none) and the file name.
void Split(const std::string& path, std::string& folder, std::string& fileName);
// The file name's extension from its last "." on, lower-cased; "" without one.
std::string LowerExtension(const std::string& path);
// A path chosen in a dialog with extension (lower case, such as ".toy") appended
// unless its file name already ends in it, in any case.
std::string EnsureExtension(const std::string& path, const char* extension);
// True when text holds a control character: such a name would break a header line.
bool HasControlCharacter(const std::string& text);

} // namespace projectpath
