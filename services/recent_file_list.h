#pragma once
// The projects opened or saved last, newest first, kept in the user's profile
// (section "Recent File List", entries "File1", "File2", ...), so that the list
// survives the program. The menus show it as "&1 <path>", "&2 <path>", ...; a
// path too long for a menu is shortened in its middle, keeping the file name.
#include <string>
#include <utility>
#include <vector>

class CRecentFileList {
public:
    static constexpr int kDefaultSize = 4;
    static constexpr std::size_t kMaxDisplayLength = 30;

    explicit CRecentFileList(int size = kDefaultSize, std::string section = "Recent File List",
                             std::string entryPrefix = "File");

    // Replaces the entries with those of the profile: empty ones and repeats
    // skipped, at most GetSize().
    void ReadList();
    // Writes the entries to the profile, in order, and removes any others there.
    void WriteList() const;

    // Puts path (made absolute and plain: no "." or ".." parts) at the front; an
    // entry of the same path moves there, the oldest drops off past GetSize().
    // Writes the list. An empty path is ignored.
    void Add(const std::string& path);
    // The entries Add(path) would leave; true when they differ from the entries
    // now (Add would write them).
    bool EntriesAfterAdd(const std::string& path, std::vector<std::string>& entries) const;
    // Writes entries to the profile as the list would write them; the list
    // itself is left as it is.
    void WriteEntries(const std::vector<std::string>& entries) const;
    // As WriteEntries, left to a side thread of the profile's (see
    // platform::WriteProfileSectionLater): the caller goes on at once, and every
    // later reader of the profile finds the entries there.
    void WriteEntriesLater(const std::vector<std::string>& entries) const;
    // Takes entries as the list without writing them.
    void TakeEntries(std::vector<std::string> entries) { m_entries = std::move(entries); }
    // Removes entry index and writes the list; an index outside the list is ignored.
    void Remove(int index);

    int GetSize() const { return m_size; }
    int Count() const { return int(m_entries.size()); }
    const std::vector<std::string>& Entries() const { return m_entries; }
    // Entry index; empty outside the list.
    std::string Entry(int index) const;
    // "&<index + 1> <shortened path>"; empty outside the list.
    std::string MenuText(int index) const;

    // path shortened to at most maxLength characters (UTF-8 code points) where it
    // can be: the folders nearest the root and the file name stay, the middle
    // becomes "...". A file name longer than maxLength is kept whole.
    static std::string Abbreviate(const std::string& path, std::size_t maxLength);

private:
    // The profile section's entries for list.
    std::vector<std::pair<std::string, std::string>> SectionOf(const std::vector<std::string>& list) const;

    int m_size;
    std::string m_section;
    std::string m_entryPrefix;
    std::vector<std::string> m_entries;
};
