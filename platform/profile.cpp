#include "platform/profile.h"

#include "platform/file.h"
#include "platform/paths.h"
#include "platform/side_jobs.h"

#include <QCoreApplication>
#include <QSettings>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

namespace {
constexpr const char* kOrganisation = "Tavernel";
constexpr const char* kApplication = "Quillon";

void WaitForLaterWrites();

// Profile writes left to a side thread, run one at a time in the order given.
// Every reader and writer of the profile waits for them first: a value is never
// read from before a write the process already made, nor overwritten by one
// made earlier. The process waits for them before it ends: as the application
// object goes, while Qt is whole (static objects such as QSettings' file cache
// may be gone by the time this one is), else when this one goes.
class LaterWrites {
public:
    static LaterWrites& Get()
    {
        static LaterWrites writes;
        return writes;
    }

    void Add(std::function<void()> write)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (QCoreApplication* app = QCoreApplication::instance(); app && app != m_waitingApp) {
            qAddPostRoutine(&WaitForLaterWrites);
            m_waitingApp = app;
        }
        m_queue.push_back(std::move(write));
        if (m_draining)
            return;
        m_draining = true;
        m_jobs.Add([this] { Drain(); });
    }

    // Returns once every write added has run; one no side thread has taken
    // yet runs on the caller.
    void Wait() { m_jobs.Wait(); }

private:
    LaterWrites() = default;
    ~LaterWrites() { Wait(); }

    void Drain()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        while (!m_queue.empty()) {
            std::function<void()> write = std::move(m_queue.front());
            m_queue.pop_front();
            hold.unlock();
            try {
                write();
            } catch (...) {
                // The profile keeps what it held.
            }
            hold.lock();
        }
        m_draining = false;
    }

    std::mutex m_lock;
    std::deque<std::function<void()>> m_queue;
    bool m_draining = false;
    QCoreApplication* m_waitingApp = nullptr; // the one whose end waits for the writes
    // Last: its end waits for the drain, which uses the members above.
    SideJobs m_jobs{2};
};

void WaitForLaterWrites()
{
    LaterWrites::Get().Wait();
}

std::string ProfilePath()
{
    return paths::ConfigFile(std::string(kOrganisation) + ".conf");
}

// The profile at path, or null when something other than a regular file holds
// its name: QSettings would block for ever reading a FIFO there, at the
// program's start.
std::unique_ptr<QSettings> OpenProfileAt(const std::string& path)
{
    if (!IsAbsent(path) && !IsRegularFile(path))
        return nullptr;
    QString file = QString::fromStdString(path);
    auto settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    // Every key lies under the organisation's and the program's names.
    settings->beginGroup(kApplication);
    return settings;
}

// The profile, once the writes left to the side thread are done.
std::unique_ptr<QSettings> OpenProfile()
{
    WaitForLaterWrites();
    return OpenProfileAt(ProfilePath());
}

QString Key(const std::string& section, const std::string& entry)
{
    return QString::fromStdString(section) + "/" + QString::fromStdString(entry);
}

// A value as the file keeps it: text, or its bytes when it is no UTF-8 (a file
// name in GBK, say, which a QString would not give back as it was).
QVariant StoredValue(const std::string& value)
{
    const QByteArray bytes(value.data(), qsizetype(value.size()));
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() == bytes)
        return text;
    return bytes;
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
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray().toStdString();
    return v.toString().toStdString();
}

bool WriteProfileString(const std::string& section, const std::string& entry,
                        const std::string& value)
{
    auto settings = OpenProfile();
    if (!settings)
        return false;
    settings->setValue(Key(section, entry), StoredValue(value));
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

namespace {

bool WriteSection(std::unique_ptr<QSettings> settings, const std::string& section,
                  const std::vector<std::pair<std::string, std::string>>& entries)
{
    if (!settings)
        return false;
    settings->remove(QString::fromStdString(section));
    for (const auto& entry : entries)
        settings->setValue(Key(section, entry.first), StoredValue(entry.second));
    settings->sync();
    return settings->status() == QSettings::NoError;
}

} // namespace

bool WriteProfileSection(const std::string& section,
                         const std::vector<std::pair<std::string, std::string>>& entries)
{
    return WriteSection(OpenProfile(), section, entries);
}

void WriteProfileSectionLater(const std::string& section,
                              std::vector<std::pair<std::string, std::string>> entries)
{
    // The file is named now: the write goes where a write made at once would.
    LaterWrites::Get().Add([path = ProfilePath(), section, entries = std::move(entries)] {
        WriteSection(OpenProfileAt(path), section, entries);
    });
}

void WaitForProfileWrites()
{
    WaitForLaterWrites();
}

std::string ProfileFileName()
{
    return ProfilePath();
}

} // namespace platform
