#pragma once
// The system's log file: one global instance, cLog, set up once by the program
// ("QNLog.txt", level 1) and written by every part of the system.
#include <string>

class CLog {
public:
    CLog();
    ~CLog();
    CLog(const CLog& other);
    CLog& operator=(const CLog& other);

    // Logs into fileName in the per-user state folder from now on, writing lines of
    // types up to level; creates or truncates the file and writes the start line
    // with the date and time. A path of 512 characters or more turns logging off.
    void SetLog(const char* fileName, int level);

    // Appends one line "yyyy/mm/dd hh:mm:ss.mmm T [where] text" when logging is on
    // and type is at most the level. Type letters: 0 A, 1 D, 2 I, 3 W, 4 E, else a blank.
    void PutLog(int type, const char* where, const char* text);
    void PutLog(int type, const std::string& where, const std::string& text);

    // The full path of the log file; empty while logging is off.
    const char* GetPath() const { return m_path; }
    int GetLevel() const { return m_level; }

    static constexpr int kMaxPath = 512;

private:
    char m_path[kMaxPath];
    int m_level;
};

// The process's log.
extern CLog cLog;
