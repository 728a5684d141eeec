// The free-hand tool's keys, dispatched by sub-mode: arrows move, turn and
// scale what the sub-mode holds and Up and Down size the brush or the torus's
// tube (each family does it to its own: the placed picture, the edited sketch,
// the picked parts, the joint, the flattening brush, the paint brush, the
// torus preview), the others end or step its gesture.
#include "app/tools/free_hand/free_hand_draw_toy.h"

#include "app/model/tool_document.h"
#include "app/tools/deform/free_hand_flatten.h"
#include "app/tools/deform/free_hand_joint.h"
#include "app/tools/paint/free_hand_paint.h"
#include "app/tools/part_build/free_hand_primitives.h"
#include "app/tools/picture/free_hand_picture.h"
#include "app/tools/select/free_hand_transforms.h"
#include "app/tools/sketch/free_hand_sketch_edit.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/command_registry.h"
#include "platform/key_state.h"

namespace keys = platform::keystate;

namespace {

// The frame's command that toggles moving the selected parts.
constexpr unsigned kCmdMoveAll = 32845;

bool IsArrow(unsigned key)
{
    return key == keys::kLeft || key == keys::kUp || key == keys::kRight || key == keys::kDown;
}

} // namespace

void FFreeHandDrawToy::OnKeyDown(unsigned key, unsigned repeat, unsigned flags)
{
    ApplyPendingMoves();
    bool passOn = true;
    const TransformMode state = m_pView->Transform().Mode();
    if (key == keys::kSpace) {
        platform::Commands().Execute(kCmdMoveAll);
    } else if (m_nSubMode == SubMode::Torus && m_bLButtonDown && m_bPressed) {
        FreeHandPrimitives(*this, *this).TorusKey(key);
    } else if (IsArrow(key)) {
        if (m_nSubMode == SubMode::Flatten) {
            FreeHandFlatten(*this).BrushRadiusKey(key);
        } else if (m_nSubMode == SubMode::Brush || m_nSubMode == SubMode::CurvePaint
            || m_nSubMode == SubMode::EllipsePaint || m_nSubMode == SubMode::HeartPaint) {
            FreeHandPaint(*this).BrushSizeKey(key);
        } else if (m_nSubMode == SubMode::JointDeform) {
            FreeHandJoint(*this).OnJointKeyDown(key);
        } else if (state == TransformMode::Move || (state == TransformMode::Scale && (key == keys::kUp || key == keys::kDown))) {
            FreeHandTransforms(*this).TransformKey(key);
        } else if (m_nSubMode == SubMode::PictureMap) {
            FreeHandPicture(*this).PictureKey(key);
        } else if (m_nSubMode == SubMode::SketchEdit) {
            passOn = FreeHandSketchEdit(*this).SketchKey(key);
        }
    }
    if (passOn)
        m_pView->DefaultKeyDown(key, repeat, flags);
}

void FFreeHandDrawToy::OnKeyUp(unsigned key, unsigned repeat, unsigned flags)
{
    const TransformMode state = m_pView->Transform().Mode();
    const bool upDown = key == keys::kUp || key == keys::kDown;
    if (((state == TransformMode::Move && IsArrow(key)) || (state == TransformMode::Scale && upDown)) && m_bTransformed) {
        gomb::cvector<bool> changed;
        if (m_pDoc) {
            changed.resize(unsigned(m_pDoc->Model().size()), false);
            for (int i = 0; i < int(m_pickedToys.size()); ++i)
                if (m_pickedToys[i] >= 0 && m_pickedToys[i] < int(changed.size()))
                    changed[m_pickedToys[i]] = true;
        }
        RecordUndoStep(ModelRecord::Placement, changed, false);
        m_bTransformed = false; // recorded: the button up adds no second step
        m_pView->Render();
    } else if (m_nSubMode == SubMode::SketchEdit && IsArrow(key)) {
        RecordUndoStep(ModelRecord::Placement, gomb::cvector<bool>(), true);
    } else if (m_nSubMode == SubMode::JointDeform) {
        FreeHandJoint(*this).OnJointKeyUp(key);
    }
    m_pView->DefaultKeyUp(key, repeat, flags);
}
