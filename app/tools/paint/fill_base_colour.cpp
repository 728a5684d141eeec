/*
 * Turns both colours into palette indices, has the plain faces showing each counted, and takes the
 * new colour from the palette if the fill wins.
 */
#include "app/tools/paint/fill_base_colour.h"

#include "app/model/tool_document.h"
#include "app/tools/paint/paint_texels.h"
#include "kernel/shape/xtoymodel.h"

bool UpdateBaseColorAfterFill(ToolDocument& doc, int part, int colourIndex)
{
    if (part < 0 || part >= doc.Model().size())
        return false;
    gomb::XSubToy& toy = doc.Model().subToys[part];
    const int base = doc.AddTexPaintColor(painttexels::PackedFromColorRef(toy.color));
    // Equal counts keep the old colour.
    if (!painttexels::FillOutnumbersBase(toy.mesh3D, colourIndex, base))
        return false;
    toy.color = painttexels::ToColorRef(painttexels::PaletteColour(doc.Palette(), colourIndex));
    return true;
}
