#pragma once
// ExchangeDocument: what the exchange with files (app/exchange) may read and
// change of the document. The exchange adds parts read from OBJ files, projects
// and part libraries, writes parts out, loads the background picture and saves
// snapshots; it records the undo step of what it added and keeps the folders the
// user last chose. The project's own file, the settings on disk, the tools and
// the windows' layout stay out of its reach. The document implements it; tests
// may stand in for it. Plain C++: no window.
#include <cstdint>
#include <string>

#include "foundation/cvector.h"
#include "foundation/points.h"

class DocFlatView;
class DocToyView;

namespace gomb {
class CtrlEntPtrArray;
class PixelImage;
class TScene;
class Texture;
class XToyModel;
class XToyModelUndoRedoData;
}

class ExchangeDocument {
public:
    virtual ~ExchangeDocument() = default;

    // ---- the model
    virtual gomb::XToyModel& Model() = 0;
    // The id a new part takes; each call hands out the next one.
    virtual int NewPartId() = 0;
    // The next part id is 0 again (a project replaced by an import).
    virtual void RestartPartIds() = 0;

    // ---- paint: the scene's textures hold the palette swatches (texture 0) and
    // the parts' paint images; the palette lists the colours (0xFFRRGGBB) by index.
    virtual gomb::TScene& Scene() = 0;
    // The palette, for merging another file's colours into it.
    virtual gomb::cvector<int>& PaletteToEdit() = 0;
    // The first scene texture, created (white) when the scene has none.
    virtual gomb::Texture& FirstTexture() = 0;
    // The paint image's width and the side of a face's square, in texels.
    virtual int PaintTexWidth() const = 0;
    virtual int PaintBlockWidth() const = 0;
    // Starts the paint of a part afresh in one plain colour (a Windows colour
    // reference, red in the low byte): see part_tex_paint.h.
    virtual void InitSubToyTexPaint(int part, std::uint32_t colorRef) = 0;

    // ---- the background picture at full size and its scene texture (-1 for none)
    virtual gomb::PixelImage& PictureImage() = 0;
    virtual int PictureTexture() const = 0;
    virtual void SetPictureTexture(int texture) = 0;

    // ---- the undo step of what the exchange added
    virtual gomb::CtrlEntPtrArray& UndoRecords() = 0;
    // Fills data with the parts whose mesh (meshFlags) and paint (paintFlags) it
    // copies; a missing flag counts as false.
    virtual void SetToysUndoRedoData(gomb::XToyModelUndoRedoData* data, gomb::cvector<bool> meshFlags,
        gomb::cvector<bool> paintFlags) = 0;
    // Copies the records as the newest step (the redo steps go) and counts one
    // change of the project.
    virtual void AddUndoRedoData() = 0;
    // Frees the steps and records one step of the whole model, with the view when
    // withView (a new project) and without it (an opened one).
    virtual void RecordBaseStep(bool withView) = 0;
    // Records the parts from firstNew on, just appended, as one step.
    virtual void RecordAppendStep(int firstNew) = 0;
    // Counts one change of the project.
    virtual void CountOneChange() = 0;

    // ---- the project around what the exchange reads
    // Asks "要保存数据吗？" before a changed model is replaced and saves on Yes.
    // False, the project to be kept, for Cancel or a save that did not happen.
    virtual bool AskToSaveChanges() = 0;
    // Starts an empty project.
    virtual bool OnNewDocument() = 0;
    // Notes that the model's lengths were scaled by scale about centre.
    virtual void RecordFitScale(const gomb::Pnt3& centre, double scale) = 0;
    // The unit (0 cm, 1 mm, 2 inch); a model from another program measures in cm
    // (the grid and the decimals stay).
    virtual int Unit() const = 0;
    virtual void MeasureInCentimetres() = 0;
    // The commands' enabled state.
    virtual bool CanAddToyToLib() const = 0;
    virtual bool CanOpenToyLib() const = 0;

    // ---- the files the user last chose, where the next dialog starts
    virtual std::string& ImportPath() = 0;
    virtual std::string& AppendPath() = 0;
    virtual std::string& ExportPath() = 0;
    virtual std::string& PicturePath() = 0;
    virtual const std::string& SavePath() const = 0;
    // Texts of a library's company and author records.
    virtual const std::string& LibraryCompany() const = 0;
    virtual const std::string& LibraryAuthor() const = 0;

    // ---- the windows to refresh (either may be null)
    virtual DocToyView* GetToyView() const = 0;
    virtual DocFlatView* GetPatView() const = 0;
};
