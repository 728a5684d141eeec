/*
 * Keeps a list of file paths, newest first, without repeats and at most m_size long, and stores it
 * as numbered entries of a profile section. ReadList fills m_entries, and Add and Remove change it
 * and write it back at once. EntriesAfterAdd works out the list an addition would give without
 * changing m_entries, and the write methods accept such a list. MenuText shortens an entry for
 * display through Abbreviate.
 */
#include "services/recent_file_list.h"

#include <algorithm>
#include <filesystem>

#include "platform/profile.h"

namespace {

// Counts the bytes that do not continue a UTF-8 sequence, so a Chinese character of three bytes
// counts as one.
std::size_t CodePoints(const std::string& s)
{
    return std::size_t(std::count_if(s.begin(), s.end(),
                                     [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Normalised(const std::string& path)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        absolute = path;
    // Resolves "." and ".." in the text alone, so the file need not exist and symbolic links are
    // not followed.
    return absolute.lexically_normal().string();
}

} // namespace

CRecentFileList::CRecentFileList(int size, std::string section, std::string entryPrefix)
    : m_size(std::max(size, 0)), m_section(std::move(section)), m_entryPrefix(std::move(entryPrefix))
{
}

void CRecentFileList::ReadList()
{
    m_entries.clear();
    for (int i = 1; i <= m_size; ++i) {
        const std::string path =
            platform::GetProfileString(m_section, m_entryPrefix + std::to_string(i), std::string());
        // Gaps and repeats are skipped and later entries move up, so an entry's index may differ
        // from its stored number.
        if (path.empty() || std::find(m_entries.begin(), m_entries.end(), path) != m_entries.end())
            continue;
        m_entries.push_back(path);
    }
}

void CRecentFileList::WriteList() const
{
    WriteEntries(m_entries);
}

std::vector<std::pair<std::string, std::string>> CRecentFileList::SectionOf(
    const std::vector<std::string>& list) const
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (std::size_t i = 0; i < list.size(); ++i)
        entries.emplace_back(m_entryPrefix + std::to_string(i + 1), list[i]);
    return entries;
}

void CRecentFileList::WriteEntries(const std::vector<std::string>& list) const
{
    // One write for the whole list: every open and save rewrites it.
    platform::WriteProfileSection(m_section, SectionOf(list));
}

void CRecentFileList::WriteEntriesLater(const std::vector<std::string>& list) const
{
    platform::WriteProfileSectionLater(m_section, SectionOf(list));
}

bool CRecentFileList::EntriesAfterAdd(const std::string& path, std::vector<std::string>& entries) const
{
    // Filled before any return, so the caller has the current list even when the result is false.
    entries = m_entries;
    if (path.empty() || m_size == 0)
        return false;
    const std::string entry = Normalised(path);
    // Opening or saving the project already at the top changes nothing to write
    // (a synced rewrite of the profile costs milliseconds).
    if (!entries.empty() && entries.front() == entry)
        return false;
    // Taking the old place out first makes this a move: with a size of 3, adding C to A, B, C
    // gives C, A, B, and adding D to that drops B.
    entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
    entries.insert(entries.begin(), entry);
    if (int(entries.size()) > m_size)
        entries.resize(std::size_t(m_size));
    return true;
}

void CRecentFileList::Add(const std::string& path)
{
    std::vector<std::string> entries;
    if (!EntriesAfterAdd(path, entries))
        return;
    m_entries = std::move(entries);
    WriteList();
}

void CRecentFileList::Remove(int index)
{
    if (index < 0 || index >= Count())
        return;
    // Later entries move up by one, so indexes taken before the call no longer match.
    m_entries.erase(m_entries.begin() + index);
    WriteList();
}

std::string CRecentFileList::Entry(int index) const
{
    return index >= 0 && index < Count() ? m_entries[std::size_t(index)] : std::string();
}

std::string CRecentFileList::MenuText(int index) const
{
    if (index < 0 || index >= Count())
        return std::string();
    // Index 0 is shown as "&1 " and the path. The length limit covers the path only, not this
    // prefix.
    return "&" + std::to_string(index + 1) + " " +
           Abbreviate(m_entries[std::size_t(index)], kMaxDisplayLength);
}

std::string CRecentFileList::Abbreviate(const std::string& path, std::size_t maxLength)
{
    if (CodePoints(path) <= maxLength)
        return path;
    const std::size_t lastSlash = path.rfind('/');
    if (lastSlash == std::string::npos)
        return path;
    const std::string name = path.substr(lastSlash + 1);
    const std::string ellipsis = "...";
    // The first folder (with the root) stays when it fits, then "..." and as
    // many of the last folders before the name as fit.
    const std::size_t firstEnd = path.find('/', path[0] == '/' ? 1 : 0);
    // Keeps a first folder only if another folder lies between it and the name; "/a/b.toy" has no
    // head.
    std::string head = firstEnd != std::string::npos && firstEnd < lastSlash ? path.substr(0, firstEnd + 1)
                                                                            : std::string();
    if (CodePoints(head) + CodePoints(ellipsis) + 1 + CodePoints(name) > maxLength)
        head.clear();
    std::string tail = "/" + name;
    std::size_t end = lastSlash;
    const std::size_t headEnd = head.size();
    // Takes folders from the right while they fit. With a limit of 26,
    // "/home/work/projects/game/level.toy" has the head "/home/"; "/game" makes 6 + 3 + 5 + 10 =
    // 24, "/projects" would make 33, and the result is "/home/.../game/level.toy".
    while (end > headEnd) {
        const std::size_t start = path.rfind('/', end - 1);
        if (start == std::string::npos || start < headEnd)
            break;
        const std::string folder = path.substr(start, end - start);
        if (CodePoints(head) + CodePoints(ellipsis) + CodePoints(folder) + CodePoints(tail) > maxLength)
            break;
        tail = folder + tail;
        end = start;
    }
    // The bare name is the last resort and is returned whole, even when it is longer than
    // maxLength.
    if (CodePoints(head) + CodePoints(ellipsis) + CodePoints(tail) > maxLength)
        return name;
    return head + ellipsis + tail;
}
