/*
 * Holds an INI file as one flat, ordered list of records and turns it into text and back. The
 * first use resolves the path, loads the file and fills in missing default keys; methods that need
 * the path or the records get there through Ready() or EnsureLoaded(). LoadFile() parses the text
 * that Text() produces, and a change edits m_records and then goes through Save(), which replaces
 * the whole file. SetValue() rereads the file before its change, while the other changing methods
 * edit the records already in memory. Three flags steer writing: m_loadError blocks it,
 * m_writesHeld puts it off and m_unwritten remembers that it is owed.
 */
#include "services/ini_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"
#include "platform/replace_file.h"

CIniFile cfg_quil("Quillon.ini", CIniFile::DeferredTag{});

namespace {

struct DefaultKey {
    const char* section;
    const char* key;
    const char* value;
};

// The keys every settings file gets, in the order they are ensured.
const DefaultKey kDefaults[] = {
    {"Background", "Color", "ffffff"},      {"Background", "GridWidth", "10"},
    {"Background", "GridColor", "000000"},  {"Common", "Unit", "0"},
    {"Common", "HtmlHelp", "1"},            {"Common", "AdvanceFun", "0"},
    {"Common", "ModelColor", "33ffff"},     {"FilePath", "Openfilepath", ""},
    {"FilePath", "Savefilepath", ""},       {"FilePath", "Importfilepath", ""},
    {"FilePath", "Appendfilepath", ""},     {"FilePath", "ExportfilePath", ""},
};
// A new file gets them in this order (AdvanceFun before HtmlHelp); as every new
// key becomes the first of its section, the file lists each section reversed.
const int kNewFileOrder[] = {0, 1, 2, 3, 5, 4, 6, 7, 8, 9, 10, 11};

// Strips blanks and line ends from both sides; a text of nothing else gives an empty string.
// LoadFile() relies on it to drop the "\r" of each line and the blank that Text(true) puts before
// an active one.
std::string Trim(const std::string& s)
{
    const char* ws = " \t\r\n";
    std::string::size_type b = s.find_first_not_of(ws);
    if (b == std::string::npos)
        return std::string();
    std::string::size_type e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

bool HasLineBreak(const std::string& s)
{
    return s.find_first_of("\r\n") != std::string::npos;
}

// A "]" inside the name would end the header early on the next load: section "a]b" is written as
// "[a]b]" and read back as "ab]".
bool ValidSection(const std::string& s)
{
    return !HasLineBreak(s) && s.find(']') == std::string::npos;
}

// These rules mirror the parser in LoadFile(). It splits at the first "=", so key "a=b" with value
// "c" would come back as key "a" with value "b=c"; a leading "#" or ";" would turn the line into a
// commented-out one, and "[" could make it a header.
bool ValidKey(const std::string& k)
{
    return !k.empty() && !HasLineBreak(k) && k.find('=') == std::string::npos && k[0] != '#'
           && k[0] != ';' && k[0] != '[';
}

// The empty key is the one mark of a header, so no key record may ever have an empty key;
// LoadFile() and ValidKey() both see to that.
bool IsHeader(const CIniFile::Record& r)
{
    return r.Key.empty();
}


} // namespace

CIniFile::CIniFile(const char* fileName) : m_fileName(fileName ? fileName : "")
{
    Open();
}

// Leaves m_opened false and touches no file; the first method that calls Ready() does the opening.
CIniFile::CIniFile(const char* fileName, DeferredTag) : m_fileName(fileName ? fileName : "")
{
}

CIniFile::~CIniFile() = default;
// A copy refers to the same file but has its own records and flags, so later changes in one object
// do not show in the other's memory.
CIniFile::CIniFile(const CIniFile& other) = default;
CIniFile& CIniFile::operator=(const CIniFile& other) = default;

void CIniFile::Ready()
{
    if (!m_opened)
        Open();
}

void CIniFile::Open()
{
    // Set before anything else: RecordExists() below comes back through EnsureLoaded() to Ready(),
    // which would otherwise call Open() again without end.
    m_opened = true;
    m_path = platform::paths::ConfigFile(m_fileName);
    const LoadResult result = LoadFile();
    // The missing defaults are added in memory and the file is written once: a
    // write per key costs a synced file each, which a first start felt.
    if (result == LoadResult::Ok) {
        bool added = false;
        for (const DefaultKey& d : kDefaults)
            if (!RecordExists(d.key, d.section)) {
                SetInMemory(d.key, d.value, d.section);
                added = true;
            }
        if (added)
            Save();
    } else if (result == LoadResult::Missing) {
        m_records.clear();
        m_trailing.clear();
        for (int i : kNewFileOrder)
            SetInMemory(kDefaults[i].key, kDefaults[i].value, kDefaults[i].section);
        Save();
    } else {
        // The file exists but cannot be read: work with the defaults in memory and
        // leave the file alone.
        m_records.clear();
        for (int i : kNewFileOrder)
            SetInMemory(kDefaults[i].key, kDefaults[i].value, kDefaults[i].section);
    }
}

const std::string& CIniFile::GetPath()
{
    Ready();
    return m_path;
}

// Reads the file again only when no records are held. Getters therefore answer from memory and do
// not notice edits made to the file by others.
void CIniFile::EnsureLoaded()
{
    Ready();
    if (m_records.empty())
        Load();
}

// False covers both a missing and an unreadable file; in either case m_records stays as it was,
// because LoadFile() replaces it only after a complete parse.
bool CIniFile::Load()
{
    return LoadFile() == LoadResult::Ok;
}

CIniFile::LoadResult CIniFile::LoadFile()
{
    // Without O_NONBLOCK a FIFO in the file's place would hold the open until some
    // writer came; the type is checked right after.
    int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A file that does not exist is no error, so Save() may create it. Any other failure sets
        // the flag that keeps Save() from replacing a file whose contents are unknown.
        m_loadError = errno != ENOENT;
        return m_loadError ? LoadResult::Error : LoadResult::Missing;
    }
    struct stat st {};
    // Checks the opened descriptor rather than the path, so the file tested is the one read.
    // Folders, pipes and devices are refused here, before any read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || std::uint64_t(st.st_size) > kMaxFileSize) {
        ::close(fd);
        m_loadError = true;
        return LoadResult::Error;
    }
    std::string bytes;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            m_loadError = true;
            return LoadResult::Error;
        }
        if (n == 0)
            break;
        bytes.append(buf, std::size_t(n));
        // Checked again while reading, since the file may grow after fstat() reported its size.
        if (bytes.size() > kMaxFileSize) {
            ::close(fd);
            m_loadError = true;
            return LoadResult::Error;
        }
    }
    ::close(fd);
    // Cleared as soon as the bytes are in, so a later successful read makes saving possible again
    // after an earlier failure.
    m_loadError = false;
    if (bytes.size() <= 1)
        return LoadResult::Missing; // nothing in it: start afresh

    m_content = bytes;
    // The parse fills local variables: pending gathers comment lines until a record takes them,
    // and current is the section that following keys belong to. Keys above the first header get an
    // empty section name.
    std::vector<Record> records;
    std::string pending;
    std::string current;
    std::string::size_type pos = 0;
    // Every saved file begins with the line break before its first section.
    if (bytes.compare(0, 2, "\r\n") == 0)
        pos = 2;
    else if (bytes[0] == '\n')
        pos = 1;
    while (pos < bytes.size()) {
        std::string::size_type nl = bytes.find('\n', pos);
        std::string::size_type end = nl == std::string::npos ? bytes.size() : nl + 1;
        const std::string line = Trim(bytes.substr(pos, end - pos));
        pos = end;
        if (line.empty())
            continue;
        Record r;
        std::string body = line;
        if (line[0] == '#' || line[0] == ';') {
            // A marked line holding "[" or "=" is tried as a commented-out header or key:
            // "#Unit=0" becomes key "Unit" with Commented '#'. Without either character it is
            // plain comment text.
            if (line.find_first_of("[=") == std::string::npos) {
                pending += line + "\r\n";
                continue;
            }
            r.Commented = line[0];
            body = Trim(line.substr(1));
        }
        std::string::size_type close = body.find(']');
        if (!body.empty() && body[0] == '[' && close != std::string::npos) {
            // Text after the bracket is joined to the name, so "[Common]x" gives the section
            // "Commonx".
            r.Section = body.substr(1, close - 1) + body.substr(close + 1);
            current = r.Section;
        } else if (body.find('=') != std::string::npos) {
            // The first "=" splits the line, so a value may hold further ones: "a=b=c" gives key
            // "a" and value "b=c".
            std::string::size_type eq = body.find('=');
            r.Section = current;
            r.Key = body.substr(0, eq);
            r.Value = body.substr(eq + 1);
            if (r.Key.empty()) {
                pending += line + "\r\n"; // "=x" names no key: keep the line as it is
                continue;
            }
        } else {
            pending += line + "\r\n"; // neither a section nor a key: keep the line
            continue;
        }
        // The gathered comments move to this record and travel with it when it is sorted or
        // deleted. What is left after the last record goes to m_trailing.
        r.Comments = pending;
        pending.clear();
        records.push_back(std::move(r));
    }
    m_records = std::move(records);
    m_trailing = pending;
    return LoadResult::Ok;
}

