#pragma once
// What the document window's tests share: the program's window with a
// recording stand-in for the ruler, parts added to its document and the
// commands' states.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <sstream>

#include "app/frame/command_table.h"
#include "app/frame/doc_template.h"
#include "app/frame/draw_frame.h"
#include "app/frame/instructor_dlg.h"
#include "app/frame/mode_commands.h"
#include "app/frame/toy_view_commands.h"
#include "app/model/draw_doc.h"
#include "app/tools/sketch/sketch_draw_dlg.h"
#include "app/tools/registration/tools_registration.h"
#include "app/views/pat_view.h"
#include "app/views/toy_view.h"
#include "app/views/view_rules.h"
#include "kernel/shape/pipe_mesh.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/command_registry.h"
#include "platform/control_id.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "services/prog_status_bar.h"
#include "services/sys_manager.h"
#include "tests/app/gui/program_window_fixture.h"
#include "tests/app/gui/screen_pixels.h"
#include "tests/app/gui/tips_window_check.h"
#include "tests/app/gui/toy_view_fixture.h"
#include "tests/app/gui/view_mouse.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/support/test_support.h"
#include "viewlib/st_splitter_wnd.h"

namespace drawframefix {

using platform::Commands;

// The program's window with a recording stand-in for the ruler.
struct ProgramWindow : ProgramWindowFixture {
    ProgramWindow()
        : ProgramWindowFixture("frame test", QSize(1100, 760), [] {
              ToolView::SetToolFactory(ToolView::ToolClass::Ruler, [](ToolView* v, ToolDocument*) {
                  return new RecordingTool(v, views::ToolKind::Ruler);
              });
          })
    {
    }
    ~ProgramWindow() { CToyView::SetToolFactory(CToyView::ToolClass::Ruler, nullptr); }
    // Adds a cube part to the document.
    void AddPart()
    {
        gomb::XSubToy part;
        part.mesh3D = gomb::TMesh(meshfix::Cube(100));
        part.id = doc->NewPartId(); // undo finds a part's records by its id
        part.name = "Toy" + std::to_string(doc->m_model.size());
        doc->m_model.subToys.push_back(part);
    }
    platform::CmdUI State(unsigned id) { return Commands().Query(id); }
};

} // namespace drawframefix
