#pragma once
// The main window with its status bar as the program makes it, and a document
// window opened in it through the template: the real frame, document and views.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <string>

#include "app/document/doc_template.h"
#include "app/document/draw_doc.h"
#include "app/document/draw_frame.h"
#include "app/document/toy_view.h"
#include "app/tools/tools_registration.h"
#include "kernel/shape/undo_snapshots.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/command_registry.h"
#include "platform/control_id.h"
#include "platform/prompter.h"
#include "services/prog_status_bar.h"
#include "tests/viewlib/view_fixture.h"

struct ProgramWindowFixture {
    ProgramWindowFixture()
    {
        main.setWindowTitle("program window test");
        statusBar = new CProgStatusBar(&main);
        main.setStatusBar(statusBar);
        main.setCentralWidget(new QWidget);
        platform::SetMainWindow(&main);
        RegisterAtelionTools();
        const QSize screen = main.screen()->availableSize();
        main.resize(std::min(1100, screen.width()), std::min(760, screen.height()));
        main.show();
        main.activateWindow();
        active = QTest::qWaitForWindowActive(&main);
        doc = tmpl.OpenDocumentFile(nullptr);
        frame = tmpl.Frame();
        if (frame)
            exposed = QTest::qWaitForWindowExposed(frame->m_pToyView->GetGLWindow());
    }
    ~ProgramWindowFixture()
    {
        tmpl.CloseAllDocuments();
        CToyView::SetToolFactory(CToyView::ToolClass::FreeHand, nullptr);
        platform::SetMainWindow(nullptr);
    }

    CToyView& View() { return *frame->m_pToyView; }

    // Parts with the given meshes at the given x, recorded as one step the way a
    // tool records the parts it made.
    void AddParts(const std::vector<std::pair<gomb::TMeshBase, double>>& parts)
    {
        for (const auto& [mesh, x] : parts) {
            gomb::XSubToy part;
            part.id = doc->m_nextToyId++;
            part.name = "Toy" + std::to_string(part.id);
            part.mesh3D = gomb::TMesh(mesh);
            for (int i = 0; i < part.mesh3D.GetVNum(); ++i)
                part.mesh3D.GetV(i).Pos().x += x;
            part.mesh3D.ComputeNormals(true, true);
            doc->m_model.subToys.push_back(part);
        }
        const unsigned n = unsigned(doc->m_model.size());
        doc->m_undoRecords.clear();
        auto* data = new gomb::XToyModelUndoRedoData;
        doc->SetToysUndoRedoData(data, gomb::cvector<bool>(n, true), gomb::cvector<bool>(n, false));
        doc->m_undoRecords.push_back(data);
        doc->AddUndoRedoData();
    }

    // Whether the frame drawn now (into the back buffer) shows anything but the
    // background at model point (x, 0).
    bool DrawnAt(double x)
    {
        CToyView& v = View();
        v.RenderFrame(false);
        const int W = v.m_gl.Width(), H = v.m_gl.Height();
        const int column = int(W / 2.0 + x * W / (2 * v.m_halfWidth));
        const Rgb px = PixelAt(v, column, H / 2);
        const int r = int(v.m_bgColor & 0xFF), g = int((v.m_bgColor >> 8) & 0xFF), b = int((v.m_bgColor >> 16) & 0xFF);
        return std::abs(px.r - r) + std::abs(px.g - g) + std::abs(px.b - b) > 30;
    }

    bool Execute(unsigned id) { return platform::Commands().Execute(id); }

    QMainWindow main;
    CProgStatusBar* statusBar = nullptr;
    CDocTemplate tmpl;
    CDrawDoc* doc = nullptr;
    CDrawFrame* frame = nullptr;
    bool active = false;
    bool exposed = false;
};
