/*
 * Puts a gate before the page changes of a text browser. Link clicks and Navigate2 both lead to
 * doSetSource, which asks OnBeforeNavigate2 for a verdict, notes it in m_refused and loads the
 * page only if it was not cancelled.
 */
#include "services/html_ctrl.h"

#include "platform/control_id.h"

#include <QFileInfo>
#include <QUrl>

#include <cctype>

CHtmlCtrl::CHtmlCtrl(QWidget* parent) : QTextBrowser(parent)
{
    // Links are followed through doSetSource, where they are checked.
    setOpenExternalLinks(false);
    setOpenLinks(true);
}

bool CHtmlCtrl::CreateFromStatic(int id, QWidget* parent)
{
    QWidget* placeholder = platform::FindChildById(parent, id);
    if (!placeholder)
        return false;
    // Read before the placeholder is deleted. Qt hides a widget when its parent changes, hence the
    // show() at the end.
    QRect rect = placeholder->geometry();
    delete placeholder;
    setParent(parent);
    setGeometry(rect);
    platform::SetControlId(this, id);
    show();
    return true;
}

bool CHtmlCtrl::IsLocalUrl(const QUrl& url)
{
    // A URL without a scheme counts as relative, so plain paths pass.
    if (url.isRelative())
        return true;
    return url.isLocalFile() || url.scheme() == "qrc";
}

bool CHtmlCtrl::Navigate2(const std::string& path)
{
    QString p = QString::fromStdString(path);
    // Anything else is taken as a file path and made absolute against the working directory.
    QUrl url = p.contains("://") || p.startsWith("app:", Qt::CaseInsensitive)
                   ? QUrl(p)
                   : QUrl::fromLocalFile(QFileInfo(p).absoluteFilePath());
    // Cleared first, so that an earlier refusal cannot decide this call. An "app:" address yields
    // false even when its command ran.
    m_refused = false;
    setSource(url);
    return !m_refused;
}

void CHtmlCtrl::OnBeforeNavigate2(const std::string& url, bool* cancel)
{
    auto isApp = [](const std::string& u) {
        static const char prefix[] = "app:";
        if (u.size() < 4)
            return false;
        for (int i = 0; i < 4; ++i)
            if (std::tolower(static_cast<unsigned char>(u[std::size_t(i)])) != prefix[i])
                return false;
        return true;
    };
    if (isApp(url)) {
        // Only the prefix ignores case: "APP:Help" yields "Help", which must match the allow-list
        // exactly.
        std::string command = url.substr(4);
        if (m_allowed.count(command))
            OnAppCmd(command.c_str());
        *cancel = true;
        return;
    }
    *cancel = !IsLocalUrl(QUrl(QString::fromStdString(url)));
}

void CHtmlCtrl::OnAppCmd(const char*) {}

void CHtmlCtrl::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    bool cancel = false;
    OnBeforeNavigate2(name.toString().toStdString(), &cancel);
    m_refused = cancel;
    if (!cancel)
        QTextBrowser::doSetSource(name, type);
}
