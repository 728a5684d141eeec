/*
 * Cuts a bare file name out of a backslash-separated path.
 */
#include "kernel/geometry/file_name.h"

#include <string>

gomb::String GetFileNameWithoutPostfix(gomb::String path)
{
    const std::string s(path.getbuf());
    const std::string::size_type slash = s.rfind('\\');
    if (slash == std::string::npos)
        return gomb::String();
    // Searching from after the backslash ignores dots in folder names; "dir\part.v2.obj" has slash
    // 3 and dot 8, giving the 4 characters "part".
    const std::string::size_type dot = s.find('.', slash + 1);
    if (dot == std::string::npos)
        return gomb::String();
    return gomb::String(s.substr(slash + 1, dot - slash - 1));
}
