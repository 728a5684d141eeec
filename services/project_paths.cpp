/*
 * Takes project paths apart and checks them as plain strings, without touching the disk.
 */
#include "services/project_paths.h"

namespace projectpath {

void Split(const std::string& path, std::string& folder, std::string& fileName)
{
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        folder.clear();
        fileName = path;
    } else {
        folder = path.substr(0, slash);
        fileName = path.substr(slash + 1);
    }
}

std::string LowerExtension(const std::string& path)
{
    std::string folder, fileName;
    // Splitting first keeps a dot in a folder name from counting: "/a.b/file" has no extension.
    Split(path, folder, fileName);
    std::string::size_type dot = fileName.find_last_of('.');
    if (dot == std::string::npos)
        return std::string();
    std::string ext = fileName.substr(dot);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return ext;
}

std::string EnsureExtension(const std::string& path, const char* extension)
{
    // "/p/Game.TOY" stays as it is for ".toy", while "/p/v1.2" becomes "/p/v1.2.toy".
    if (path.empty() || LowerExtension(path) == extension)
        return path;
    return path + extension;
}

bool HasControlCharacter(const std::string& text)
{
    // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and taken for control
    // characters.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f)
            return true;
    return false;
}

} // namespace projectpath
