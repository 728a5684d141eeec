#pragma once
// PartsDocument: what the tools and the exchange with files both reach of the
// document: the parts of the model, their paint in the scene's textures, the
// background picture's texture, the undo step of an edit and the user's unit.
// ToolDocument and ExchangeDocument each add what only
// they need; the document implements both, with one copy of this base. Plain
// C++: no window.
#include <cstdint>

#include "foundation/cvector.h"

namespace gomb {
class CtrlEntPtrArray;
class TScene;
class XToyModel;
class XToyModelUndoRedoData;
}

class PartsDocument {
public:
    virtual ~PartsDocument() = default;

    // ---- the model
    virtual gomb::XToyModel& Model() = 0;
    // The id a new part takes; each call hands out the next one.
    virtual int NewPartId() = 0;

    // ---- paint: the scene's textures hold the palette swatches (texture 0) and
    // the parts' paint images; the palette lists the colours (0xFFRRGGBB) by index.
    virtual gomb::TScene& Scene() = 0;
    // The sizes a fresh paint atlas takes: the paint image's width and the side of
    // a face's square, in texels.
    virtual int PaintTexWidth() const = 0;
    virtual int PaintBlockWidth() const = 0;
    // Starts the paint of a part afresh in one plain colour (a Windows colour
    // reference, red in the low byte): see part_tex_paint.h.
    virtual void InitSubToyTexPaint(int part, std::uint32_t colorRef) = 0;

    // ---- the background picture's scene texture, -1 for none
    virtual int PictureTexture() const = 0;

    // ---- the undo step of an edit: the records, a model snapshot filled by
    // SetToysUndoRedoData (or by the tools' other calls), then the step added
    virtual gomb::CtrlEntPtrArray& UndoRecords() = 0;
    // Fills data with the parts whose mesh (meshFlags) and paint (paintFlags) it
    // copies; a missing flag counts as false.
    virtual void SetToysUndoRedoData(gomb::XToyModelUndoRedoData* data, gomb::cvector<bool> meshFlags,
        gomb::cvector<bool> paintFlags) = 0;
    // Copies the records as the newest step (the redo steps go) and counts one
    // change of the project.
    virtual void AddUndoRedoData() = 0;

    // ---- the unit (0 cm, 1 mm, 2 inch)
    virtual int Unit() const = 0;
};
