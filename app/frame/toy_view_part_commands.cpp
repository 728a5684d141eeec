/*
 * Puts a handler and an enable rule for each whole-part command into the view's command map, and
 * takes them out again when destroyed. A handler typically checks the document, brings the view to
 * the free-hand tool, asks its question or runs its dialog, and then hands the work on the model
 * to partcmd. The model's selection list and the tool's picked list are separate state, so
 * handlers that need the selection copy it before changing the tool and put it back afterwards.
 * The view is held by reference and must outlive this object, since the destructor still reaches
 * into its map.
 */
#include "app/frame/toy_view_part_commands.h"

#include <QDialog>
#include <QWidget>

#include "app/frame/command_table.h"
#include "app/frame/document_of_view.h"
#include "app/frame/model_size_dlg.h"
#include "app/frame/part_command_state.h"
#include "app/frame/plane_dialogs.h"
#include "app/model/part_commands.h"
#include "app/tools/free_hand/free_hand_front_door.h"
#include "app/views/toy_view.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/prompter.h"
#include "platform/wait_cursor.h"

using gomb::Pnt3;
using platform::CmdUI;

// The order matters: entry i belongs to entry i of the handler table in the constructor, so an id
// added or moved here needs the same change there.
const unsigned ToyViewPartCommands::kIds[9] = {cmd::kDelete, cmd::kCopy, cmd::kPaste, cmd::kMirrorPaste,
    cmd::kMirror, cmd::kModelSize, cmd::kRefineAll, cmd::kSimplifyAll, cmd::kSmoothAll};

ToyViewPartCommands::ToyViewPartCommands(CToyView& view, PartCommandsOwner& owner)
    : m_view(view), m_owner(owner)
{
    void (ToyViewPartCommands::*handlers[9])() = {&ToyViewPartCommands::OnDelete, &ToyViewPartCommands::OnCopy,
        &ToyViewPartCommands::OnPaste, &ToyViewPartCommands::OnMirrorPaste, &ToyViewPartCommands::OnSymmetry,
        &ToyViewPartCommands::OnModelSize, &ToyViewPartCommands::OnRefineAll,
        &ToyViewPartCommands::OnSimplifyAll, &ToyViewPartCommands::OnSmoothAll};
    for (int i = 0; i < 9; ++i) {
        const unsigned id = kIds[i];
        auto handler = handlers[i];
        // The id and the handler are captured by value because the map calls these functions long
        // after the loop's locals are gone. The second function gathers its input anew at each
        // call, so the enable state cannot go stale.
        m_view.m_commandMap.On(
            id, [this, handler] { (this->*handler)(); },
            [this, id](CmdUI& ui) {
                partcmd::PartCommandInput in;
                FreeHandFrontDoor* tool = FreeHandTool();
                CDrawDoc* doc = Document();
                in.anyTool = m_view.GetTool() != nullptr;
                in.freeHand = tool != nullptr;
                // Without a free-hand tool the rule sees Outline and nothing picked; without a
                // document it sees zero parts and zero selected.
                in.subMode = tool ? tool->GetSubMode() : SubMode::Outline;
                in.picked = tool ? int(tool->Picked().size()) : 0;
                in.parts = doc ? doc->m_model.size() : 0;
                in.selected = doc ? int(doc->m_model.selIdx.size()) : 0;
                in.copies = int(m_view.CopyList().size());
                const modecmd::CommandState s = partcmd::PartCommandState(id, in);
                ui.Enable(s.enabled);
                // Commands that are not tickable never get a SetCheck call, not even one with 0.
                if (partcmd::PartCommandTickable(id))
                    ui.SetCheck(s.checked ? 1 : 0);
            });
    }
}

ToyViewPartCommands::~ToyViewPartCommands()
{
    // The map's functions capture this object, so they must be gone before it is.
    for (unsigned id : kIds)
        m_view.m_commandMap.Remove(id);
}

FreeHandFrontDoor* ToyViewPartCommands::FreeHandTool() const
{
    return FreeHandFrontDoor::Of(&m_view);
}

CDrawDoc* ToyViewPartCommands::Document() const
{
    return DocumentOf(m_view);
}