// With forFile, each header gets an empty line before it and each active line a leading blank, as
// in "\r\n [Common]\r\n Unit=0\r\n"; LoadFile() drops both again. Without it, as for Content(),
// these are left out and only '#' or ';' marks are shown.
std::string CIniFile::Text(bool forFile) const
{
    std::string out;
    for (const Record& r : m_records) {
        // The empty line goes before the comments, not after them, so that they stand directly
        // above their header.
        if (forFile && IsHeader(r))
            out += "\r\n";
        out += r.Comments;
        if (forFile || r.Commented != ' ')
            out += r.Commented;
        if (IsHeader(r))
            out += "[" + r.Section + "]";
        else
            out += r.Key + "=" + r.Value;
        out += "\r\n";
    }
    out += m_trailing;
    return out;
}

void CIniFile::HoldWrites()
{
    m_writesHeld = true;
}

bool CIniFile::ReleaseWrites()
{
    // The hold must end before Save() is called, or Save() would just note the change again and
    // write nothing.
    m_writesHeld = false;
    if (!m_unwritten)
        return true;
    m_unwritten = false;
    return Save();
}

bool CIniFile::Save()
{
    // Tested before the hold, so a change made while the file is unreadable reports false at once;
    // the change itself stays in memory.
    if (m_loadError)
        return false;
    if (m_writesHeld) {
        m_unwritten = true;
        // True here means that the change is accepted for later. Whether the write works is known
        // only from ReleaseWrites().
        return true;
    }
    m_content.clear();
    // A failure never leaves a half-written settings file.
    return platform::ReplaceFileContents(m_path, Text(true), ".quillon-settings");
}

