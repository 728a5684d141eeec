#pragma once
// CDrawDoc: the one document of the program. It owns the toy model, the scene
// whose textures hold the painted images and the palette swatches, the paint
// palette, the undo history and the settings the user sees as unit, grid size and
// last-used folders. The project manager drives it through its CBaseOperation
// slots; it writes and reads the project body of ".toy" files.
//
// Plain C++: the windows around it are reached through the small interfaces of
// doc_views.h and doc_tool.h, any of which may be absent. The 3D view's tools
// reach it only through ToolDocument (tool_document.h), the exchange with files
// through ExchangeDocument (exchange_document.h), the views through ViewDocument
// (view_document.h) and ToyViewDocument (toy_view_document.h).
#include <cstdint>
#include <memory>
#include <string>

#include "app/model/exchange_document.h"
#include "app/model/project_body.h"
#include "app/model/sub_mode.h"
#include "app/model/tool_document.h"
#include "app/model/toy_view_document.h"
#include "app/model/undo_history.h"
#include "foundation/ctrl_entity.h"
#include "foundation/cvector.h"
#include "foundation/matrix.h"
#include "foundation/pixel_image.h"
#include "foundation/points.h"
#include "foundation/scene.h"
#include "kernel/shape/xtoymodel.h"
#include "services/base_operation.h"

namespace gomb {
class CStreamFile;
class CStreamI;
class CStreamO;
class PixelImage;
class TMesh;
class TMeshBase;
class TNode;
class XToyModelUndoRedoData;
}

class DocFlatView;
class DocFrame;
class DocToyView;
class ModelSnapshotAccess;
struct OpeningProject;

// The undo list's view of the model snapshots this document records.
std::unique_ptr<ModelSnapshotAccess> NewModelSnapshotAccess();

class CDrawDoc : public CBaseOperation, public ToolDocument, public ExchangeDocument, public ToyViewDocument {
public:
    // Reads the settings, hands unit and grid to the project manager and registers
    // as its document operations.
    CDrawDoc();
    // Frees the undo steps, writes the settings back, releases the resources and
    // unregisters from the project manager.
    ~CDrawDoc() override;
    CDrawDoc(const CDrawDoc&) = delete;
    CDrawDoc& operator=(const CDrawDoc&) = delete;

    // ---- the windows around the document (any may be null)
    void SetViews(DocToyView* toyView, DocFlatView* flatView);
    void SetFrame(DocFrame* frame) { m_pFrame = frame; }
    DocToyView* GetToyView() const override { return m_pToyView; }
    DocFlatView* GetPatView() const override { return m_pPatView; }
    // The document as the 3D view hands it on (toy_view_document.h).
    ToolDocument& ForTools() override { return *this; }
    ExchangeDocument& ForExchange() override { return *this; }
    DocFrame* GetFrame() const { return m_pFrame; }
    bool IsToyViewActive() const;
    bool IsPatViewActive() const;
    // 0 or 1 while one pane is hidden, 2 while both are shown (2 without a frame).
    int SplitWindowMode() const;
    // Resets the 3D view for a new model.
    void FileNewIn3DOpen(bool unused = false);

    // ---- CBaseOperation slots
    bool NewProject() override;
    bool OnOpenFileV1000(std::string& folder, std::string& fileName, int version) override;
    bool ReadOpeningProject(CContainerBodyStream& in, const std::string& path, int version, bool text) override;
    void DropOpeningProject() override;
    bool OnSaveProject(gomb::CStreamO& file) override;
    bool OnCloseProject(std::string& folder, std::string& fileName) override;
    bool IsNeedSave() override { return m_modified; }
    // A save under a new name writes even an unchanged project: the user asked
    // for the copy.
    bool IsNeedSaveAs() override { return m_modified || m_savingAs; }
    bool CleanResource() override;
    // Writes the part-library records of the selected parts: passed on to the
    // exchange (doc_exchange.h).
    bool AddToToyLib(gomb::CStreamO& stream) override;

