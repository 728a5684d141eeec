#include "platform/memory_return.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <memory>
#include <utility>

#include "platform/late_release.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own (GCC ships no header declaring it).
extern "C" void __sanitizer_purge_allocator();
#endif

namespace platform {

void GiveBackLater()
{
    // The release thread gives memory back once its queue is empty: an item
    // that frees nothing is enough.
    ReleaseLater(std::make_unique<LateRelease>());
}

void GiveBackFreedMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator serves every request in these builds; its
    // quarantine of freed blocks goes back too.
    __sanitizer_purge_allocator();
#elif defined(__GLIBC__)
    malloc_trim(0);
#endif
}

namespace {

// Gives freed memory back once the input has been quiet for kIdleGiveBackMs.
// Input only notes its time; the one timer looks again when it fires, so a
// stream of pointer moves restarts nothing.
class IdleMemoryReturn : public QObject {
public:
    IdleMemoryReturn(QObject* parent, int idleMs, std::function<void()> giveBack)
        : QObject(parent), m_idleMs(idleMs), m_giveBack(std::move(giveBack))
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { Look(); });
        m_sinceInput.start();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            m_sinceInput.restart();
            if (!m_timer.isActive())
                m_timer.start(m_idleMs);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Look()
    {
        const qint64 quiet = m_sinceInput.elapsed();
        if (quiet < m_idleMs) {
            m_timer.start(int(m_idleMs - quiet));
            return;
        }
        m_giveBack();
    }

    int m_idleMs;
    std::function<void()> m_giveBack;
    QTimer m_timer;
    QElapsedTimer m_sinceInput;
};

} // namespace

void InstallIdleMemoryReturn(int idleMs, std::function<void()> giveBack)
{
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new IdleMemoryReturn(app, idleMs, std::move(giveBack)));
}

} // namespace platform