// Without a free-hand tool the mode entry is skipped, but the tips page and the hint are still
// brought up to date.
void ToyViewPartCommands::SetSubMode(SubMode mode)
{
    if (FreeHandFrontDoor* tool = FreeHandTool())
        tool->EnterMode(FreeHandModeEntry{mode});
    // The tips page and the hint follow the sub-mode the command leaves behind.
    m_view.UpdateTipsPage();
    m_view.ShowToolHint();
}

// ---- delete, copy, paste

void ToyViewPartCommands::OnDelete()
{
    CDrawDoc* doc = Document();
    FreeHandFrontDoor* tool = FreeHandTool();
    if (!doc || !tool || doc->m_model.size() == 0 || partcmd::ToolHoldsItsPart(tool->GetSubMode()))
        return;
    // Undo after the delete gives back the parts as the drag left them.
    m_view.EndDragBeforeQuestion();
    if (platform::Prompt(partcmd::kAskDelete, platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
        return;
    // Copied before the tool's list is cleared, because DeleteParts still needs the part indices
    // afterwards.
    const gomb::cvector<int> picked = tool->Picked();
    tool->ClearPickedParts();
    // With the copy list empty, both paste handlers return at once until the next copy.
    m_view.CopyList().clear();
    // Gives DeleteParts the two view nodes and a way to reset them: both go to identity first,
    // then the view is translated by m_auxPoint, so the translation starts from a clean position.
    const partcmd::ViewCamera camera{m_view.m_node, m_view.m_orientNode, [this] {
                                         m_view.m_node.SetIdentity();
                                         m_view.m_orientNode.SetIdentity();
                                         m_view.Translate(m_view.m_auxPoint);
                                     }};
    partcmd::DeleteParts(*doc, picked, [this](int n) { m_view.ReleaseSubToyBuffers(n); }, &camera);
    m_owner.RefreshModelTree();
    if (doc->m_model.size() == 0)
        m_view.ChangeToFreeHandDrawToy();
    // The deleted parts must not stay on the screen until something else draws.
    m_view.Render();
}

void ToyViewPartCommands::OnCopy()
{
    CDrawDoc* doc = Document();
    if (!doc)
        return;
    // Taken by value, since the tool changes below may alter selIdx. It is written back between
    // them, and the same saved list then becomes the tool's picked parts. An empty selection still
    // changes the tool but leaves the earlier copy list as it was.
    const gomb::cvector<int> selection = doc->m_model.selIdx;
    m_view.ChangeToFreeHandDrawToy();
    doc->m_model.selIdx = selection;
    m_view.ChangeToFreeHandDrawToy();
    FreeHandFrontDoor* tool = FreeHandTool();
    if (tool)
        tool->PickParts(selection);
    if (selection.size() == 0)
        return;
    // Parts are remembered by id: a part deleted or moved before the paste is
    // then skipped or found, never mistaken for another.
    m_view.CopyList().clear();
    // Indices outside the model are left out: a selection of 0 and 5 in a model of three parts
    // stores just the id of part 0.
    for (int i = 0; i < int(selection.size()); ++i)
        if (selection[i] >= 0 && selection[i] < doc->m_model.size())
            m_view.CopyList().push_back(doc->m_model.subToys[selection[i]].id);
    // A new copy starts the paste offset over, whatever earlier pastes left in it.
    m_view.m_pasteOffset = Pnt3(100, 100, 100);
}

void ToyViewPartCommands::OnPaste()
{
    CDrawDoc* doc = Document();
    if (!doc || m_view.CopyList().size() == 0)
        return;
    // Copies of big parts, their paint and their undo step take a while.
    platform::WaitCursor wait;
    m_view.ChangeToFreeHandDrawToy();
    // Select is entered before the paste; any outcome but Done takes the tool back to Outline,
    // with the tree not refreshed.
    SetSubMode(SubMode::Select);
    if (partcmd::PasteParts(*doc, m_view.CopyList(), m_view.m_pasteOffset, SubMode::Select)
        != partcmd::Outcome::Done) {
        SetSubMode(SubMode::Outline);
        return;
    }
    m_owner.RefreshModelTree();
    m_view.Render();
}

void ToyViewPartCommands::OnMirrorPaste()
{
    CDrawDoc* doc = Document();
    if (!doc || m_view.CopyList().size() == 0)
        return;
    m_view.ChangeToFreeHandDrawToy();
    // Asked before the dialog opens, so the user does not choose a plane for copies that have no
    // room.
    if (!partcmd::RoomForCopies(*doc, m_view.CopyList()))
        return;
    CSetMirrorPlaneDlg dlg(&m_view, m_view.GetContainer() ? m_view.GetContainer()->window() : nullptr);
    dlg.m_nPlane = 1;
    const bool ok = m_owner.RunDialog(dlg) == QDialog::Accepted;
    // Runs after a cancel too: either way the tool ends in Select and the view is redrawn; just
    // the paste depends on the answer.
    SetSubMode(SubMode::Select);
    if (ok) {
        platform::WaitCursor wait; // the mirrored copies, after the dialog
        if (partcmd::MirrorPasteParts(*doc, m_view.CopyList(), dlg.m_nPlane, SubMode::Select)
            == partcmd::Outcome::Done)
            m_owner.RefreshModelTree();
    }
    m_view.Render();
}

// ---- symmetry

void ToyViewPartCommands::OnSymmetry()
{
    CDrawDoc* doc = Document();
    if (!doc || doc->m_model.size() == 0)
        return;
    gomb::XToyModel& model = doc->m_model;
    // The first selected part is mirrored, or part 0 when nothing is selected. The check below
    // turns away an index the model does not have.
    const int toy = model.selIdx.size() > 0 ? model.selIdx[0] : 0;
    if (toy < 0 || toy >= model.size())
        return;
    m_view.Symmetry().ChoosePart(toy);
    m_view.ChangeToFreeHandDrawToy();
    SetSubMode(SubMode::SymmetryPlane);
    m_owner.SetContextHelpId(10045);
    m_view.UpdateTipsPage();

    gomb::TMesh& mesh = model.subToys[toy].mesh3D;
    // The box is computed anew because its middle becomes the starting centre of the plane. A box
    // from -20 to 60 in x gives (60 + -20) / 2 = 20.
    mesh.ComputeMeshBox3D();
    CSetSymPlaneDlg dlg(&m_view, m_view.GetContainer() ? m_view.GetContainer()->window() : nullptr);
    m_view.SetStandardView(0);
    const gomb::Box& box = mesh.MeshBox;
    // Begin needs the dialog's initial plane, so the dialog is built first but run later; the
    // Render in between draws the view with the symmetry begun before the dialog opens.
    m_view.Symmetry().Begin(toy, dlg.Plane(),
        Pnt3((box.pmax.x + box.pmin.x) / 2, (box.pmax.y + box.pmin.y) / 2, (box.pmax.z + box.pmin.z) / 2));
    m_view.Render();

    const bool ok = m_owner.RunDialog(dlg) == QDialog::Accepted;
    // Shared by cancel and completion. On completion it must come last, because the partcmd calls
    // still read the part, plane and centre from the symmetry state that End closes.
    auto end = [this] {
        m_view.Symmetry().End();
        SetSubMode(SubMode::Select);
        m_view.Render();
    };
    if (!ok) {
        end();
        return;
    }
    platform::WaitCursor wait; // the whole part mirrored, after the dialog
    // A reference to the view's live state, not a copy, so the centre taken by TakeSnappedCentre
    // is the one SymmetricCopy receives.
    const SymmetryPlane& sym = m_view.Symmetry();
    // Type 2 calls SymmetricCopy with the sub-mode the tool has after the change; any other type
    // calls SymmetricBody, which also needs the side and the view nodes.
    if (dlg.Type() == 2) {
        m_view.ChangeToFreeHandDrawToy();
        m_view.Symmetry().TakeSnappedCentre();
        FreeHandFrontDoor* tool = FreeHandTool();
        partcmd::SymmetricCopy(*doc, sym.Toy(), sym.Plane(), sym.Centre(),
            tool ? tool->GetSubMode() : SubMode::Outline);
    } else {
        partcmd::SymmetricBody(*doc, sym.Toy(), sym.Plane(), sym.Side(), sym.Centre(),
            m_view.m_node, m_view.m_orientNode, SubMode::SymmetryPlane);
    }
    m_owner.RefreshModelTree();
    end();
}

// ---- model size

void ToyViewPartCommands::OnModelSize()
{
    CDrawDoc* doc = Document();
    if (!doc || doc->m_model.size() == 0)
        return;
    gomb::XToyModel& model = doc->m_model;
    // The sizes speak the project's unit, as the ruler and the status line do.
    const modelsize::LengthUnit unit = modelsize::UnitOf(doc->m_unit, doc->GetUnitScale());
    const modelsize::Measures measures =
        modelsize::Measure(model, modelsize::ChosenParts(model), unit.modelPerUnit);
    CModelSizeDlg dlg(&m_view, &model, measures,
        m_view.GetContainer() ? m_view.GetContainer()->window() : nullptr, unit);
    // The dialog's result is not used: Applied() alone decides whether an undo step is recorded.
    m_owner.RunDialog(dlg);
    if (dlg.Applied())
        partcmd::RecordResize(*doc);
}

// ---- whole-mesh commands

void ToyViewPartCommands::ResetToolKeepingSelection()
{
    FreeHandFrontDoor* tool = FreeHandTool();
    CDrawDoc* doc = Document();
    if (!tool || !doc)
        return;
    // The tool's reset empties the selection, but the parts just changed stay
    // selected for the next whole-mesh command.
    const gomb::cvector<int> selection = doc->m_model.selIdx;
    tool->Reset();
    doc->m_model.selIdx = selection;
}

void ToyViewPartCommands::KeepChangedPartsPicked()
{
    FreeHandFrontDoor* tool = FreeHandTool();
    CDrawDoc* doc = Document();
    if (!tool || !doc)
        return;
    // The view shows the selection list as picked; the picked list is what
    // Delete, Copy and the transforms work on. Kept apart, the changed parts
    // looked picked while Delete and Copy stayed grey.
    tool->PickParts(doc->m_model.selIdx);
}

// Returns the targets after the selection is restored, since WholeMeshTargets takes nothing but
// the document. Without a document the list is empty, and callers check the document again
// themselves.
gomb::cvector<int> ToyViewPartCommands::StartWholeMesh(int helpId)
{
    CDrawDoc* doc = Document();
    if (!doc)
        return gomb::cvector<int>();
    const gomb::cvector<int> selection = doc->m_model.selIdx;
    m_view.ChangeToFreeHandDrawToy();
    doc->m_model.selIdx = selection;
    m_owner.SetContextHelpId(helpId);
    return partcmd::WholeMeshTargets(*doc);
}

void ToyViewPartCommands::OnRefineAll()
{
    platform::WaitCursor wait;
    const gomb::cvector<int> targets = StartWholeMesh(10049);
    CDrawDoc* doc = Document();
    // Any outcome but Done stops here without a redraw, though StartWholeMesh has already changed
    // the tool and the help id.
    if (!doc || partcmd::RefineParts(*doc, targets) != partcmd::Outcome::Done)
        return;
    SetSubMode(SubMode::Select);
    // The reset comes before the picking: KeepChangedPartsPicked reads the selection that
    // ResetToolKeepingSelection has just put back.
    ResetToolKeepingSelection();
    KeepChangedPartsPicked();
    m_view.Render();
}

void ToyViewPartCommands::OnSimplifyAll()
{
    platform::WaitCursor wait;
    const gomb::cvector<int> targets = StartWholeMesh(10050);
    CDrawDoc* doc = Document();
    if (!doc || partcmd::SimplifyParts(*doc, targets) != partcmd::Outcome::Done)
        return;
    SetSubMode(SubMode::Select);
    ResetToolKeepingSelection();
    KeepChangedPartsPicked();
    m_view.Render();
}

void ToyViewPartCommands::OnSmoothAll()
{
    platform::WaitCursor wait;
    const gomb::cvector<int> targets = StartWholeMesh(10047);
    CDrawDoc* doc = Document();
    if (!doc || partcmd::SmoothParts(*doc, targets) != partcmd::Outcome::Done)
        return;
    // Unlike refining and simplifying, smoothing does not reset the tool before picking the parts.
    SetSubMode(SubMode::Select);
    KeepChangedPartsPicked();
    m_view.Render();
}
