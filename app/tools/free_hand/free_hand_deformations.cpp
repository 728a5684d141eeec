// What the free-hand tool's deformations share of it: the deformed part's
// mesh, the undo step of a deformed part, and forgetting every deformation's
// per-vertex data when the tool resets.
#include "app/tools/free_hand/free_hand_draw_toy.h"

#include "app/model/tool_document.h"
#include "kernel/shape/xtoymodel.h"

gomb::TMesh* FFreeHandDrawToy::DeformMesh(int part)
{
    if (!m_pDoc || part < 0 || part >= m_pDoc->Model().size())
        return nullptr;
    return &m_pDoc->Model().subToys[part].mesh3D;
}

// Clears the change flags and the part index that RecordUnreleasedEdit reads, so Reset calls that
// first; in the other order a joint or contour drag still unrecorded would lose its undo step.
void FFreeHandDrawToy::ResetDeformations()
{
    m_nDeformToy = -1;
    m_jointRegionA.clear();
    m_jointRegionB.clear();
    m_nJointVertCount = -1;
    m_bJointTwisted = false;
    m_contour.m_vertSide.clear();
    m_contour.m_vertParam.clear();
    m_contour.m_nSelGuide = -1;
    m_contour.m_bChanged = false;
    m_contour.m_editPos.clear();
    m_contour.m_editParam.clear();
    m_bContourPending = false;
    m_contourMoves.clear();
}

void FFreeHandDrawToy::SeatPencilLinesOfADeformDrag()
{
    if (!m_pDoc
        || !(m_nSubMode == SubMode::Flatten || m_nSubMode == SubMode::JointDeform
            || m_nSubMode == SubMode::ContourDeform))
        return;
    gomb::XToyModel& model = m_pDoc->Model();
    // Goes through all parts, not just the deformed one, and skips those without pencil lines.
    for (int i = 0; i < model.size(); ++i)
        if (model.subToys[i].mesh3D.GetPencilLine()->size() > 0)
            model.subToys[i].mesh3D.SeatPencilPoints();
}

void FFreeHandDrawToy::RecordDeformStep(int part)
{
    gomb::cvector<int> parts;
    parts.push_back(part);
    RecordDeformStep(parts);
}

void FFreeHandDrawToy::RecordDeformStep(const gomb::cvector<int>& parts)
{
    gomb::cvector<bool> flags;
    if (m_pDoc) {
        // One flag per part, so part 2 of a model of four gives false, false, true, false; an
        // index outside the model, such as -1, flags nothing.
        flags.resize(unsigned(m_pDoc->Model().size()), false);
        for (int part : parts)
            if (part >= 0 && part < int(flags.size())) {
                flags[part] = true;
                m_pDoc->Model().subToys[part].meshChanged = true;
                // Moved vertices change the edge lengths, so the stored average no longer holds.
                m_pDoc->Model().subToys[part].mesh3D.AverageELenValid = false;
            }
    }
    // Runs after the loop so that the parts are already marked changed when the step is recorded,
    // and runs even if no part was flagged; the last argument leaves out the sketch snapshot.
    RecordUndoStep(ModelRecord::Placement, flags, false);
}
