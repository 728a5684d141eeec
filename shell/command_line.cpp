/*
 * Turns the program's arguments into the start-up choices held by CCommandLineInfo. Parse
 * separates switches from plain arguments; the first plain one goes through LocalPathFromArgument,
 * which undoes a file URI, and then through IsLocalRegularFile, which asks the file system. The
 * outcome is either a file name to open or the refused argument.
 */
#include "shell/command_line.h"

#include <cctype>
#include <sys/stat.h>

namespace {

std::string Lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool IsLocalRegularFile(const std::string& path)
{
    // c_str() would end at an embedded NUL, so stat would examine a shorter name than the one
    // given.
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string LocalPathFromArgument(const std::string& argument)
{
    const std::string::size_type colon = argument.find(':');
    const bool isUri = colon != std::string::npos && colon > 0
                       && argument.compare(colon, 3, "://") == 0
                       && argument.find('/') > colon;
    if (!isUri)
        return argument;
    if (Lower(argument.substr(0, colon)) != "file")
        return std::string();
    std::string rest = argument.substr(colon + 3);
    const std::string::size_type slash = rest.find('/');
    if (slash == std::string::npos)
        return std::string();
    const std::string host = Lower(rest.substr(0, slash));
    if (!host.empty() && host != "localhost")
        return std::string();
    std::string path;
    for (std::string::size_type i = slash; i < rest.size(); ++i) {
        // An escape is decoded only when two hex digits follow: "%41" gives 4 * 16 + 1 = 65, an
        // "A", while a trailing "%4" is copied as it stands.
        if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0
            && HexValue(rest[i + 2]) >= 0) {
            const char c = char(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
            if (c == '\0')
                return std::string();
            path += c;
            i += 2;
        } else {
            path += rest[i];
        }
    }
    return path;
}

void CCommandLineInfo::Parse(const std::vector<std::string>& args)
{
    bool fileSeen = false;
    for (const std::string& arg : args) {
        // A lone "-" has size 1 and so counts as a plain argument.
        if (arg.size() > 1 && arg[0] == '-') {
            // Switches start with "-" or "--"; "/" starts every absolute path here.
            std::string name = Lower(arg.substr(arg[1] == '-' ? 2 : 1));
            if (name == "embedding" || name == "automation") {
                m_bShowSplash = false;
                m_nShellCommand = FileNothing;
            } else if (name == "no-splash") {
                m_bQuickStart = true;
            }
            continue;
        }
        if (fileSeen)
            continue;
        // Set before the check, so a refused first file is not replaced by a later argument.
        fileSeen = true;
        const std::string path = LocalPathFromArgument(arg);
        if (IsLocalRegularFile(path)) {
            m_strFileName = path;
            // An earlier embedding or automation switch has set FileNothing, which stays in force
            // here.
            if (m_nShellCommand == FileNew)
                m_nShellCommand = FileOpen;
        } else {
            m_strRefused = arg;
        }
    }
}
