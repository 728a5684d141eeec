#include "app/frame/toy_view_commands.h"

#include <QDialog>
#include <QWidget>

#include "app/frame/about_dlg.h"
#include "app/frame/document_of_view.h"
#include "app/frame/instructor_dlg.h"
#include "app/frame/model_tree_dlg.h"
#include "app/model/view_document.h"
#include "app/tools/free_hand/free_hand_front_door.h"
#include "app/views/pat_view.h"
#include "app/views/toy_view.h"
#include "app/views/view_frame.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/keyboard_return.h"
#include "viewlib/gl_window.h"

using platform::CmdUI;
using namespace modecmd;

namespace {

ToyViewCommands::ModalRunner& Runner()
{
    static ToyViewCommands::ModalRunner runner;
    return runner;
}

// Every id this object puts into the view's map.
std::vector<unsigned> OwnIds()
{
    std::vector<unsigned> ids;
    for (const ModeCommand& c : ModeCommands())
        ids.push_back(c.id);
    for (unsigned id : {kViewFront, kViewBack, kViewLeft, kViewRight, kViewTop, kViewBottom, kViewAxis,
             kWireFrame, kSolid, kTransparent, kUndo, kRedo, kShowPicture, kShowTexture, kTips,
             kModelTree, kAbout})
        ids.push_back(id);
    return ids;
}

// Views get their commands, tips window and model tree as this library is
// loaded, so that a view made before the frame exists has them too.
const struct CompanionRegistrar {
    CompanionRegistrar() { ToyViewCommands::RegisterAsCompanion(); }
} g_companionRegistrar;

} // namespace

void ToyViewCommands::SetModalRunner(ModalRunner runner)
{
    Runner() = std::move(runner);
}

int ToyViewCommands::RunModal(QDialog& dialog)
{
    if (!Runner()) {
        const int result = dialog.exec();
        platform::GiveKeyboardBack(dialog.parentWidget());
        return result;
    }
    Runner()(dialog);
    return dialog.result();
}

void ToyViewCommands::RegisterAsCompanion()
{
    CToyView::SetCompanionFactory(
        [](CToyView& view) -> std::unique_ptr<ToyViewCompanion> { return std::make_unique<ToyViewCommands>(view); });
}

ToyViewCommands* CommandsOf(const CToyView& view)
{
    return dynamic_cast<ToyViewCommands*>(view.Companion());
}

ToyViewCommands::ToyViewCommands(CToyView& view) : m_view(view)
{
    for (const ModeCommand& c : ModeCommands())
        AddModeCommand(c);
    AddViewCommands();
    m_parts = std::make_unique<ToyViewPartCommands>(view, *this);
}

ToyViewCommands::~ToyViewCommands()
{
    m_parts.reset();
    for (unsigned id : OwnIds())
        m_view.m_commandMap.Remove(id);
    m_pTipsDlg.reset();
    m_pTreeDlg.reset();
}

void ToyViewCommands::RefreshModelTree()
{
    if (m_pTreeDlg && m_view.m_treeShown)
        m_pTreeDlg->UpdateModelTree();
}

FreeHandFrontDoor* ToyViewCommands::FreeHandTool() const
{
    return FreeHandFrontDoor::Of(&m_view);
}

int ToyViewCommands::PartCount() const
{
    ViewDocument* doc = m_view.GetViewDocument();
    return doc ? doc->Model().size() : 0;
}

modecmd::ToolState ToyViewCommands::ToolState() const
{
    modecmd::ToolState s;
    const FreeHandFrontDoor* tool = FreeHandTool();
    s.freeHand = tool != nullptr;
    s.subMode = tool ? tool->GetSubMode() : SubMode::Outline;
    s.picked = tool ? int(tool->Picked().size()) : 0;
    s.parts = PartCount();
    s.showPicture = m_view.m_showPicture;
    return s;
}

// ---- mode commands

void ToyViewCommands::AddModeCommand(const ModeCommand& cmd)
{
    const ModeCommand* c = &cmd; // the table lives for the whole process
    m_view.m_commandMap.On(
        c->id, [this, c] { RunModeCommand(*c); }, [this, c](CmdUI& ui) { UpdateModeCommand(*c, ui); });
}

