/*
 * Passes file dialog requests to an installed hook and prepares what the hook needs. AskFileToOpen
 * builds a request and hands it to AskFilePath, which fills in a start folder if there is none and
 * calls the hook. The hook is shared state under a mutex. QtFilterFromPairs is a separate text
 * conversion for filters.
 */
#include "platform/file_dialog.h"

#include <QDir>
#include <QStandardPaths>

#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace platform {

namespace {
std::mutex g_mutex;
FileDialogHook g_hook;

std::string Trim(const std::string& s)
{
    std::string::size_type b = s.find_first_not_of(' ');
    // A text of blanks alone has no first other character and gives an empty string.
    if (b == std::string::npos)
        return std::string();
    std::string::size_type e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
} // namespace

FileDialogHook SetFileDialog(FileDialogHook hook)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    FileDialogHook old = std::move(g_hook);
    g_hook = std::move(hook);
    return old;
}

std::optional<std::string> AskFilePath(const FileDialogRequest& request)
{
    FileDialogHook hook;
    {
        // The hook is copied under the lock and called outside it, so that an open dialog does not
        // block SetFileDialog, and the hook may call that itself.
        std::lock_guard<std::mutex> lock(g_mutex);
        hook = g_hook;
    }
    if (!hook)
        return std::nullopt;
    if (request.folder.empty()) {
        FileDialogRequest placed = request;
        placed.folder = DialogStartFolder(std::string());
        return hook(placed);
    }
    return hook(request);
}

std::optional<std::string> AskFileToOpen(const std::string& title, const std::string& defaultExt,
                                         const std::string& filter, const std::string& folder)
{
    FileDialogRequest request;
    request.save = false;
    request.title = title;
    request.defaultExt = defaultExt;
    request.filter = filter;
    request.fileMustExist = true;
    request.overwritePrompt = false;
    request.folder = folder;
    std::optional<std::string> chosen = AskFilePath(request);
    // An empty path counts as cancelled, so callers have one case to check.
    if (chosen && chosen->empty())
        return std::nullopt;
    return chosen;
}

std::string DialogStartFolder(const std::string& projectPath)
{
    // The braces select the list overload; without them this function would call itself.
    return DialogStartFolder({projectPath});
}

std::string DialogStartFolder(std::initializer_list<std::string> paths)
{
    for (const std::string& path : paths) {
        const std::string::size_type slash = path.find_last_of('/');
        if (slash == std::string::npos)
            continue;
        // "/home/x/a.toy" gives "/home/x". For "/a.toy" the slash is at 0 and the cut would leave
        // nothing, so the root is named explicitly.
        const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
        if (IsFolder(folder))
            return folder;
    }
    const std::string documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    if (IsFolder(documents))
        return documents;
    return QDir::homePath().toStdString();
}

std::string QtFilterFromPairs(const std::string& filter)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    // The "<=" lets a closing bar yield a last empty part: "Toy Files (*.toy)|*.toy||" splits into
    // the description, "*.toy" and two empty parts, which form the closing pair.
    while (start <= filter.size()) {
        std::string::size_type bar = filter.find('|', start);
        if (bar == std::string::npos) {
            parts.push_back(filter.substr(start));
            break;
        }
        parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    std::string out;
    // Takes the parts two at a time; a last part without a partner is ignored.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string desc = Trim(parts[i]);
        std::string patterns = Trim(parts[i + 1]);
        if (desc.empty() && patterns.empty())
            break; // the closing "||"
        for (char& c : patterns)
            if (c == ';')
                c = ' ';
        // Qt reads the patterns from the last parentheses of the text, so a
        // description that already ends in some is cut there.
        if (!desc.empty() && desc.back() == ')') {
            std::string::size_type open = desc.rfind('(');
            if (open != std::string::npos) {
                std::string inside = desc.substr(open + 1, desc.size() - open - 2);
                // The patterns have blanks for semicolons by now. "Toy Files (*.toy)" with "*.toy"
                // matches and is kept as it is; "Images (*.a;*.b)" with "*.a *.b" does not, so it
                // is cut to "Images" and becomes "Images (*.a *.b)" below.
                if (inside == patterns) {
                    if (!out.empty())
                        out += ";;";
                    out += desc;
                    continue;
                }
                desc = Trim(desc.substr(0, open));
            }
        }
        if (!out.empty())
            out += ";;";
        // With no description left, the patterns stand alone in parentheses, as in "(*.c)".
        out += desc.empty() ? "(" + patterns + ")" : desc + " (" + patterns + ")";
    }
    return out;
}

} // namespace platform