    // ---- settings and units
    void ReadSettings();
    void SaveSettings();
    double GetGridSize() const { return m_gridSize; }
    double& GetPickRange() { return m_pickRange; }
    void SetChangedUnitName();
    static double RatioBetweenUnits(int a, int b);
    static double RatioBetweenAUnitToMeter(int unit);
    // Unit, precision and grid back from the project manager.
    void InitialUnitSetting();
    // Refreshes after the user changed the unit or the grid size.
    void OnSetUnit();
    void OnSetGridsize();
    // The user's choice of unit (0 cm, 1 mm, 2 inch), decimals (1 to 4) and grid
    // size (in that unit): the document and the project manager take the values,
    // then OnSetUnit runs when the unit or the decimals changed and OnSetGridsize
    // when the grid did. Values outside their range are refused (false, nothing
    // changed).
    bool SetUnitAndGrid(int unit, int precision, double gridSize);

    // ---- model operations
    // Removes a part and records one undo step; false for an index outside the parts.
    bool DeleteOneModel(int index);
    void ShowHideOneModel(int index, bool show);
    // Edits of the model tree (draw_doc_tree.cpp). Each change is one undo step
    // and is drawn; false, changing and recording nothing, for an index outside
    // the parts, a refused name or link, or nothing to change.
    bool RenameOneModel(int index, const std::string& name);
    bool SetOneModelShown(int index, bool show);
    // parent -1 hangs the part at the root; a parent that is the part itself or
    // one of its descendants is refused.
    bool ReparentOneModel(int index, int parent);
    void ChangeModelNorm(gomb::TMeshBase&) {}
    // Centres the mesh and scales it to fit the 3D view; a mesh without extent in
    // x or y is left as it is.
    void SetMeshScale(gomb::TMeshBase& mesh, bool unused = false);
    // Notes that the model's lengths were scaled by scale about centre: the
    // model scale, which the ruler and the coordinates divide by, is the
    // product of every scale noted since the project began.
    void RecordFitScale(const gomb::Pnt3& centre, double scale) override;
    // A new or closed project measures in the model's own lengths again.
    void ForgetFitScales();
    void SetMeshScaleForOpenFile(gomb::TMeshBase& mesh, int, bool);
    // The palette index of a colour (0xFFRRGGBB), adding it with its swatch when new
    // (the scene's first texture is created when missing).
    int AddTexPaintColor(std::uint32_t colour) override;

    // ---- enabled state of the document's commands
    bool CanExport() const { return m_model.size() > 0; }
    bool CanAppend() const { return m_model.size() > 0; }
    bool CanAddToyToLib() const override { return m_model.size() > 0 && m_model.selIdx.size() > 0; }
    bool CanOpenToyLib() const override;