void ToyViewCommands::UpdateModeCommand(const ModeCommand& cmd, CmdUI& ui)
{
    const CommandState s = ModeCommandState(cmd, ToolState());
    ui.Enable(s.enabled);
    ui.SetCheck(s.checked ? 1 : 0);
    // A paint command that cannot be used leaves no paint button pressed.
    if (!s.enabled && cmd.paintButton >= 0 && m_view.m_pFrame)
        m_view.m_pFrame->SetToolButtonStates(false, false, false, false);
}

void ToyViewCommands::RunModeCommand(const ModeCommand& cmd)
{
    // Colour picking remembers where to return to.
    if (cmd.id == kPickColour) {
        if (FreeHandFrontDoor* before = FreeHandTool())
            before->KeepSubModeToReturnTo();
    }
    // The reset below empties the model's selection, which the mirror copy works on.
    gomb::cvector<int> selection;
    ViewDocument* doc = m_view.GetViewDocument();
    if (cmd.id == kMirrorPart && doc)
        selection = doc->Model().selIdx;

    m_view.ChangeToFreeHandDrawToy();
    FreeHandFrontDoor* tool = FreeHandTool();
    if (!tool)
        return;
    FreeHandModeEntry entry{cmd.subMode};

    if (cmd.primitive != Primitive::None) {
        m_view.m_lButtonHeld = false;
        m_view.Transform().Clear();
        m_view.Render();
        if (m_view.m_pPatView)
            m_view.m_pPatView->Render();
    }
    entry.freshTemplates = cmd.primitive != Primitive::None || cmd.outline != 0;
    if (cmd.paintButton >= 0)
        PreparePaint(cmd);
    entry.brushUnit = cmd.paintButton >= 0 && cmd.brushUnit;
    if (cmd.id == kSketch) {
        if (m_view.m_pPatView)
            m_view.m_pPatView->Render();
        m_view.ShowToolHint();
    }
    if (cmd.id == kFlatten)
        m_view.Tools().brushRadius = 15;
    if (cmd.id == kPictureMap) {
        m_view.Mapping().End();
        if (m_view.m_pFrame)
            m_view.m_pFrame->SetToolButtonStates(false, false, false, false);
    }
    if (cmd.id == kMirrorPart) {
        entry.picks = selection;
        entry.copyPreview = false;
    }
    tool->EnterMode(entry);
    if (cmd.id == kMirrorPart && doc)
        doc->Model().selIdx = selection;
    if (cmd.helpId != 0)
        m_helpId = cmd.helpId;
    m_view.UpdateTipsPage();
    // A transform that the switch above ended must not leave its hint behind.
    m_view.ShowToolHint();
    if (cmd.reset)
        tool->Reset();
    // The mode's keys (the brush's size, the joint, the placed picture) go to the
    // view with the keyboard: a menu or a button leaves the focus where it was,
    // and they would reach the view only after a click in it.
    if (const CGLWindow* w = m_view.GetGLWindow(); w && w->isVisible() && m_view.m_pFrame)
        m_view.m_pFrame->ActivateToyPane();
}

void ToyViewCommands::PreparePaint(const ModeCommand& cmd)
{
    const int b = cmd.paintButton;
    if (ViewFrame* frame = m_view.m_pFrame) {
        frame->SetToolButtonStates(b == 0, b == 1, b == 2, b == 3);
        frame->SetPaletteButtonColour(m_view.Tools().curColor);
    }
}

// ---- view commands

