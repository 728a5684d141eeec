// The project manager's news download: the scheduled fetch of the news index and
// the files it lists, reading the index, and stopping a running transfer at exit.
#include <ctime>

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

std::string Trim(const std::string& s)
{
    const char* ws = " \t\r\n";
    const std::string::size_type b = s.find_first_not_of(ws);
    if (b == std::string::npos)
        return std::string();
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// Reads the news settings through an object of this thread's own: the program's
// shared settings object belongs to the window thread.
NewsSettings ReadNewsSettings()
{
    CIniFile ini(kSettingsFile, CIniFile::DeferredTag{});
    NewsSettings s;
    s.baseUrl = Trim(ini.GetValue("BaseUrl", kNewsSection));
    s.hour = Trim(ini.GetValue("Hour", kNewsSection));
    s.day = Trim(ini.GetValue("Day", kNewsSection));
    if (s.hour.empty())
        s.hour = lastnews::kDefaultHour;
    if (s.day.empty())
        s.day = lastnews::kDefaultDay;
    return s;
}

} // namespace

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
    if (settings.baseUrl.empty()
        || platform::UrlKindOf(settings.baseUrl) == platform::UrlKind::Unsupported)
        return true; // no news server configured
    if (!lastnews::ScheduleAllows(now.tm_hour, now.tm_mday, settings.hour))
        return true;

    if (m_closeRequested.load())
        return false;
    const std::string folder = lastnews::NewsFolder();
    // A failed index fetch leaves the previous index in place.
    m_newsDownloader.m_maxBytes = kMaxNewsIndexBytes;
    m_newsDownloader.m_downloadId = CFileDownloader::RandomId();
    m_newsDownloader.Download(lastnews::IndexPath().c_str(),
                              platform::UrlJoin(settings.baseUrl, lastnews::kIndexName).c_str());

    gomb::cvector<_LASTNEWS> news;
    if (!GetLastNews(news))
        return false;

    m_newsDownloader.m_maxBytes = kMaxNewsFileBytes;
    int fetched = 0;
    for (const _LASTNEWS& entry : news) {
        if (m_closeRequested.load() || m_newsDownloader.StopRequested())
            return false;
        m_newsDownloader.m_downloadId = CFileDownloader::RandomId();
        const std::string target = folder + "/" + entry.fileName;
        if (m_newsDownloader.Download(target.c_str(),
                                      platform::UrlJoin(settings.baseUrl, entry.fileName).c_str()))
            ++fetched;
    }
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
    m_newsDownloader.Stop();
    m_newsDownloader.WaitIdle(kNewsStopWait);
}
