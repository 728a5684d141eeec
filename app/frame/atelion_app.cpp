#include "app/frame/atelion_app.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLockFile>

#include <algorithm>
#include <cctype>

#include "platform/paths.h"
#include "viewlib/first_frame.h"

CAtelionApp::CAtelionApp(CMultiLanguage& languages) : m_languages(languages) {}

CAtelionApp::~CAtelionApp()
{
    if (m_hMutex)
        m_hMutex->unlock();
}

std::string CAtelionApp::ModuleFileName() const
{
    if (!m_moduleOverride.empty())
        return m_moduleOverride;
    return platform::paths::LibraryFile(reinterpret_cast<void*>(&AtelionApp), "libAtelion.so");
}

std::string CAtelionApp::MarkerNameOf(const std::string& modulePath)
{
    const auto slash = modulePath.find_last_of("/\\");
    std::string folder = slash == std::string::npos ? std::string() : modulePath.substr(0, slash);
    folder.erase(std::remove_if(folder.begin(), folder.end(),
                     [](char c) { return c == '/' || c == '\\'; }),
        folder.end());
    std::transform(folder.begin(), folder.end(), folder.begin(),
        [](unsigned char c) { return char(std::tolower(c)); });
    return folder;
}

std::string CAtelionApp::MarkerFileOf(const std::string& markerName)
{
    const QByteArray hash = QCryptographicHash::hash(
        QByteArray::fromStdString(markerName), QCryptographicHash::Sha256).toHex();
    return platform::paths::StateDir() + "/atelion-" + hash.toStdString() + ".lock";
}

bool CAtelionApp::InitInstance()
{
    LoadLanguage();
    TakeMarker();
    return true;
}

void CAtelionApp::LoadLanguage()
{
    if (m_languages.IsEmpty()) {
        m_languages.DetectLangID();
        m_languages.DetectUILanguage();
    }
    m_hLangResource = m_languages.LoadLangResourceDLL(ModuleFileName().c_str(), 0);
}

void CAtelionApp::TakeMarker()
{
    m_strMutexName = MarkerNameOf(ModuleFileName());
    auto marker = std::make_unique<QLockFile>(QString::fromStdString(MarkerFileOf(m_strMutexName)));
    // Only a marker whose copy is no longer running is stale, whatever its age.
    marker->setStaleLockTime(0);
    if (marker->tryLock(0)) {
        m_dwMutexError = 0;
        m_hMutex = std::move(marker);
    } else {
        m_dwMutexError = marker->error() == QLockFile::LockFailedError ? kAlreadyExists : 5;
        m_hMutex.reset();
    }
}

int CAtelionApp::ExitInstance()
{
    m_hLangResource.reset();
    return 0;
}

CAtelionApp& AtelionApp()
{
    // Started on first use: the program reaches it through _InitAtelion, after the
    // environment (and with it the state folder) is settled. The marker is taken
    // once the first frame is up: nothing of the start reads it, and the lock
    // file's synced write would stand before the frame.
    struct Started {
        Started()
        {
            app.LoadLanguage();
            if (QCoreApplication* context = QCoreApplication::instance())
                firstframe::After(context, [this] { app.TakeMarker(); });
            else
                app.TakeMarker();
        }
        ~Started() { app.ExitInstance(); }
        CAtelionApp app;
    };
    static Started started;
    return started.app;
}
