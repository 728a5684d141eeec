#include "platform/local_file_url.h"

#include <QByteArray>
#include <QUrl>

namespace platform {

std::string LocalFileOfUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::string();
    // QUrl::toLocalFile would decode the bytes as UTF-8 and replace what is not.
    const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    std::string out;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0)
        out = "//" + host.toStdString();
    out.append(path.constData(), std::size_t(path.size()));
    return out;
}

} // namespace platform
