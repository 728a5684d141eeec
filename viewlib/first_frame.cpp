/*
 * Keeps callables in one process-wide list until the first release, then posts each to the event
 * loop of its context object; later ones are posted straight away. The release happens once, and
 * further calls change nothing.
 */
#include "viewlib/first_frame.h"

#include <QMetaObject>
#include <QPointer>

#include <utility>
#include <vector>

namespace firstframe {

namespace {

struct Waiting {
    QPointer<QObject> context;
    std::function<void()> work;
};

struct State {
    bool released = false;
    std::vector<Waiting> waiting;
};

State& Get()
{
    static State state;
    return state;
}

void Queue(QObject* context, std::function<void()> work)
{
    // Queued even on the same thread, so the work doesn't run inside the caller, which may be in
    // the middle of a swap.
    QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

void Release()
{
    State& s = Get();
    if (s.released)
        return;
    s.released = true;
    std::vector<Waiting> waiting = std::move(s.waiting);
    s.waiting.clear();
    for (Waiting& w : waiting)
        if (w.context)
            Queue(w.context, std::move(w.work));
}

} // namespace

void After(QObject* context, std::function<void()> work)
{
    if (!context || !work)
        return;
    if (Get().released)
        Queue(context, std::move(work));
    else
        Get().waiting.push_back({context, std::move(work)});
}

void Shown()
{
    Release();
}

void NoneComing()
{
    Release();
}

bool Released()
{
    return Get().released;
}

} // namespace firstframe
