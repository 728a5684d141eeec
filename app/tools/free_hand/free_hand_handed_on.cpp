// The requests that callers outside the free-hand tool (the view, the dialogs,
// the tests) still make of the tool and that a family of its own answers: the
// tool hands each on to a family made for it.
#include "app/tools/free_hand/free_hand_draw_toy.h"

#include "app/tools/deform/free_hand_contour.h"
#include "app/tools/divide/free_hand_divide.h"
#include "app/tools/paint/free_hand_paint.h"
#include "app/tools/part_build/free_hand_extrude.h"
#include "app/tools/part_build/free_hand_primitives.h"
#include "app/tools/part_build/free_hand_sweep.h"
#include "app/tools/picture/free_hand_picture.h"
#include "app/tools/sketch/free_hand_sketch_edit.h"

bool FFreeHandDrawToy::ExtrudeSketch()
{
    return FreeHandExtrusion(*this).ExtrudeSketch();
}

bool FFreeHandDrawToy::BuildEllipsoidFromSketch()
{
    return FreeHandPrimitives(*this, *this).BuildEllipsoidFromSketch();
}

void FFreeHandDrawToy::TransformSketch(int x, int y)
{
    FreeHandSketchEdit(*this).TransformSketch(x, y);
}

bool FFreeHandDrawToy::RevolveSketch()
{
    return FreeHandSweep(*this, *this).RevolveSketch();
}

bool FFreeHandDrawToy::PipeSketch()
{
    return FreeHandSweep(*this, *this).PipeSketch();
}

void FFreeHandDrawToy::FinishDivideSketch(bool edit)
{
    if (edit)
        FreeHandDivide(*this).OnOK();
    else
        FreeHandDivide(*this).OnCancel();
}

void FFreeHandDrawToy::FinishLinePaintSketch(bool paint)
{
    FreeHandPaint(*this).FinishLinePaintSketch(paint);
}

void FFreeHandDrawToy::FinishPictureSketch(bool map)
{
    FreeHandPicture(*this).FinishPictureSketch(map);
}

void FFreeHandDrawToy::AdjustMappedPicture(int x, int y)
{
    FreeHandPicture(*this).AdjustMappedPicture(x, y);
}

void FFreeHandDrawToy::HandleDroppedPicture(const std::string& path, int x, int y)
{
    FreeHandPicture(*this).HandleDroppedPicture(path, x, y);
}

void FFreeHandDrawToy::ApplyPendingMoves()
{
    FreeHandJoint(*this).ApplyJointTargets();
    FreeHandContour(*this).ApplyContourMoves();
    SeatPencilLinesOfADeformDrag();
}
