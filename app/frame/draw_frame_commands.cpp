// The document window's commands: the table that ties each command id of the
// menus, bars and keys to its handler and its enabled and ticked state, and the
// document's file commands (new, open, save, import). The handlers the frame
// keeps itself (undo, transforms, render modes, panes, bars, tools, colours,
// unit and grid, the manual) are in draw_frame_handlers.cpp. The 3D view's own commands are in
// toy_view_commands.cpp and toy_view_part_commands.cpp, the tool modes in
// mode_commands.cpp, the part libraries, the background picture and the
// snapshots in library_picture_commands.cpp.
#include "app/frame/draw_frame.h"

#include <QWidget>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "app/exchange/obj_commands.h"
#include "app/frame/color_toolbar.h"
#include "app/frame/command_table.h"
#include "app/frame/library_drop.h"
#include "app/frame/library_picture_commands.h"
#include "app/frame/toy_view_commands.h"
#include "app/frame/view_adapters.h"
#include "app/model/draw_doc.h"
#include "app/tools/sketch/sketch_curve.h"
#include "app/tools/registration/sketch_dialogs.h"
#include "app/tools/sketch/sketch_draw_logic.h"
#include "app/views/faction.h"
#include "app/views/pat_view.h"
#include "app/views/tool_ops.h"
#include "app/views/toy_view.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/command_registry.h"

using namespace cmd;
using platform::CmdUI;

namespace {

// Ids of the colour bar's own controls: they are handled by the bar.
std::vector<unsigned> ColorBarControlIds()
{
    std::vector<unsigned> ids = {267};
    for (unsigned id = 272; id <= 300; ++id)
        ids.push_back(id);
    for (unsigned id = 302; id <= 305; ++id)
        ids.push_back(id);
    ids.push_back(308);
    ids.push_back(311);
    return ids;
}

void CollectMenuIds(const std::vector<MenuEntry>& entries, std::vector<unsigned>& ids)
{
    for (const MenuEntry& e : entries) {
        if (e.kind == MenuEntry::Command)
            ids.push_back(e.id);
        else if (e.kind == MenuEntry::Popup)
            CollectMenuIds(e.items, ids);
    }
}

// The commands of the edit and the paint menus are off while the flat view is the
// active view (the flat view has no use for them) and follow their own rules again
// as soon as the 3D view is active.
class FlatViewGate : public platform::CommandTarget {
public:
    explicit FlatViewGate(const CDrawFrame& frame) : m_frame(frame)
    {
        const auto& menu = DocumentMenu();
        // Positions 1 (edit) and 4 (paint) of the document menu.
        for (int position : {1, 4})
            if (position < int(menu.size()))
                CollectMenuIds(menu[std::size_t(position)].items, m_ids);
    }
    bool OnCommand(unsigned) override { return false; }
    bool OnUpdateCommand(CmdUI& ui) override
    {
        if (!m_frame.IsPatViewActive() || !Gated(ui.Id()))
            return false;
        ui.Enable(false);
        return true;
    }
    bool HasHandler(unsigned) override { return false; }
    bool Gated(unsigned id) const { return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end(); }

private:
    const CDrawFrame& m_frame;
    std::vector<unsigned> m_ids;
};

} // namespace

