// The project manager's news download: the scheduled fetch of the news index and
// the files it lists, reading the index, and stopping a running transfer at exit.
#include <ctime>
#include <fstream>

#include "platform/paths.h"
#include "platform/url_transfer.h"
#include "services/ini_file.h"
#include "services/log.h"
#include "services/sys_manager.h"

namespace {

const char* const kFetchWhere = "CSysManager::DownLoadLastNewsFormServer";
const char* const kReadWhere = "CSysManager::GetLastNews";
const char* const kSettingsFile = "Quillon.ini";
const char* const kNewsSection = "News";

struct NewsSettings {
    std::string baseUrl;
    std::string hour;
    std::string day;
};

// Blanks and line ends go from both ends, inner ones stay: for " 8\r\n" b is 1 and the last kept
// index is 1, so one character, "8", is returned. The "\r" in the set lets files with CRLF line
// ends read the same.
std::string Trim(const std::string& s)
{
    const char* ws = " \t\r\n";
    const std::string::size_type b = s.find_first_not_of(ws);
    // Text of nothing but blanks must leave here, since substr throws when its start is npos.
    if (b == std::string::npos)
        return std::string();
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// The value of key in section of the settings file; empty when it has none.
// Read-only and on its own: the program's shared settings object belongs to the
// window thread, and the news worker must never write the settings.
std::string SettingOf(const std::string& bytes, const std::string& section, const std::string& key)
{
    std::string current;
    std::string::size_type pos = 0;
    while (pos < bytes.size()) {
        std::string::size_type nl = bytes.find('\n', pos);
        // end lies just past the line break, or at the end of the text for an unterminated last
        // line, so pos moves forward on every pass and the loop ends.
        const std::string::size_type end = nl == std::string::npos ? bytes.size() : nl + 1;
        const std::string line = Trim(bytes.substr(pos, end - pos));
        pos = end;
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        const std::string::size_type close = line.find(']');
        if (line[0] == '[' && close != std::string::npos) {
            // Text after the bracket becomes part of the name: "[News]x" opens section "Newsx",
            // whose keys do not count for "News".
            current = line.substr(1, close - 1) + line.substr(close + 1);
            continue;
        }
        const std::string::size_type eq = line.find('=');
        // The key must fill everything before the first "=", in the same case and without a blank:
        // "Hour=8" matches "Hour", "Hour =8" does not. The first match wins, and further "=" signs
        // stay in the value, as a URL may need.
        if (eq != std::string::npos && current == section && line.compare(0, eq, key) == 0
            && eq == key.size())
            return line.substr(eq + 1);
    }
    return std::string();
}

NewsSettings ReadNewsSettings()
{
    std::string bytes;
    std::ifstream in(platform::paths::ConfigFile(kSettingsFile), std::ios::binary);
    char buf[8192];
    // The last, short read sets the stream's fail state but still delivers gcount bytes, so they
    // are appended before the loop tests the stream. A file that cannot be opened leaves bytes
    // empty.
    while (in && bytes.size() <= CIniFile::kMaxFileSize) {
        in.read(buf, sizeof buf);
        bytes.append(buf, std::size_t(in.gcount()));
    }
    // An oversized file counts as having no settings instead of being read cut off; with no
    // BaseUrl the fetch is then ruled out.
    if (bytes.size() > CIniFile::kMaxFileSize)
        bytes.clear();
    NewsSettings s;
    s.baseUrl = Trim(SettingOf(bytes, kNewsSection, "BaseUrl"));
    s.hour = Trim(SettingOf(bytes, kNewsSection, "Hour"));
    s.day = Trim(SettingOf(bytes, kNewsSection, "Day"));
    if (s.hour.empty())
        s.hour = lastnews::kDefaultHour;
    if (s.day.empty())
        s.day = lastnews::kDefaultDay;
    return s;
}

bool UsableServer(const std::string& baseUrl)
{
    return !baseUrl.empty() && platform::UrlKindOf(baseUrl) != platform::UrlKind::Unsupported;
}

} // namespace

bool CSysManager::HasNewsServer()
{
    return UsableServer(ReadNewsSettings().baseUrl);
}

bool CSysManager::DownLoadLastNewsFormServer()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DownLoadLastNewsFormServer(local);
}

bool CSysManager::DownLoadLastNewsFormServer(const std::tm& now)
{
    cLog.PutLog(1, kFetchWhere, "begin");
    const NewsSettings settings = ReadNewsSettings();
    if (!UsableServer(settings.baseUrl))
        return true; // no news server configured
    // tm_mday is the day of the month, from 1, not the weekday.
    if (!lastnews::ScheduleAllows(now.tm_hour, now.tm_mday, settings.hour))
        return true;

    if (m_closeRequested.load())
        return false;
    const std::string folder = lastnews::NewsFolder();
    // A failed index fetch leaves the previous index in place.
    m_newsDownloader.m_maxBytes = kMaxNewsIndexBytes;
    m_newsDownloader.m_downloadId = CFileDownloader::RandomId();
    // The result is not tested: GetLastNews below reads whatever index is on disk, new or old.
    m_newsDownloader.Download(lastnews::IndexPath().c_str(),
                              platform::UrlJoin(settings.baseUrl, lastnews::kIndexName).c_str());

    gomb::cvector<_LASTNEWS> news;
    if (!GetLastNews(news))
        return false;

    // Set only after the index transfer, which has to keep its own, smaller limit.
    m_newsDownloader.m_maxBytes = kMaxNewsFileBytes;
    int fetched = 0;
    for (const _LASTNEWS& entry : news) {
        // Tested before each file, so that no further transfer begins once closing or a stop is
        // asked for.
        if (m_closeRequested.load() || m_newsDownloader.StopRequested())
            return false;
        m_newsDownloader.m_downloadId = CFileDownloader::RandomId();
        const std::string target = folder + "/" + entry.fileName;
        if (m_newsDownloader.Download(target.c_str(),
                                      platform::UrlJoin(settings.baseUrl, entry.fileName).c_str()))
            ++fetched;
    }
    // Only ever set here, never cleared; a file that failed to download does not prevent it as
    // long as another one arrived.
    if (fetched > 0)
        m_newsFound = true;
    cLog.PutLog(1, kFetchWhere, "end");
    return false;
}

bool CSysManager::GetLastNews(gomb::cvector<_LASTNEWS>& news)
{
    cLog.PutLog(1, kReadWhere, "begin");
    if (!lastnews::ReadIndex(lastnews::IndexPath(), news))
        return false;
    cLog.PutLog(1, kReadWhere, "end");
    return !news.empty();
}

void CSysManager::CloseLastNewsDownload()
{
    // The stop has to come before the wait, which would otherwise sit out the running transfer or
    // its own time limit.
    m_newsDownloader.Stop();
    m_newsDownloader.WaitIdle(kNewsStopWait);
}
