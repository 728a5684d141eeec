#pragma once
// ExchangeDocument: what the exchange with files (app/exchange) may read and
// change of the document. The exchange adds parts read from OBJ files, projects
// and part libraries, writes parts out, loads the background picture and saves
// snapshots; it records the undo step of what it added and keeps the folders the
// user last chose. The project's own file, the settings on disk, the tools and
// the windows' layout stay out of its reach. What it shares with the tools is in
// PartsDocument. The document implements it; tests may stand in for it. Plain
// C++: no window.
#include <string>

#include "app/model/parts_document.h"
#include "foundation/cvector.h"
#include "foundation/points.h"

class DocFlatView;
class DocToyView;

namespace gomb {
class PixelImage;
class Texture;
}

class ExchangeDocument : public virtual PartsDocument {
public:
    // ---- the model
    // The next part id is 0 again (a project replaced by an import).
    virtual void RestartPartIds() = 0;

    // ---- paint
    // The palette, for merging another file's colours into it.
    virtual gomb::cvector<int>& PaletteToEdit() = 0;
    // The first scene texture, created (white) when the scene has none.
    virtual gomb::Texture& FirstTexture() = 0;

    // ---- the background picture at full size (its texture:
    // PartsDocument::PictureTexture)
    virtual gomb::PixelImage& PictureImage() = 0;
    virtual void SetPictureTexture(int texture) = 0;

    // ---- the undo step of what the exchange added (see PartsDocument for a step
    // of the records)
    // Frees the steps and records one step of the whole model, with the view when
    // withView (a new project) and without it (an opened one).
    virtual void RecordBaseStep(bool withView) = 0;
    // Records the parts from firstNew on, just appended, as one step.
    virtual void RecordAppendStep(int firstNew) = 0;
    // Counts one change of the project, which then has something to save.
    virtual void CountOneChange() = 0;

    // ---- the project around what the exchange reads
    // Asks "要保存数据吗？" before a changed model is replaced and saves on Yes.
    // False, the project to be kept, for Cancel or a save that did not happen.
    virtual bool AskToSaveChanges() = 0;
    // Whether AskToSaveChanges would ask now.
    virtual bool HasChangesToAskAbout() const = 0;
    // Starts an empty project.
    virtual bool OnNewDocument() = 0;
    // Notes that the model's lengths were scaled by scale about centre.
    virtual void RecordFitScale(const gomb::Pnt3& centre, double scale) = 0;
    // A model from another program measures in cm (the grid and the decimals
    // stay).
    virtual void MeasureInCentimetres() = 0;
    // The commands' enabled state.
    virtual bool CanAddToyToLib() const = 0;
    virtual bool CanOpenToyLib() const = 0;

    // ---- the files the user last chose, where the next dialog starts
    virtual std::string& ImportPath() = 0;
    virtual std::string& AppendPath() = 0;
    virtual std::string& ExportPath() = 0;
    virtual std::string& PicturePath() = 0;
    // The part library last saved or opened through its dialog.
    virtual std::string& LibraryPath() = 0;
    virtual const std::string& SavePath() const = 0;
    // Texts of a library's company and author records.
    virtual const std::string& LibraryCompany() const = 0;
    virtual const std::string& LibraryAuthor() const = 0;

    // ---- the windows to refresh after an exchange (either may be null); the
    // tools refresh their own view through ToolView instead
    virtual DocToyView* GetToyView() const = 0;
    virtual DocFlatView* GetPatView() const = 0;
};