std::string CIniFile::Content()
{
    EnsureLoaded();
    return Text(false);
}

// Changes an existing record, inserts into an existing section or appends a new section, and does
// not write; callers save afterwards. The key must not be empty, since an empty one would match
// the section's header.
void CIniFile::SetInMemory(const std::string& key, const std::string& value,
                           const std::string& section)
{
    auto header = std::find_if(m_records.begin(), m_records.end(), [&](const Record& r) {
        return r.Section == section && IsHeader(r);
    });
    bool sectionExists = std::any_of(m_records.begin(), m_records.end(),
                                     [&](const Record& r) { return r.Section == section; });
    auto rec = std::find_if(m_records.begin(), m_records.end(), [&](const Record& r) {
        return r.Section == section && r.Key == key;
    });
    if (rec != m_records.end()) {
        // Only the value changes: the record keeps its place, its comments and its commented-out
        // state.
        rec->Value = value;
        return;
    }
    Record r;
    r.Section = section;
    r.Key = key;
    r.Value = value;
    if (sectionExists) {
        // A new key becomes the first of its section: right after its header, or
        // after the section's first record when it has none.
        auto first = header != m_records.end()
                         ? header
                         : std::find_if(m_records.begin(), m_records.end(),
                                        [&](const Record& x) { return x.Section == section; });
        // Adding Unit, AdvanceFun, HtmlHelp and ModelColor to a new section "Common" thus leaves
        // the order ModelColor, HtmlHelp, AdvanceFun, Unit.
        m_records.insert(first + 1, std::move(r));
        return;
    }
    Record h;
    h.Section = section;
    // The header goes in first, so the section's later keys find it and are placed right after it.
    m_records.push_back(std::move(h));
    m_records.push_back(std::move(r));
}