    // ---- projects: new, close and save (draw_doc_project.cpp), open
    // (draw_doc_open.cpp)
    bool OnNewDocument() override;
    // The title of the document window, set by OnNewDocument.
    static constexpr const char* kDocumentTitle = "Quillon";
    // The one filter of the project dialogs.
    static constexpr const char* kProjectFilter = "Toy Files (*.toy)|*.toy||";
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }
    // Command New: asks, then starts an empty project.
    void OnFileNew();
    // Asks "要保存数据吗？" before a changed model is replaced and saves on Yes.
    // False, the project to be kept, for Cancel or a save that did not happen.
    bool AskToSaveChanges() override;
    bool HasChangesToAskAbout() const override { return m_model.size() > 0 && m_modified; }
    // Command Open.
    void OnToyFileOpen();
    void OnToyFileOpenImpl();
    std::string ProjectDialogFolder(bool save) const;
    // Keeps the current project's path before a new or closed project drops it.
    void RememberProjectPath();
    // Hands the chosen project to the manager's open, closing the current one
    // without asking again; true when it opened.
    bool FileOperation(const std::string& path);
    // Command Save.
    bool SaveProject();
    // Command Save as.
    bool FileSaveAs();
    bool FileSaveAs(gomb::TNode& node, int viewIndex, double halfWidth);
    void UpdateOnLoading();
    // Ends every open: the views brought up to the project once more, the
    // free-hand tool in selection, tips and both views redrawn.
    void SelectAfterOpen();
    // Writes the chunks after "TYDATA"; false, writing nothing, without a part.
    bool SaveToy(gomb::CStreamO& out, gomb::TNode& node, int viewIndex, double halfWidth);
    // Puts in place the project ReadOpeningProject read, or reads the body of
    // m_openPath (from the manager's decoded copy or the plain file) and puts it in place.
    bool LoadToy(gomb::TNode& node, int& viewIndex, double& halfWidth, int version);

    // ---- requests passed on to the exchange with files (doc_exchange.h)
    // Loads the background picture at path.
    bool LoadBackgroundPicture(const std::string& path) override;
    // Replaces the project with the groups of the OBJ file at path, or of one
    // asked for.
    bool ImportFile(std::string path) override;
    bool ImportFile() override;

    // ---- undo and redo
    void AddUndoRedoData() override;
    bool IsCanUnDo() const { return m_history.CanUndo(); }
    bool IsCanReDo() const { return m_history.CanRedo(); }
    void Undo();
    void Redo();
    void SetToysUndoRedoData(gomb::XToyModelUndoRedoData* data, gomb::cvector<bool> meshFlags,
        gomb::cvector<bool> paintFlags) override;
    void SetToysChangeUndoRedoData(gomb::XToyModelUndoRedoData* data, gomb::cvector<bool> meshFlags) override;
    void SetToysPaintUndoRedoData(gomb::XToyModelUndoRedoData* data, gomb::cvector<bool> paintFlags) override;
    void RecoverToyFromUndoRedoData(const gomb::XToyModelUndoRedoData* data, int record, int part);
    // SetToysUndoRedoData, the snapshots taking the flat-mesh copies given.
    void RecordToys(gomb::XToyModelUndoRedoData* data, const gomb::cvector<bool>& meshFlags,
        const gomb::cvector<bool>& paintFlags);
    // Before a step records them, the pencil lines of the flagged parts are laid
    // onto their meshes as the edit left them.
    void BringPencilLinesAlong(const gomb::cvector<bool>& meshFlags);
    void KeepPencilLines(int part) override;
    void RecoverPaintFromUndoRedoData(const gomb::XToyModelUndoRedoData* data, int record, int part);
    // Frees the steps and records one step of the whole model, with the view when
    // withView (a new project) and without it (an opened one).
    void RecordBaseStep(bool withView) override;
    // Records the parts from firstNew on, just appended, as one step.
    void RecordAppendStep(int firstNew) override;
    // The first scene texture, created (white) when the scene has none.
    gomb::Texture& FirstTexture() override;
    const UndoHistory& History() const { return m_history; }
    int UndoIndex() const { return m_history.Index(); }
    int UndoStepCount() const { return m_history.Count(); }

    // ---- the rest of what the tools reach (tool_document.h)
    gomb::XToyModel& Model() override { return m_model; }
    int NewPartId() override { return m_nextToyId++; }
    gomb::TScene& Scene() override { return m_scene; }
    const gomb::cvector<int>& Palette() const override { return m_palette; }
    int PaintTexWidth() const override { return m_texWidth; }
    int PaintBlockWidth() const override { return m_blockWidth; }
    void InitSubToyTexPaint(int part, std::uint32_t colorRef) override;
    int PictureTexture() const override { return m_bgTexture; }
    int MappedPictureTexture() const override { return m_mapTexture; }
    void SetMappedPictureTexture(int texture) override { m_mapTexture = texture; }
    int PictureWidth() const override { return int(m_bgImage.Width()); }
    int PictureHeight() const override { return int(m_bgImage.Height()); }
    gomb::CtrlEntPtrArray& UndoRecords() override { return m_undoRecords; }
    int Unit() const override { return m_unit; }
    int Precision() const override { return m_precision; }
    double UnitScale() const override { return GetUnitScale(); }
    double ModelScale() const override { return m_modelScale; }

    // ---- the rest of what the exchange with files reaches (exchange_document.h)
    void RestartPartIds() override { m_nextToyId = 0; }
    gomb::cvector<int>& PaletteToEdit() override { return m_palette; }
    gomb::PixelImage& PictureImage() override { return m_bgImage; }
    void SetPictureTexture(int texture) override { m_bgTexture = texture; }
    // A change as an undo step counts one: the project then holds something to save.
    void CountOneChange() override
    {
        SetModify(true);
        m_modified = true;
    }
    void MeasureInCentimetres() override
    {
        m_unit = 0;
        SetChangedUnitName();
    }
    std::string& ImportPath() override { return m_importPath; }
    std::string& AppendPath() override { return m_appendPath; }
    std::string& ExportPath() override { return m_exportPath; }
    std::string& PicturePath() override { return m_bgPath; }
    std::string& LibraryPath() override { return m_libraryPath; }
    const std::string& SavePath() const override { return m_savePath; }
    const std::string& LibraryCompany() const override { return m_libCompany; }
    const std::string& LibraryAuthor() const override { return m_libAuthor; }

    // ---- state
    DocFrame* m_pFrame = nullptr;
    gomb::TScene m_scene;
    double m_pickRange = 10.0;
    std::string m_openingPath;
    bool m_askOpenFile = true;
    gomb::XToyModel m_model;
    int m_nextToyId = 0;
    // The paint layout of a new document.
    static constexpr int kNewTexWidth = 512;
    static constexpr int kNewBlockWidth = 16;
    int m_texWidth = kNewTexWidth;
    int m_blockWidth = kNewBlockWidth;
    gomb::cvector<int> m_palette;
    gomb::CtrlEntPtrArray m_undoRecords;
    double m_modelScale = 1.0;
    gomb::Pnt3 m_viewCorner0;
    gomb::Pnt3 m_viewCorner1;
    gomb::MatX4 m_loadedLocal = gomb::MatX4::IdentityMatrix;
    gomb::MatX4 m_loadedGlobal = gomb::MatX4::IdentityMatrix;
    double m_loadedHalfWidth = 500.0;
    bool m_savingAs = false; // true while 另存为 writes
    double m_unitsPerCm = 1.0;
    gomb::cvector<gomb::Pnt3> m_fitCenters;
    gomb::cvector<double> m_fitScales;
    std::string m_openPath;
    std::string m_savePath;
    std::string m_lastProjectPath;  // the last project file of this session, kept over 新建
    std::string m_importPath;
    std::string m_appendPath;
    // The part library last saved or opened through its dialog.
    std::string m_libraryPath;
    std::string m_exportPath;
    int m_bgTexture = -1;
    int m_mapTexture = -1;
    // The background picture at full size and the file it came from.
    gomb::PixelImage m_bgImage;
    std::string m_bgPath;
    // Texts of a library's company and author records; nothing sets them.
    std::string m_libCompany;
    std::string m_libAuthor;

private:
    // Records one step of the model with the given mesh flags and no paint.
    void RecordModelChange(const gomb::cvector<bool>& meshFlags, SubMode mode);
    // Restores the state of the step that became current.
    void RestoreCurrentStep(bool undo);
    void RestoreModelSnapshot(const gomb::XToyModelUndoRedoData& data, bool undo);
    void PaintPaletteSwatches(ProjectBodyValues& values);
    // A project to read into, starting from the values a body may leave unset.
    std::unique_ptr<OpeningProject> NewOpeningProject() const;
    // Takes the parts, paint pictures, palette and values of a project read whole.
    void InstallOpeningProject(OpeningProject& project);
    bool WriteModelBlock(gomb::CStreamO& out);
    // The refresh common to a change of unit and of grid size.
    void RefreshAfterSettingChange();

    DocToyView* m_pToyView = nullptr;
    DocFlatView* m_pPatView = nullptr;
    std::string m_title;
    std::unique_ptr<ModelSnapshotAccess> m_snapshotAccess;
    // The project the check before an open read (ReadOpeningProject), until the
    // open puts it in place or the manager drops it.
    std::unique_ptr<OpeningProject> m_opening;
    UndoHistory m_history;
};
