#pragma once
// Settings kept in an INI file: a list of records in memory, the whole file
// written back after every change. The global cfg_quil holds "Quillon.ini".
#include <string>
#include <vector>

class CIniFile {
public:
    enum CommentChar { Pound = '#', SemiColon = ';' };

    // One section header (empty key) or key line, in file order.
    struct Record {
        std::string Comments; // comment lines above this line, each ended by "\r\n"
        char Commented = ' '; // ' ' for an active line, '#' or ';' for a commented-out one
        std::string Section;  // the section the line belongs to (a header: its own name)
        std::string Key;      // empty for a section header
        std::string Value;    // empty for a section header
    };

    // The file fileName in the per-user settings folder; loads it and adds every
    // missing default key.
    explicit CIniFile(const char* fileName);
    virtual ~CIniFile();
    CIniFile(const CIniFile& other);
    CIniFile& operator=(const CIniFile& other);

    std::string GetValue(const std::string& key, const std::string& section);
    // Reloads the file, sets or adds the record, saves; the result of the save.
    // Refused (false, nothing changes) when a line break would end up inside the
    // line, when the key holds "=" or begins with "#", ";" or "[", or when the
    // section holds "]".
    bool SetValue(const std::string& key, const std::string& value, const std::string& section);
    bool RecordExists(const std::string& key, const std::string& section);
    bool SectionExists(const std::string& section);
    std::vector<Record> GetRecord(const std::string& key, const std::string& section);
    std::vector<Record> GetSection(const std::string& section);
    std::vector<std::string> GetSectionNames();
    bool RenameSection(const std::string& oldName, const std::string& newName);
    bool CommentRecord(CommentChar ch, const std::string& key, const std::string& section);
    bool UnCommentRecord(const std::string& key, const std::string& section);
    bool CommentSection(char ch, const std::string& section);
    bool UnCommentSection(const std::string& section);
    bool DeleteRecord(const std::string& key, const std::string& section);
    bool DeleteSection(const std::string& section);
    bool SetSectionComments(const std::string& comments, const std::string& section);
    bool SetRecordComments(const std::string& comments, const std::string& key,
                           const std::string& section);
    bool AddSection(const std::string& section);
    bool Sort(bool descending);
    bool Create();
    std::string Content();

    // Full path of the file.
    const std::string& GetPath();

    // From now until ReleaseWrites, every write of the file (the defaults a first
    // start adds among them) waits: the changes stay in memory, newer than the
    // file, which is not read back meanwhile. A synced write costs tens of
    // milliseconds on a busy disk.
    void HoldWrites();
    // Ends the hold and writes what changed meanwhile, once; false when that
    // write failed.
    bool ReleaseWrites();

    // The file's largest accepted size; a bigger one counts as unreadable.
    static constexpr std::size_t kMaxFileSize = 16u << 20;

    struct DeferredTag {};
    // Resolves the path and loads at first use: the global settings object is
    // built while the library loads, before the program may have chosen where its
    // files lie.
    CIniFile(const char* fileName, DeferredTag);

private:
    enum class LoadResult { Ok, Missing, Error };

    void Ready();
    void Open();
    void EnsureLoaded();
    std::vector<Record> GetSections();
    bool Load();
    LoadResult LoadFile();
    bool Save();
    void SetInMemory(const std::string& key, const std::string& value, const std::string& section);
    std::string Text(bool forFile) const;

    std::string m_path;
    std::string m_content;
    std::vector<Record> m_records;
    std::string m_trailing;   // comment lines after the last record
    std::string m_fileName;
    bool m_opened = false;
    bool m_loadError = false; // the last load could not read the file: never save over it
    bool m_writesHeld = false;
    bool m_unwritten = false; // changes in memory that a held write left for later
};

// The program's settings file "Quillon.ini".
extern CIniFile cfg_quil;