// The first match wins and Commented is not looked at, so a commented-out key still gives its
// value. A missing key and an empty value both return an empty string; RecordExists() tells them
// apart.
std::string CIniFile::GetValue(const std::string& key, const std::string& section)
{
    EnsureLoaded();
    for (const Record& r : m_records)
        if (r.Section == section && r.Key == key)
            return r.Value;
    return std::string();
}

bool CIniFile::SetValue(const std::string& key, const std::string& value,
                        const std::string& section)
{
    Ready();
    // Checked before the reload, so a refused call leaves both the records and the file untouched.
    if (!ValidKey(key) || HasLineBreak(value) || !ValidSection(section))
        return false;
    // Picks up edits made meanwhile (a failed load keeps the records); changes
    // still waiting for their write are newer than the file.
    if (!m_unwritten)
        Load();
    SetInMemory(key, value, section);
    return Save();
}

bool CIniFile::RecordExists(const std::string& key, const std::string& section)
{
    EnsureLoaded();
    return std::any_of(m_records.begin(), m_records.end(), [&](const Record& r) {
        return r.Section == section && r.Key == key;
    });
}

bool CIniFile::SectionExists(const std::string& section)
{
    EnsureLoaded();
    return std::any_of(m_records.begin(), m_records.end(),
                       [&](const Record& r) { return r.Section == section; });
}

std::vector<CIniFile::Record> CIniFile::GetRecord(const std::string& key,
                                                  const std::string& section)
{
    EnsureLoaded();
    for (const Record& r : m_records)
        if (r.Section == section && r.Key == key)
            return {r};
    return {};
}

// Returns copies of the keys without the header; changing them does not change the settings.
std::vector<CIniFile::Record> CIniFile::GetSection(const std::string& section)
{
    EnsureLoaded();
    std::vector<Record> out;
    for (const Record& r : m_records)
        if (r.Section == section && !IsHeader(r))
            out.push_back(r);
    return out;
}

// Commented-out headers are included, and a section with two headers appears twice, as it then
// does in GetSectionNames().
std::vector<CIniFile::Record> CIniFile::GetSections()
{
    EnsureLoaded();
    std::vector<Record> out;
    for (const Record& r : m_records)
        if (IsHeader(r))
            out.push_back(r);
    return out;
}

std::vector<std::string> CIniFile::GetSectionNames()
{
    std::vector<std::string> names;
    for (const Record& r : GetSections())
        names.push_back(r.Section);
    return names;
}

bool CIniFile::RenameSection(const std::string& oldName, const std::string& newName)
{
    EnsureLoaded();
    if (!ValidSection(newName))
        return false;
    // Each key carries its section's name itself, so the header and all its keys must change
    // together. A name that matches nothing still leads to a save.
    for (Record& r : m_records)
        if (r.Section == oldName)
            r.Section = newName;
    return Save();
}

bool CIniFile::CommentRecord(CommentChar ch, const std::string& key, const std::string& section)
{
    EnsureLoaded();
    for (Record& r : m_records)
        if (r.Section == section && r.Key == key) {
            r.Commented = char(ch);
            return Save();
        }
    return false;
}

bool CIniFile::UnCommentRecord(const std::string& key, const std::string& section)
{
    EnsureLoaded();
    for (Record& r : m_records)
        if (r.Section == section && r.Key == key) {
            r.Commented = ' ';
            return Save();
        }
    return false;
}

// Marks the header as well as the keys; the blank that UnCommentSection() passes makes them active
// again.
bool CIniFile::CommentSection(char ch, const std::string& section)
{
    EnsureLoaded();
    for (Record& r : m_records)
        if (r.Section == section)
            r.Commented = ch;
    return Save();
}

bool CIniFile::UnCommentSection(const std::string& section)
{
    return CommentSection(' ', section);
}

