#pragma once
// The program started inside the test process (without splash and pauses), with
// the user replaced by scripted answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "app/document/doc_template.h"
#include "app/document/doc_views.h"
#include "app/document/draw_doc.h"
#include "kernel/shape/xsubtoy.h"
#include "services/sys_manager.h"
#include "shell/main_frame.h"
#include "shell/quillon_app.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/services/recording_prompter.h"
#include "tests/support/test_support.h"

namespace shelltest {

class ProgramTest : public ::testing::Test {
protected:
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
    // Runs the event loop for a moment, idle passes included.
    static void Settle(int ms = 50)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    CMainFrame* Frame() const { return app->MainFrame(); }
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
