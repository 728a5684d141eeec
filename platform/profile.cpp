#include "platform/profile.h"

#include <QSettings>
#include <QString>

#include <cstdlib>
#include <memory>

namespace platform {

namespace {
constexpr const char* kOrganisation = "Tavernel";
constexpr const char* kApplication = "Quillon";

std::unique_ptr<QSettings> OpenProfile()
{
    if (const char* home = std::getenv("QUILLON_HOME"); home && *home) {
        QString file = QString::fromUtf8(home) + "/" + kOrganisation + "/" + kApplication + ".conf";
        return std::make_unique<QSettings>(file, QSettings::IniFormat);
    }
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kOrganisation,
                                       kApplication);
}

QString Key(const std::string& section, const std::string& entry)
{
    return QString::fromStdString(section) + "/" + QString::fromStdString(entry);
}
} // namespace

std::string GetProfileString(const std::string& section, const std::string& entry,
                             const std::string& fallback)
{
    auto settings = OpenProfile();
    QVariant v = settings->value(Key(section, entry));
    if (!v.isValid())
        return fallback;
    return v.toString().toStdString();
}

bool WriteProfileString(const std::string& section, const std::string& entry,
                        const std::string& value)
{
    auto settings = OpenProfile();
    settings->setValue(Key(section, entry), QString::fromStdString(value));
    settings->sync();
    return settings->status() == QSettings::NoError;
}

int GetProfileInt(const std::string& section, const std::string& entry, int fallback)
{
    auto settings = OpenProfile();
    bool ok = false;
    int v = settings->value(Key(section, entry)).toInt(&ok);
    return ok ? v : fallback;
}

bool WriteProfileInt(const std::string& section, const std::string& entry, int value)
{
    return WriteProfileString(section, entry, std::to_string(value));
}

void ClearProfileSection(const std::string& section)
{
    auto settings = OpenProfile();
    settings->remove(QString::fromStdString(section));
    settings->sync();
}

std::string ProfileFileName()
{
    return OpenProfile()->fileName().toStdString();
}

} // namespace platform