void ToyViewCommands::AddViewCommands()
{
    platform::CommandMap& map = m_view.m_commandMap;
    for (unsigned id : {kViewFront, kViewBack, kViewLeft, kViewRight, kViewTop, kViewBottom, kViewAxis}) {
        const int index = StandardViewOf(id);
        map.On(id, [this, index] { m_view.SetStandardView(index); },
            [this, index](CmdUI& ui) {
                const CommandState s = StandardViewState(index, m_view.m_viewIndex);
                ui.Enable(s.enabled);
                ui.SetCheck(s.checked ? 1 : 0);
            });
    }
    // Their enabled and ticked state is the frame's.
    for (unsigned id : {kWireFrame, kSolid, kTransparent}) {
        const int mode = RenderModeOf(id);
        map.On(id, [this, mode] {
            m_view.m_renderMode = mode;
            m_view.Render();
        });
    }

    map.On(kUndo, [this] { m_view.UnDo(); },
        [this](CmdUI& ui) {
            CDrawDoc* doc = DocumentOf(m_view);
            ui.Enable(doc && UndoState(doc->UndoIndex(), doc->UndoStepCount()).enabled);
        });
    map.On(kRedo, [this] { m_view.ReDo(); },
        [this](CmdUI& ui) {
            CDrawDoc* doc = DocumentOf(m_view);
            ui.Enable(doc && RedoState(doc->UndoIndex(), doc->UndoStepCount()).enabled);
        });

    map.On(kShowPicture, [this] { m_view.m_showPicture = !m_view.m_showPicture; },
        [this](CmdUI& ui) {
            ViewDocument* doc = m_view.GetViewDocument();
            const CommandState s =
                ShowPictureState(doc ? doc->PictureTexture() : -1, m_view.m_showPicture);
            ui.Enable(s.enabled);
            ui.SetCheck(s.checked ? 1 : 0);
        });
    map.On(kShowTexture, [this] { m_view.m_showTexture = !m_view.m_showTexture; },
        [this](CmdUI& ui) {
            const CommandState s = ShowTextureState(PartCount(), m_view.m_showTexture);
            ui.Enable(s.enabled);
            ui.SetCheck(s.checked ? 1 : 0);
        });

    map.On(kTips, [this] {
        m_view.m_showTips = !m_view.m_showTips;
        m_view.UpdateTipsPage();
    });
    map.On(kModelTree, [this] { OnModelTree(); });
    map.On(kAbout, [this] { OnAbout(); });
}

void ToyViewCommands::OnModelTree()
{
    if (!m_pTreeDlg)
        m_pTreeDlg = std::make_unique<CModelTreeDlg>(&m_view);
    CModelTreeDlg& tree = *m_pTreeDlg;
    ViewDocument* doc = m_view.GetViewDocument();
    tree.m_pModel = doc ? &doc->Model() : nullptr;
    tree.UpdateModelTree();

    // The top right corner of the client area of the window around the view,
    // clear of the tips window in its bottom right corner.
    if (QWidget* container = m_view.GetContainer()) {
        QWidget* around = container->parentWidget() ? container->parentWidget() : container;
        const QPoint topLeft = around->mapToGlobal(QPoint(0, 0));
        const Rect area{topLeft.x(), topLeft.y(), around->width(), around->height()};
        Rect tips;
        if (m_pTipsDlg && m_pTipsDlg->isVisible()) {
            const QRect t = m_pTipsDlg->frameGeometry();
            tips = Rect{t.x(), t.y(), t.width(), t.height()};
        }
        const QRect frame = tree.frameGeometry();
        const QSize margins = frame.size() - tree.geometry().size();
        const Rect r = TreeGeometry(area, frame.width(), CModelTreeDlg::kHeight + margins.height(), tips,
            tree.minimumSizeHint().height() + margins.height());
        tree.move(r.left, r.top);
        tree.resize(r.width - margins.width(), r.height - margins.height());
    }
    if (m_view.m_treeShown) {
        tree.hide();
        m_view.m_treeShown = false;
    } else {
        tree.show();
        m_view.m_treeShown = true;
    }
}

void ToyViewCommands::OnAbout()
{
    int rect[4] = {0, 0, 0, 0};
    QWidget* parent = nullptr;
    if (QWidget* container = m_view.GetContainer()) {
        const QPoint topLeft = container->mapToGlobal(QPoint(0, 0));
        rect[0] = topLeft.x();
        rect[1] = topLeft.y();
        rect[2] = topLeft.x() + container->width();
        rect[3] = topLeft.y() + container->height();
        parent = container->window();
    }
    CAboutDlg about(rect[0], rect[1], rect[2], rect[3], parent);
    RunModal(about);
}