void CDrawFrame::RegisterCommands()
{
    auto enable = [](CmdUI& ui) { ui.Enable(); };
    On(kSplitWindow, [] {}, [](CmdUI&) {});
    On(kZoomToModel, [this] { m_pToyView->ZoomToModel(true); }, enable);
    On(kRenderMode, [this] { OnRenderModeCycle(); }, enable);
    On(kViewPoint, [this] { OnViewPointCycle(); }, enable);

    // Undo and redo: the toolbar's and accelerators' ids and the menu's run the same.
    // They act through the 3D view only, so with the flat view active they are off,
    // as the edit menu is: lit there they would do nothing.
    auto undoState = [this](CmdUI& ui) { ui.Enable(ToyActive() && m_pDoc->UndoIndex() > 0); };
    auto redoState = [this](CmdUI& ui) {
        ui.Enable(ToyActive() && m_pDoc->UndoStepCount() > 0
            && m_pDoc->UndoIndex() < m_pDoc->UndoStepCount() - 1);
    };
    for (unsigned id : {kUndo, kMenuUndo})
        On(id, [this] { OnUndo(); }, undoState);
    for (unsigned id : {kRedo, kMenuRedo})
        On(id, [this] { OnRedo(); }, redoState);

    const std::pair<unsigned, TransformMode> transforms[] = {
        {kRotate, TransformMode::Rotate}, {kMove, TransformMode::Move}, {kScale, TransformMode::Scale}};
    for (const auto& [id, mode] : transforms) {
        const TransformMode s = mode;
        On(id, [this, s] { OnTransformMode(s); },
            [this, s](CmdUI& ui) {
                ui.Enable(false);
                ui.SetCheck(0);
                if (ToyActive()) {
                    ui.Enable(true);
                    ui.SetCheck(m_pToyView->Transform().Mode() == s);
                }
            });
    }

    const std::pair<unsigned, std::function<QWidget*()>> bars[] = {
        {kDrawToolBar, [this]() -> QWidget* { return m_wndDrawToolBar; }},
        {kPrimitiveToolBar, [this]() -> QWidget* { return m_wndPrimitiveToolBar; }},
        {kMainToolBar, [this]() -> QWidget* { return m_wndMainToolBar; }},
        {kColorBar, [this]() -> QWidget* { return m_colorBarPlace; }},
    };
    for (const auto& [id, which] : bars) {
        std::function<QWidget*()> bar = which;
        On(id, [this, bar] { OnToggleBar(bar()); },
            [bar](CmdUI& ui) { ui.SetCheck(bar() && !bar()->isHidden()); });
    }

    // Render modes: the drop-down menu's items (handled here) and the document
    // menu's (handled by the 3D view).
    const std::pair<unsigned, int> dropDownModes[] = {{kWire, 0}, {kShade, 1}, {kTransparent, 3}};
    for (const auto& [id, mode] : dropDownModes) {
        const int m = mode;
        On(id, [this, m] { OnSetRenderMode(m); },
            [this, m](CmdUI& ui) {
                if (!HasParts()) {
                    ui.Enable(false);
                    ui.SetCheck(0);
                } else if (ToyActive()) {
                    ui.Enable(true);
                    ui.SetCheck(m_pToyView->m_renderMode == m);
                }
            });
    }
    const std::pair<unsigned, int> menuModes[] = {{kMenuWire, 0}, {kMenuShade, 1}, {kMenuTransparent, 3}};
    for (const auto& [id, mode] : menuModes) {
        const int m = mode;
        OnUpdate(id, [this, m](CmdUI& ui) {
            const bool on = ToyActive() && HasParts();
            ui.Enable(on);
            ui.SetCheck(on && m_pToyView->m_renderMode == m);
        });
    }

    On(kSplitFlatOnly, [this] { OnSplitFlatOnly(); }, [this](CmdUI& ui) {
        ui.Enable();
        ui.SetCheck(m_wndSplitter.GetColumnCount() == 1 && IsPatViewActive());
    });
    On(kSplitToyOnly, [this] { OnSplitToyOnly(); }, [this](CmdUI& ui) {
        ui.Enable();
        ui.SetCheck(m_wndSplitter.GetColumnCount() == 1 && IsToyViewActive());
    });
    On(kSplitBoth, [this] { OnSplitBoth(); }, [this](CmdUI& ui) {
        ui.Enable();
        ui.SetCheck(m_wndSplitter.GetColumnCount() == 2);
    });

    On(kGrid,
        [this] {
            m_pToyView->m_showGrid = !m_pToyView->m_showGrid;
            m_pToyView->Render();
            m_pPatView->Render();
        },
        [this](CmdUI& ui) {
            ui.Enable();
            ui.SetCheck(m_pToyView->m_showGrid);
        });

    for (unsigned id : {kFileSave, kFileSaveAs})
        OnUpdate(id, [this](CmdUI& ui) { ui.Enable(HasParts()); });

    On(kRuler, [this] { OnRulerTool(); }, [this](CmdUI& ui) {
        const bool on = m_pToyView->GetTool() && ToyActive();
        ui.Enable(on);
        ui.SetCheck(on && m_pToyView->CurrentToolKind() == views::ToolKind::Ruler);
    });
    On(kLocalShape, [this] { OnLocalShapeTool(); }, [this](CmdUI& ui) {
        const bool on = m_pToyView->GetTool() && HasParts() && ToyActive();
        ui.Enable(on);
        ui.SetCheck(on && m_pToyView->CurrentToolKind() == views::ToolKind::LocalShape);
    });
    OnUpdate(kModelTree, [this](CmdUI& ui) {
        FActionT* tool = m_pToyView->GetTool();
        const bool on = tool && !tool->TakenForAWhile() && HasParts() && ToyActive();
        ui.Enable(on);
        ui.SetCheck(on && m_pToyView->m_treeShown);
    });
    OnUpdate(kTips, [this](CmdUI& ui) {
        ui.Enable();
        ui.SetCheck(m_pToyView->m_showTips);
    });

    On(kBackgroundColour, [this] { OnBackgroundColour(); });
    On(kSketchColour, [this] { OnSketchColour(); });
    On(kModelColour, [this] { OnModelColour(); }, enable);

    On(kSymmetricSketch, [this] { OnSymmetricSketch(); }, [this](CmdUI& ui) {
        ui.Enable(false);
        ui.SetCheck(m_pToyView->Sketch().symmetric);
        SketchDialogTarget* sketch = FreeHandSketchTarget(m_pToyView);
        if (!sketch)
            return;
        const SubMode sub = m_pToyView->GetTool()->FreeHandOps()->GetSubMode();
        const SubMode drawnIn = sketch->SketchSubMode();
        if (sub == SubMode::Revolve || (sub == SubMode::SketchEdit && drawnIn == SubMode::Revolve)) {
            ui.SetCheck(1);
        } else if ((sub == SubMode::SketchEdit
                       && (drawnIn == SubMode::Outline || drawnIn == SubMode::EllipseOutline
                           || drawnIn == SubMode::Extrude))
            || sub == SubMode::Outline || sub == SubMode::EllipseOutline || sub == SubMode::HeartOutline
            || sub == SubMode::Extrude) {
            ui.Enable(true);
        }
    });

    On(kAdvanced, [this] { m_pToyView->Sketch().advanceFun = !m_pToyView->Sketch().advanceFun; },
        [this](CmdUI& ui) {
            ui.Enable();
            ui.SetCheck(m_pToyView->Sketch().advanceFun);
        });

    for (unsigned id : ColorBarControlIds())
        On(id, [] {}, enable);

    On(kUserManual, [this] { OnHelp(); });

    platform::CommandRegistry& reg = platform::Commands();
    reg.AddTarget(this, 20);

    // The document's own commands.
    m_docCommands = std::make_unique<platform::CommandMap>();
    CDrawDoc* doc = m_pDoc;
    m_docCommands->On(kFileNew, [doc] { doc->OnFileNew(); });
    m_docCommands->On(kFileOpen, [doc] { doc->OnToyFileOpen(); });
    m_docCommands->On(kFileSave, [doc] { doc->SaveProject(); });
    m_docCommands->On(kFileSaveAs, [doc] { doc->FileSaveAs(); });
    AddLibraryAndPictureCommands(*m_docCommands, doc);
    m_docCommands->On(kImport, [doc] { doc->ImportFile(); });
    m_docCommands->On(kExport, [doc] { OnFileExport(*doc); },
        [doc](CmdUI& ui) { ui.Enable(doc->CanExport()); });
    m_docCommands->On(kAppendModel, [doc] { AppendToy(*doc); },
        [doc](CmdUI& ui) { ui.Enable(doc->CanAppend()); });
    m_docCommands->On(kSetUnit, [this] { OnUnitAndGrid(false); });
    m_docCommands->On(kSetGridSize, [this] { OnUnitAndGrid(true); });
    reg.AddTarget(m_docCommands.get(), 10);

    m_flatViewGate = std::make_unique<FlatViewGate>(*this);
    reg.AddTarget(m_flatViewGate.get(), -10);
}
