// What the frame asks of the free-hand tool: a mode command entering its mode,
// and the sub-mode and picks it shows.
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "kernel/shape/xtoymodel.h"

// Turns a mode command into changes of the tool's own state, which its mouse and key handlers then
// read, and answers the frame from that same state.
FreeHandFrontDoor* FreeHandFrontDoor::Of(const ToolView* view)
{
    return FFreeHandDrawToy::Of(view);
}

void FFreeHandDrawToy::EnterMode(const FreeHandModeEntry& entry)
{
    // The sub-mode is passed in because m_nSubMode still holds the former mode here.
    if (entry.freshTemplates) {
        MakeTemplatesFor(entry.subMode);
        m_bPressed = false;
    }
    // A negative unit means not yet measured; an average edge of 0.5 gives 0.05, which later
    // entries keep.
    if (entry.brushUnit && m_fBrushUnit < 0.0f && m_pDoc && Model().size() > 0) {
        gomb::TMesh& mesh = Model().subToys[0].mesh3D;
        mesh.AverageLenCalculation();
        m_fBrushUnit = float(mesh.GetAverageELen() / 10.0);
    }
    m_nSubMode = entry.subMode;
    // An empty list still counts as given: it clears the picks and sets the first to -1.
    if (entry.picks) {
        m_nFirstPickedToy = entry.picks->size() > 0 ? (*entry.picks)[0] : -1;
        m_pickedToys = *entry.picks;
    }
    if (entry.copyPreview)
        m_bCopyPreview = *entry.copyPreview;
}

// Copies the current sub-mode, so it must run before EnterMode overwrites it.
void FFreeHandDrawToy::KeepSubModeToReturnTo()
{
    m_nSketchSubMode = m_nSubMode;
}

// Replaces only the list; m_nFirstPickedToy keeps its value, unlike in EnterMode.
void FFreeHandDrawToy::PickParts(const gomb::cvector<int>& parts)
{
    m_pickedToys = parts;
}

SubMode FFreeHandDrawToy::SketchDrawnIn() const
{
    return m_nSketchSubMode;
}

const gomb::cvector<int>& FFreeHandDrawToy::Picked() const
{
    return m_pickedToys;
}
