#pragma once
// ToolDocument: what the 3D view's tools may read and change of their document.
// A tool builds, picks, cuts, deforms and paints the parts of the model, paints
// into the scene's textures through the palette, maps the background picture
// onto parts, assembles the undo step of each edit and shows lengths in the
// user's unit; files, exchange, the settings on disk and the project itself stay
// out of its reach. What it shares with the exchange with files is in
// PartsDocument. The document implements it; tests may stand in for it.
// Plain C++: no window.
#include <cstdint>
#include <string>

#include "app/model/parts_document.h"
#include "foundation/cvector.h"

namespace gomb {
class XToyModelUndoRedoData;
}

class ToolDocument : public virtual PartsDocument {
public:
    // ---- paint: the palette lists the colours (0xFFRRGGBB) by index
    virtual const gomb::cvector<int>& Palette() const = 0;
    // The palette index of a colour (0xFFRRGGBB), adding it with its swatch when new.
    virtual int AddTexPaintColor(std::uint32_t colour) = 0;

    // ---- the background picture and the picture region mapped onto parts
    // The scene texture of the mapped region, -1 for none.
    virtual int MappedPictureTexture() const = 0;
    virtual void SetMappedPictureTexture(int texture) = 0;
    // The full picture's size in pixels (0 while there is none).
    virtual int PictureWidth() const = 0;
    virtual int PictureHeight() const = 0;
    // Reads a picture file and shows it behind the model; false, changing
    // nothing of the picture, for a file it cannot read.
    virtual bool LoadBackgroundPicture(const std::string& path) = 0;

    // ---- the undo step of an edit: the tool clears the records, pushes its view
    // and sketch snapshots and a model snapshot filled by SetToysUndoRedoData or
    // one of the two calls below, then adds the step.
    // Meshes only, and paint only.
    virtual void SetToysChangeUndoRedoData(gomb::XToyModelUndoRedoData* data, gomb::cvector<bool> meshFlags) = 0;
    virtual void SetToysPaintUndoRedoData(gomb::XToyModelUndoRedoData* data, gomb::cvector<bool> paintFlags) = 0;
    // A pencil line was drawn on the part: drawing records no step, so the
    // part's last recorded mesh takes its lines as they stand, for an undo back
    // to it across an edit that remakes the faces.
    virtual void KeepPencilLines(int part) = 0;

    // ---- lengths as the user reads them (the unit: PartsDocument::Unit)
    // The decimals shown (1 to 4).
    virtual int Precision() const = 0;
    // The model's length per displayed unit.
    virtual double UnitScale() const = 0;
    // The factor between model lengths and the user's model size.
    virtual double ModelScale() const = 0;
};
