#pragma once
// The main window with its status bar as the program makes it, and a document
// window opened in it through the template: the real frame, document and views.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/frame/doc_template.h"
#include "app/frame/draw_frame.h"
#include "app/model/draw_doc.h"
#include "app/tools/registration/tools_registration.h"
#include "app/views/toy_view.h"
#include "kernel/shape/undo_snapshots.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/command_registry.h"
#include "platform/control_id.h"
#include "platform/prompter.h"
#include "services/prog_status_bar.h"
#include "tests/support/test_support.h"
#include "tests/viewlib/view_fixture.h"

struct ProgramWindowFixture {
    // The window takes the title and, within the screen, the size; the tools of
    // the library are registered, then `moreTools` may replace some of them
    // before the document window opens.
    explicit ProgramWindowFixture(const char* title = "program window test", QSize size = QSize(1100, 760),
        const std::function<void()>& moreTools = nullptr)
    {
        main.setWindowTitle(title);
        statusBar = new CProgStatusBar(&main);
        main.setStatusBar(statusBar);
        central = new QWidget;
        main.setCentralWidget(central);
        platform::SetMainWindow(&main);
        RegisterAtelionTools();
        if (moreTools)
            moreTools();
        const QSize screen = main.screen()->availableSize();
        main.resize(std::min(size.width(), screen.width()), std::min(size.height(), screen.height()));
        main.show();
        main.activateWindow();
        active = QTest::qWaitForWindowActive(&main, testsupport::kEventWaitMs);
        doc = tmpl.OpenDocumentFile(nullptr);
        frame = tmpl.Frame();
        if (frame)
            exposed = QTest::qWaitForWindowExposed(frame->m_pToyView->GetGLWindow(), testsupport::kEventWaitMs);
    }
    ~ProgramWindowFixture()
    {
        tmpl.CloseAllDocuments();
        CToyView::SetToolFactory(CToyView::ToolClass::FreeHand, nullptr);
        platform::SetMainWindow(nullptr);
    }

    CToyView& View() { return *frame->m_pToyView; }

    // Parts with the given meshes centred at (x, 0, 0), recorded as one step the way a
    // tool records the parts it made.
    void AddParts(const std::vector<std::pair<gomb::TMeshBase, double>>& parts)
    {
        for (const auto& [mesh, x] : parts) {
            gomb::XSubToy part;
            part.id = doc->m_nextToyId++;
            part.name = "Toy" + std::to_string(part.id);
            part.mesh3D = gomb::TMesh(mesh);
            gomb::Pnt3 lo = part.mesh3D.GetV(0).Pos(), hi = lo;
            for (int i = 0; i < part.mesh3D.GetVNum(); ++i) {
                const gomb::Pnt3& q = part.mesh3D.GetV(i).Pos();
                lo = gomb::Pnt3(std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z));
                hi = gomb::Pnt3(std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z));
            }
            const gomb::Pnt3 shift = gomb::Pnt3(x, 0, 0) - (lo + hi) * 0.5;
            for (int i = 0; i < part.mesh3D.GetVNum(); ++i)
                part.mesh3D.GetV(i).Pos() += shift;
            part.mesh3D.ComputeNormals(true, true);
            doc->m_model.subToys.push_back(part);
        }
        RecordStep();
    }

    // Records the whole model as one step.
    void RecordStep()
    {
        const unsigned n = unsigned(doc->m_model.size());
        doc->m_undoRecords.clear();
        auto* data = new gomb::XToyModelUndoRedoData;
        doc->SetToysUndoRedoData(data, gomb::cvector<bool>(n, true), gomb::cvector<bool>(n, false));
        doc->m_undoRecords.push_back(data);
        doc->AddUndoRedoData();
    }

    // Whether the frame drawn now (into the back buffer) shows anything but the
    // background within 25 pixels of model point (x, 0) on its row (the middle of
    // a lit round part can be as bright as a white background).
    bool DrawnAt(double x)
    {
        CToyView& v = View();
        v.RenderFrame(false);
        const int W = v.m_gl.Width(), H = v.m_gl.Height();
        const int column = int(W / 2.0 + x * W / (2 * v.m_halfWidth));
        const int r = int(v.m_bgColor & 0xFF), g = int((v.m_bgColor >> 8) & 0xFF), b = int((v.m_bgColor >> 16) & 0xFF);
        v.m_gl.SceneBegin();
        const std::vector<unsigned char> px = ReadBack(column - 25, H - 1 - H / 2, 51, 1);
        v.m_gl.SceneEnd();
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            if (std::abs(px[i] - r) + std::abs(px[i + 1] - g) + std::abs(px[i + 2] - b) > 30)
                return true;
        return false;
    }

    bool Execute(unsigned id) { return platform::Commands().Execute(id); }

    QMainWindow main;
    CProgStatusBar* statusBar = nullptr;
    QWidget* central = nullptr;
    CDocTemplate tmpl;
    CDrawDoc* doc = nullptr;
    CDrawFrame* frame = nullptr;
    bool active = false;
    bool exposed = false;
};
