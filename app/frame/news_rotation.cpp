/*
 * Finds a news item's picture and link and picks the item to show next. PicturePath and LinkFor
 * return an empty string when a check fails, so callers must test for that. Rotation holds the
 * items and the place to resume, and Next offers them in turn to a callback.
 */
#include "app/frame/news_rotation.h"

#include <QUrl>

#include <algorithm>

#include <filesystem>
#include <system_error>

namespace news {

std::string PicturePath(const std::string& folder, const std::string& fileName)
{
    if (folder.empty() || !lastnews::IsPlainFileName(fileName))
        return std::string();
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base = fs::canonical(fs::path(folder), ec);
    if (ec)
        return std::string();
    // canonical resolves symbolic links and fails for a missing file, so a link in the folder that
    // leads elsewhere gets another parent path and is refused.
    const fs::path file = fs::canonical(base / fs::path(fileName), ec);
    if (ec || file.parent_path() != base || !fs::is_regular_file(file, ec))
        return std::string();
    return file.string();
}

std::string LinkFor(const std::string& site, const gomb::cvector<_LASTNEWS>& items, int shown)
{
    const QUrl base(QString::fromStdString(site), QUrl::StrictMode);
    const QString scheme = base.scheme().toLower();
    if (!base.isValid() || (scheme != "http" && scheme != "https") || base.host().isEmpty())
        return std::string();
    for (unsigned char c : site)
        if (c <= 0x20 || c >= 0x7f)
            return std::string();
    if (shown < 0)
        return site;
    if (shown >= int(items.size()))
        return std::string();
    const std::string& text = items[shown].text;
    if (text.empty())
        return std::string();
    for (unsigned char c : text)
        if (c <= 0x20 || c >= 0x7f || c == '\\')
            return std::string();
    std::string link = site;
    if (link.back() != '/')
        link += '/';
    link += text;
    // The joined text is parsed again, because the appended part must not change the scheme, host
    // or port.
    const QUrl url(QString::fromStdString(link), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != scheme || url.host() != base.host()
        || url.port() != base.port() || !url.userInfo().isEmpty())
        return std::string();
    return link;
}

void Rotation::SetItems(const gomb::cvector<_LASTNEWS>& items)
{
    m_items = items;
    m_next = 0;
}

Rotation::Turn Rotation::Next(const Show& show, bool atStart)
{
    Turn turn;
    turn.intervalMs = atStart ? kRetryAtStartMs : kRetryLaterMs;
    const int n = int(m_items.size());
    if (m_next < 0 || m_next >= n)
        m_next = 0;
    // With 3 items and m_next 2, the order is 2, 0, 1; if 0 is accepted, the next turn starts at
    // 1. If none is, m_next stays and the retry interval applies.
    for (int tried = 0; tried < n; ++tried) {
        const int i = (m_next + tried) % n;
        if (show && show(m_items[i])) {
            turn.shown = i;
            turn.intervalMs = std::max(m_items[i].displayTime, kMinDisplayMs);
            m_next = (i + 1) % n;
            return turn;
        }
    }
    return turn;
}

} // namespace news
