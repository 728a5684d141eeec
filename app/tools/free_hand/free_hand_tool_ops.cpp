// The free-hand tool as the view (FreeHandToolOps, app/views/tool_ops.h) and
// the document (DocFreeHandTool, app/model/doc_tool.h) reach it: the reads and
// small changes of its state that they make. They live here, not in the tool's
// header, because several families call the same members through their own
// interfaces: a file that makes no family defines them, so the core and the
// families never call each other round.
#include "app/tools/free_hand/free_hand_draw_toy.h"
#include "app/tools/sketch/free_hand_sketch_edit.h"

bool FFreeHandDrawToy::TakesPressWithoutAlt() const
{
    return true;
}

FreeHandToolOps* FFreeHandDrawToy::FreeHandOps()
{
    return this;
}

DocTool* FFreeHandDrawToy::DocOps()
{
    return this;
}

SubMode FFreeHandDrawToy::GetSubMode() const
{
    return m_nSubMode;
}

void FFreeHandDrawToy::SetSubMode(SubMode mode)
{
    m_nSubMode = mode;
}

void FFreeHandDrawToy::RestoreSubMode(SubMode mode)
{
    m_nSubMode = mode;
    if (!HasTemplateFor(mode))
        MakeTemplatesFor(mode);
}

bool FFreeHandDrawToy::SelectsParts() const
{
    return m_nSubMode == SubMode::Select;
}

bool FFreeHandDrawToy::EditsSketch() const
{
    return m_nSubMode == SubMode::SketchEdit;
}

bool FFreeHandDrawToy::MapsPicture() const
{
    return m_nSubMode == SubMode::PictureMap;
}

gomb::cvector<int>& FFreeHandDrawToy::PickedParts()
{
    return m_pickedToys;
}

int& FFreeHandDrawToy::CurPickedPart()
{
    return m_nFirstPickedToy;
}

void FFreeHandDrawToy::ClearStrokes()
{
    m_stroke2D.clear();
    m_stroke3D.clear();
}

void FFreeHandDrawToy::ScaleSketch(double k)
{
    FreeHandSketchEdit(*this).ScaleSketch(k);
}

int FFreeHandDrawToy::TransformAxis() const
{
    return m_nActiveHandle;
}

int FFreeHandDrawToy::BrushSize() const
{
    return m_nBrushSize;
}

float FFreeHandDrawToy::BrushUnitLength() const
{
    return m_fBrushUnit;
}

const gomb::cvector<int>* FFreeHandDrawToy::AlignedParts() const
{
    return &m_alignedToys;
}

void FFreeHandDrawToy::SetDrawnInSubMode(SubMode mode)
{
    m_nSketchSubMode = mode;
}

void FFreeHandDrawToy::SetSketchShown(bool shown)
{
    m_sketch.m_bHasSketch = shown;
}

void FFreeHandDrawToy::SetSketchSymmetric(bool symmetric)
{
    m_sketch.m_bSymmetric = symmetric;
}

void FFreeHandDrawToy::RebuildSketchPolyLines()
{
    m_sketch.RebuildPolyLines();
}

void FFreeHandDrawToy::HideOptionDialog()
{
    ShowSketchDialog(false);
}

void FFreeHandDrawToy::ShowSketchDialog()
{
    ShowSketchDialog(true);
}
