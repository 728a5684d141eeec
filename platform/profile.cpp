#include "platform/profile.h"

#include "platform/file.h"
#include "platform/paths.h"

#include <QSettings>
#include <QString>

#include <memory>

namespace platform {

namespace {
constexpr const char* kOrganisation = "Tavernel";
constexpr const char* kApplication = "Quillon";

// The profile, or null when something other than a regular file holds its name:
// QSettings would block for ever reading a FIFO there, at the program's start.
std::unique_ptr<QSettings> OpenProfile()
{
    const std::string path = paths::ConfigFile(std::string(kOrganisation) + ".conf");
    if (!IsAbsent(path) && !IsRegularFile(path))
        return nullptr;
    QString file = QString::fromStdString(path);
    auto settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    // Every key lies under the organisation's and the program's names.
    settings->beginGroup(kApplication);
    return settings;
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
    if (!settings)
        return fallback;
    QVariant v = settings->value(Key(section, entry));
    if (!v.isValid())
        return fallback;
    return v.toString().toStdString();
}

bool WriteProfileString(const std::string& section, const std::string& entry,
                        const std::string& value)
{
    auto settings = OpenProfile();
    if (!settings)
        return false;
    settings->setValue(Key(section, entry), QString::fromStdString(value));
    settings->sync();
    return settings->status() == QSettings::NoError;
}

int GetProfileInt(const std::string& section, const std::string& entry, int fallback)
{
    auto settings = OpenProfile();
    if (!settings)
        return fallback;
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
    WriteProfileSection(section, {});
}

bool WriteProfileSection(const std::string& section,
                         const std::vector<std::pair<std::string, std::string>>& entries)
{
    auto settings = OpenProfile();
    if (!settings)
        return false;
    settings->remove(QString::fromStdString(section));
    for (const auto& entry : entries)
        settings->setValue(Key(section, entry.first), QString::fromStdString(entry.second));
    settings->sync();
    return settings->status() == QSettings::NoError;
}

std::string ProfileFileName()
{
    return paths::ConfigFile(std::string(kOrganisation) + ".conf");
}

} // namespace platform
