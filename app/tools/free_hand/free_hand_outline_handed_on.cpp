// The outline commit's work that the tool hands on to it (FreeHandOutline) for
// the other part-building families and for the sketch dialog: closing the
// outline stroke, the sketch path, and building the part from the sketch.
#include "app/tools/free_hand/free_hand_draw_toy.h"

#include "app/tools/sketch/free_hand_outline.h"

bool FFreeHandDrawToy::BuildPartFromSketch()
{
    return FreeHandOutline(*this, *this).BuildPartFromSketch();
}

bool FFreeHandDrawToy::CloseOutlineStroke()
{
    return FreeHandOutline(*this, *this).CloseOutlineStroke();
}

void FFreeHandDrawToy::MakeOutlineSketch(SubMode sketchSubMode, SketchKind kind)
{
    FreeHandOutline(*this, *this).MakeOutlineSketch(sketchSubMode, kind);
}