bool CIniFile::DeleteRecord(const std::string& key, const std::string& section)
{
    EnsureLoaded();
    for (auto it = m_records.begin(); it != m_records.end(); ++it)
        if (it->Section == section && it->Key == key) {
            // Erasing invalidates the iterator, so the loop must end here. Only the first match
            // goes, together with the comments above it.
            m_records.erase(it);
            return Save();
        }
    return false;
}

// The header has the same Section as its keys and goes with them. The result is that of the save,
// even when nothing matched.
bool CIniFile::DeleteSection(const std::string& section)
{
    EnsureLoaded();
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                   [&](const Record& r) { return r.Section == section; }),
                    m_records.end());
    return Save();
}

namespace {
// Closes a text of two or more characters with a line break, because Text() writes the record's
// own line straight after its comments.
std::string CommentText(const std::string& comments)
{
    if (comments.size() > 1 && comments.back() != '\n')
        return comments + "\r\n";
    return comments;
}
} // namespace

bool CIniFile::SetSectionComments(const std::string& comments, const std::string& section)
{
    EnsureLoaded();
    for (Record& r : m_records)
        if (r.Section == section && IsHeader(r)) {
            r.Comments = CommentText(comments);
            return Save();
        }
    return false;
}

bool CIniFile::SetRecordComments(const std::string& comments, const std::string& key,
                                 const std::string& section)
{
    EnsureLoaded();
    // The test for an empty key keeps a header from matching here; its comments are set by
    // SetSectionComments().
    for (Record& r : m_records)
        if (r.Section == section && r.Key == key && !key.empty()) {
            r.Comments = CommentText(comments);
            return Save();
        }
    return false;
}

bool CIniFile::AddSection(const std::string& section)
{
    EnsureLoaded();
    if (m_records.empty() || !ValidSection(section))
        return false;
    Record h;
    h.Section = section;
    m_records.push_back(std::move(h));
    return Save();
}

// Orders the sections by name and the keys within each section, then rebuilds the list from
// copies. Without any header it returns false and saves nothing. Names compare byte by byte, so
// "Zoo" comes before "apple" in ascending order.
bool CIniFile::Sort(bool descending)
{
    EnsureLoaded();
    std::vector<Record> headers = GetSections();
    if (headers.empty())
        return false;
    auto less = [descending](const std::string& a, const std::string& b) {
        // Descending order swaps the operands instead of negating the result: equal names must
        // compare false both ways, as std::stable_sort requires.
        return descending ? b < a : a < b;
    };
    std::stable_sort(headers.begin(), headers.end(),
                     [&](const Record& a, const Record& b) { return less(a.Section, b.Section); });
    std::vector<Record> sorted;
    // Keys that stand above every header belong to no header: they stay in front.
    for (const Record& r : m_records) {
        if (IsHeader(r))
            break;
        sorted.push_back(r);
    }
    std::vector<std::string> done;
    for (const Record& h : headers) {
        sorted.push_back(h);
        // A section named by two headers gets its keys once, after the first.
        if (std::find(done.begin(), done.end(), h.Section) != done.end())
            continue;
        done.push_back(h.Section);
        std::vector<Record> keys;
        // Keys above the first header are already in sorted. Skipping them here keeps them from
        // being added a second time when a header has the same section name, such as the empty one
        // of "[]".
        bool seenHeader = false;
        for (const Record& r : m_records) {
            if (IsHeader(r)) {
                seenHeader = true;
                continue;
            }
            if (seenHeader && r.Section == h.Section)
                keys.push_back(r);
        }
        std::stable_sort(keys.begin(), keys.end(),
                         [&](const Record& a, const Record& b) { return less(a.Key, b.Key); });
        sorted.insert(sorted.end(), keys.begin(), keys.end());
    }
    m_records = std::move(sorted);
    return Save();
}

bool CIniFile::Create()
{
    // Comes first because it resolves m_path and may add defaults; a first opening after the
    // clearing would fill the list again.
    Ready();
    m_records.clear();
    m_trailing.clear();
    m_loadError = false; // an explicit fresh start replaces whatever stood there
    // Writes an empty file. An object that opens it later treats it as missing and puts in the
    // defaults.
    return Save();
}
