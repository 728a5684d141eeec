#pragma once
// The program started inside the test process (without splash and pauses), with
// the user replaced by scripted answers.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDropEvent>
#include <QEventLoop>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/doc_template.h"
#include "app/model/doc_views.h"
#include "app/model/draw_doc.h"
#include "kernel/shape/xsubtoy.h"
#include "services/sys_manager.h"
#include "shell/main_frame.h"
#include "shell/quillon_app.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/services/recording_prompter.h"
#include "tests/support/test_support.h"

namespace shelltest {

// Calls back for every event delivered to any object while it lives.
class EventSpy : public QObject {
public:
    explicit EventSpy(std::function<void(QObject*, QEvent*)> seen) : m_seen(std::move(seen))
    {
        qApp->installEventFilter(this);
    }
    ~EventSpy() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        m_seen(watched, event);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QObject*, QEvent*)> m_seen;
};

class ProgramTest : public ::testing::Test {
protected:
    // How long a test waits for the program started as a process of its own: a
    // whole start of the sanitized program, which takes minutes when the machine's
    // cores are all busy (several such starts at once among them).
    static constexpr int kProgramStartWaitMs = 300000;

    void TearDown() override { app.reset(); }

    // Constructs the application object with the test switch and args.
    void Construct(std::vector<std::string> args = {})
    {
        args.insert(args.begin(), "--no-splash");
        app = std::make_unique<CQuillonApp>(args);
    }
    // Constructs and starts the program, then lets the posted work run.
    void Start(std::vector<std::string> args = {})
    {
        Construct(std::move(args));
        ASSERT_TRUE(app->InitInstance());
        Settle();
    }
    // Runs the event loop until the program has nothing more to do: the work
    // queued so far, the work that queues in turn and what the window system
    // answers to it have run, and the idle passes after them. No time is waited
    // for, so the checks after it see the same state however busy the machine.
    static void Settle()
    {
        // A timer that repeats faster than a round takes could keep the loop busy
        // for ever; no chain of the program's queued work comes near this many.
        for (int round = 0; round < 100; ++round)
            if (!SettleRound())
                return;
    }
    // One round: every reply and event the window system owes is fetched, then
    // the loop runs until a marker queued behind all that has run and the loop
    // is next about to wait, where the program's idle passes run. True when an
    // event came after those idle passes, or is waiting now.
    static bool SettleRound()
    {
        QGuiApplication::sync();
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        QEventLoop loop;
        bool markerRan = false, idlePassed = false;
        int later = 0;
        EventSpy spy([&](QObject* receiver, QEvent* event) {
            if (!idlePassed)
                return;
            // A repeating timer's tick is no work the program queued.
            auto* timer = qobject_cast<QTimer*>(receiver);
            if (event->type() != QEvent::Timer || !timer || timer->isSingleShot())
                ++later;
        });
        QTimer::singleShot(0, &loop, [&] { markerRan = true; });
        // Connected after the program's own idle handlers, so it runs after them.
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
            if (markerRan && !idlePassed) {
                idlePassed = true;
                loop.quit();
            }
        });
        loop.exec();
        return later > 0 || dispatcher->processEvents(QEventLoop::AllEvents);
    }
    CMainFrame* Frame() const { return app->MainFrame(); }
    // A file dragged from a file manager and dropped on the main window; then
    // the program's work runs.
    void DropOnFrame(const std::string& path)
    {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        QDragEnterEvent enter(QPoint(40, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Frame(), &enter);
        QDropEvent drop(QPointF(40, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Frame(), &drop);
        Settle();
    }
    static CDrawDoc* Doc()
    {
        return AppDocTemplates().empty() ? nullptr : AppDocTemplates().front()->Document();
    }
    static CSysManager& Manager() { return *CSysManager::GetInstance(); }

    // Adds a cube part to the open document (a change to save).
    static void AddCube(double x)
    {
        CDrawDoc* doc = Doc();
        ASSERT_NE(doc, nullptr);
        gomb::XSubToy part;
        part.id = doc->m_nextToyId++;
        part.name = "Toy" + std::to_string(part.id);
        part.mesh3D = gomb::TMesh(meshfix::Cube(10));
        for (int i = 0; i < part.mesh3D.GetVNum(); ++i)
            part.mesh3D.GetV(i).Pos().x += x;
        part.color = 0xFF3080C0;
        doc->m_model.subToys.push_back(part);
        if (DocToyView* view = doc->GetToyView())
            view->InitSubToyTexPaint(doc->m_model.size() - 1, part.color);
        // One undo step, as a tool records it: the project now has changes.
        doc->m_undoRecords.clear();
        doc->AddUndoRedoData();
    }
    // A project with parts cubes, saved through the document at path; the program
    // is left with an empty, unchanged project.
    static void SaveFixture(const std::string& path, int parts)
    {
        Manager().CloseProject(false);
        for (int i = 0; i < parts; ++i)
            AddCube(20.0 * i);
        ASSERT_TRUE(Manager().SaveProject(path, false));
        Manager().CloseProject(false);
        ASSERT_EQ(Doc()->m_model.size(), 0);
    }
    // Closes the main window from inside the event loop; the loop's result.
    int CloseInLoop()
    {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(60000);
        QTimer::singleShot(0, Frame(), [this] { Frame()->close(); });
        return QApplication::exec();
    }

    servicestest::RecordingPrompter prompter;
    servicestest::ScriptedFileDialog dialog;
    testsupport::TempDir dir;
    std::unique_ptr<CQuillonApp> app;
};

} // namespace shelltest
