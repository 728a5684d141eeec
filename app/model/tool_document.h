#pragma once
// ToolDocument: what the 3D view's tools may read and change of their document.
// A tool builds, picks, cuts, deforms and paints the parts of the model, paints
// into the scene's textures through the palette, maps the background picture
// onto parts, assembles the undo step of each edit and shows lengths in the
// user's unit; files, exchange, the settings on disk and the project itself stay
// out of its reach. The document implements it; tests may stand in for it.
// Plain C++: no window.
#include <cstdint>
#include <string>

#include "foundation/cvector.h"

class DocFlatView;
class DocToyView;

namespace gomb {
class CtrlEntPtrArray;
class TScene;
class XToyModel;
class XToyModelUndoRedoData;
}

class ToolDocument {
public:
    virtual ~ToolDocument() = default;

    // ---- the model: the parts tools build, pick, cut, deform and paint
    virtual gomb::XToyModel& Model() = 0;
    // The id a new part takes; each call hands out the next one.
    virtual int NewPartId() = 0;

    // ---- paint: the scene's textures hold the palette swatches (texture 0) and
    // the parts' paint images; the palette lists the colours (0xFFRRGGBB) by index.
    virtual gomb::TScene& Scene() = 0;
    virtual const gomb::cvector<int>& Palette() const = 0;
    // The palette index of a colour (0xFFRRGGBB), adding it with its swatch when new.
    virtual int AddTexPaintColor(std::uint32_t colour) = 0;
    // The sizes a fresh paint atlas takes: the paint image's width and the side of
    // a face's square, in texels.
    virtual int PaintTexWidth() const = 0;
    virtual int PaintBlockWidth() const = 0;
    // Starts the paint of a part afresh in one plain colour (a Windows colour
    // reference, red in the low byte): see part_tex_paint.h.
    virtual void InitSubToyTexPaint(int part, std::uint32_t colorRef) = 0;

    // ---- the background picture and the picture region mapped onto parts
    // The scene textures of the picture and of the mapped region, -1 for none.
    virtual int PictureTexture() const = 0;
    virtual int MappedPictureTexture() const = 0;
    virtual void SetMappedPictureTexture(int texture) = 0;
    // The full picture's size in pixels (0 while there is none).
    virtual int PictureWidth() const = 0;
    virtual int PictureHeight() const = 0;
    // Reads a picture file and shows it behind the model; false, changing
    // nothing of the picture, for a file it cannot read.
    virtual bool LoadBackgroundPicture(const std::string& path) = 0;

    // ---- the undo step of an edit: the tool clears the records, pushes its view
    // and sketch snapshots and a model snapshot filled by one of the three calls
    // below, then adds the step.
    virtual gomb::CtrlEntPtrArray& UndoRecords() = 0;
    // Fills data with the parts whose mesh (meshFlags) and paint (paintFlags) it
    // copies; a missing flag counts as false.
    virtual void SetToysUndoRedoData(gomb::XToyModelUndoRedoData* data, gomb::cvector<bool> meshFlags,
        gomb::cvector<bool> paintFlags) = 0;
    // Meshes only, and paint only.
    virtual void SetToysChangeUndoRedoData(gomb::XToyModelUndoRedoData* data, gomb::cvector<bool> meshFlags) = 0;
    virtual void SetToysPaintUndoRedoData(gomb::XToyModelUndoRedoData* data, gomb::cvector<bool> paintFlags) = 0;
    // Copies the records as the newest step (the redo steps go) and counts one
    // change of the project.
    virtual void AddUndoRedoData() = 0;

    // ---- lengths as the user reads them
    // The unit (0 cm, 1 mm, 2 inch) and the decimals shown (1 to 4).
    virtual int Unit() const = 0;
    virtual int Precision() const = 0;
    // The model's length per displayed unit.
    virtual double UnitScale() const = 0;
    // The factor between model lengths and the user's model size.
    virtual double ModelScale() const = 0;

    // ---- the windows to refresh after an edit (either may be null)
    virtual DocToyView* GetToyView() const = 0;
    virtual DocFlatView* GetPatView() const = 0;
};
