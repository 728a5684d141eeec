#include "app/model/draw_doc.h"

#include <cmath>
#include <exception>
#include <memory>
#include <utility>

#include "app/model/doc_exchange.h"
#include "app/model/doc_settings.h"
#include "app/model/doc_tool.h"
#include "app/model/doc_units.h"
#include "app/model/doc_views.h"
#include "app/model/model_snapshot_access.h"
#include "app/model/opening_project.h"
#include "app/model/palette_swatches.h"
#include "foundation/stream_file.h"
#include "foundation/texture.h"
#include "platform/file.h"
#include "platform/file_dialog.h"
#include "platform/late_release.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "platform/wait_cursor.h"
#include "services/bz_container.h"
#include "services/container_body.h"
#include "services/ini_file.h"
#include "services/log.h"
#include "services/project_paths.h"
#include "services/sys_manager.h"

namespace {

const char* const kCannotOpen = "无法打开该文件！";
const char* const kReadError = "读入数据时出现错误！";
const char* const kOpenException = "无法打开该文件。请选择其他文件！";
const char* const kAskClear = "要清除现有的模型吗？";
const char* const kAskSave = "要保存数据吗？";
const char* const kToyFilter = "Toy Files (*.toy)|*.toy||";

// The extension from the last "." of the file name, as it is written.
std::string ExactExtension(const std::string& path)
{
    std::string folder, name;
    projectpath::Split(path, folder, name);
    const std::string::size_type dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// Empties the scene for a new document. The palette texture, when it is the plain
// one the document made, is made blank again in place rather than anew: every new
// document, and the reset after every refused open, would otherwise allocate and
// fill a fresh 1 MB picture. The view's texture cache follows the pixels, not the
// texture object, so the blank pixels are shown.
void ResetScene(gomb::TScene& scene)
{
    gomb::Texture* palette = scene.GetTextureCount() > 0 ? scene.GetTexture(0) : nullptr;
    if (!palette || palette->GetName().len() != 0) {
        scene.Clear();
        return;
    }
    // The parts' pictures are freed off this thread (see OnNewDocument).
    auto pictures = std::make_unique<gomb::TScene>();
    pictures->TakeTextures(scene, 1);
    platform::ReleaseLater(std::move(pictures));
    scene.GetRootNode()->Clear();
    scene.ClearObject();
    scene.ClearProperty();
    palette->Reload(false);
}

// Image 0 is the palette, shared by every part; the part's own pictures moved
// by shift places in the scene.
void ShiftPaintImages(TexPaint& paint, int shift)
{
    for (unsigned i = 1; i < paint.imageTexIdx.size(); ++i)
        paint.imageTexIdx[int(i)] += shift;
}

} // namespace

namespace {

DocExchange& Exchange()
{
    static DocExchange exchange;
    return exchange;
}

} // namespace

void SetDocExchange(DocExchange exchange)
{
    Exchange() = std::move(exchange);
}

const DocExchange& GetDocExchange()
{
    return Exchange();
}

bool CDrawDoc::ImportFile(std::string path)
{
    return Exchange().importObj && Exchange().importObj(*this, path);
}

bool CDrawDoc::ImportFile()
{
    return Exchange().askImportObj && Exchange().askImportObj(*this);
}

bool CDrawDoc::LoadBackgroundPicture(const std::string& path)
{
    return Exchange().loadPicture && Exchange().loadPicture(*this, path);
}

bool CDrawDoc::AddToToyLib(gomb::CStreamO& stream)
{
    return Exchange().writeLibraryRecords && Exchange().writeLibraryRecords(*this, stream);
}

// ------------------------------------------------------------------ construction

CDrawDoc::CDrawDoc()
    : m_snapshotAccess(NewModelSnapshotAccess()), m_history(*m_snapshotAccess)
{
    ReadSettings();
    if (m_unit < 0) {
        m_unit = 0;
        m_unitName = "cm";
    }
    if (!(m_gridSize > 0.0) || !std::isfinite(m_gridSize))
        m_gridSize = 10.0;
    m_unitsPerCm = RatioBetweenUnits(m_unit, 0);
    if (CSysManager* manager = CSysManager::GetInstance()) {
        manager->SetUnitAndPrecision(m_unit, m_precision, m_unitName, 0);
        manager->SetGridSize(m_gridSize * GetUnitScale(), 0);
        manager->SetSysOp(this);
    }
}

CDrawDoc::~CDrawDoc()
{
    m_history.Reset(-1);
    m_undoRecords.clear();
    SaveSettings();
    CleanResource();
    // The manager must never call into a destroyed document.
    CSysManager* manager = CSysManager::GetInstance();
    if (manager && manager->m_sysOp == this)
        manager->SetSysOp(nullptr);
}

void CDrawDoc::SetViews(DocToyView* toyView, DocFlatView* flatView)
{
    m_pToyView = toyView;
    m_pPatView = flatView;
}

bool CDrawDoc::IsToyViewActive() const
{
    return m_pToyView && m_pToyView->IsActive();
}

bool CDrawDoc::IsPatViewActive() const
{
    return m_pPatView && m_pPatView->IsActive();
}

void CDrawDoc::FileNewIn3DOpen(bool)
{
    if (m_pToyView)
        m_pToyView->FileNewIn3DOpen();
}

int CDrawDoc::SplitWindowMode() const
{
    return m_pFrame ? m_pFrame->SplitWindowMode() : 2;
}

// ------------------------------------------------------------------ settings and units

void CDrawDoc::ReadSettings()
{
    const DocSettings s = ReadDocSettings(cfg_quil);
    m_unit = s.unit;
    SetChangedUnitName();
    m_gridSize = s.gridSize;
    m_openPath = s.openPath;
    m_savePath = s.savePath;
    m_importPath = s.importPath;
    m_appendPath = s.appendPath;
    m_exportPath = s.exportPath;
}

void CDrawDoc::SaveSettings()
{
    DocSettings s;
    s.unit = m_unit;
    s.gridSize = m_gridSize;
    s.openPath = m_openPath;
    s.savePath = m_savePath;
    s.importPath = m_importPath;
    s.appendPath = m_appendPath;
    s.exportPath = m_exportPath;
    SaveDocSettings(cfg_quil, s);
}

void CDrawDoc::SetChangedUnitName()
{
    m_unitName = docunits::UnitName(m_unit);
}

double CDrawDoc::RatioBetweenUnits(int a, int b)
{
    return docunits::RatioBetweenUnits(a, b);
}

double CDrawDoc::RatioBetweenAUnitToMeter(int unit)
{
    return docunits::RatioBetweenAUnitToMeter(unit);
}

void CDrawDoc::InitialUnitSetting()
{
    CSysManager* manager = CSysManager::GetInstance();
    if (!manager)
        return;
    manager->GetUnitAndPrecision(m_unit, m_precision, m_unitName, 0);
    m_gridSize = manager->GetGridSize(0) / GetUnitScale();
    m_unitsPerCm = RatioBetweenUnits(m_unit, 0);
}

void CDrawDoc::RefreshAfterSettingChange()
{
    if (m_pToyView) {
        m_pToyView->ClearCurrentPart();
        m_pToyView->Render();
    }
    if (m_pPatView && m_model.size() > 0) {
        m_pPatView->Render();
        m_pPatView->ShowStatusMessage();
    }
    if (m_pFrame)
        m_pFrame->RefreshToolbar();
}

void CDrawDoc::OnSetUnit()
{
    RefreshAfterSettingChange();
    ChangUnitAndPrecision(m_pFrame ? m_pFrame->ModuleId() : 0);
    m_unitsPerCm = RatioBetweenUnits(m_unit, 0);
    if (m_pToyView)
        m_pToyView->Render();
    if (m_pPatView)
        m_pPatView->Render();
}

void CDrawDoc::OnSetGridsize()
{
    RefreshAfterSettingChange();
    ChangeGridSize(m_pFrame ? m_pFrame->ModuleId() : 0);
    if (m_pToyView)
        m_pToyView->Render();
    if (m_pPatView)
        m_pPatView->Render();
}

bool CDrawDoc::SetUnitAndGrid(int unit, int precision, double gridSize)
{
    if (unit < 0 || unit > 2 || precision < 1 || precision > 4 || !(gridSize > 0.0) || !(gridSize <= 1e6))
        return false;
    const bool unitChanged = unit != m_unit || precision != m_precision;
    // The grid's size on the screen changes with the unit as well as with its number.
    const bool gridChanged = unit != m_unit || gridSize != m_gridSize;
    m_unit = unit;
    m_precision = precision;
    SetChangedUnitName();
    m_gridSize = gridSize;
    // Activating the window takes the values back from the manager.
    if (CSysManager* manager = CSysManager::GetInstance()) {
        manager->SetUnitAndPrecision(m_unit, m_precision, m_unitName, 0);
        manager->SetGridSize(m_gridSize * GetUnitScale(), 0);
    }
    if (unitChanged)
        OnSetUnit();
    if (gridChanged)
        OnSetGridsize();
    return true;
}

bool CDrawDoc::CleanResource()
{
    try {
        (void)GetToyView();
        (void)GetPatView();
    } catch (...) {
        return false;
    }
    return true;
}

bool CDrawDoc::CanOpenToyLib() const
{
    DocTool* tool = m_pToyView ? m_pToyView->CurrentTool() : nullptr;
    DocFreeHandTool* freeHand = tool ? tool->AsFreeHand() : nullptr;
    return !(freeHand && freeHand->GetSubMode() == 11);
}

// ------------------------------------------------------------------ model operations

bool CDrawDoc::DeleteOneModel(int index)
{
    if (index < 0 || index >= m_model.size())
        return false;
    if (m_pToyView)
        m_pToyView->ReleasePartBuffers(index);
    m_model.DeleteOneModel(index);
    if (m_pToyView) {
        if (DocModelTree* tree = m_pToyView->ModelTree())
            tree->UpdateModelTree();
        DocTool* tool = m_pToyView->CurrentTool();
        if (DocFreeHandTool* freeHand = tool ? tool->AsFreeHand() : nullptr)
            freeHand->ClearPickedParts();
        m_pToyView->Render();
    }
    RecordModelChange(gomb::cvector<bool>(unsigned(m_model.size()), false), -1);
    return true;
}

void CDrawDoc::ShowHideOneModel(int index, bool show)
{
    if (index < 0 || index >= m_model.size())
        return;
    m_model.subToys[index].visible = show;
    if (m_pToyView)
        m_pToyView->Render();
}

void CDrawDoc::SetMeshScale(gomb::TMeshBase& mesh, bool)
{
    if (m_pToyView)
        m_pToyView->GetViewCorners(m_viewCorner0, m_viewCorner1);
    mesh.ComputeMeshBox3D();
    gomb::Pnt3 max, min;
    mesh.GetRect3D(max, min);
    const gomb::Pnt3 c = (max + min) * 0.5;
    const double dx = max.x - min.x;
    const double dy = max.y - min.y;
    const double a = std::fabs(m_viewCorner1.x - m_viewCorner0.x);
    const double b = std::fabs(m_viewCorner1.y - m_viewCorner0.y);
    // A flat or empty mesh has no extent to fit, and a view without size no room.
    if (!(dx > 0.0) || !(dy > 0.0) || !(a > 0.0) || !(b > 0.0))
        return;
    double s = (a / b < dx / dy) ? a / dx : b / dy;
    s *= 0.88;
    for (int i = 0; i < int(mesh.GetVNum()); ++i) {
        gomb::Pnt3& p = mesh.GetV(i).Pos();
        p = (p - c) * s;
    }
    mesh.ComputeMeshBox3D();
    RecordFitScale(c, s);
}

void CDrawDoc::RecordFitScale(const gomb::Pnt3& centre, double scale)
{
    m_fitCenters.push_back(centre);
    m_fitScales.push_back(scale);
    m_modelScale = 1.0;
    for (unsigned i = 0; i < m_fitScales.size(); ++i)
        m_modelScale *= m_fitScales[int(i)];
}

void CDrawDoc::ForgetFitScales()
{
    m_fitCenters.clear();
    m_fitScales.clear();
    m_modelScale = 1.0;
}

void CDrawDoc::SetMeshScaleForOpenFile(gomb::TMeshBase& mesh, int, bool)
{
    SetMeshScale(mesh, false);
}

gomb::Texture& CDrawDoc::FirstTexture()
{
    if (m_scene.GetTextureCount() == 0) {
        const unsigned i = m_scene.CreateTexture();
        m_scene.GetTexture(i)->Reload(false);
    }
    return *m_scene.GetTexture(0);
}

int CDrawDoc::AddTexPaintColor(std::uint32_t colour)
{
    return palette::AddColor(m_palette, colour, FirstTexture(), m_texWidth, m_blockWidth);
}

void CDrawDoc::PaintPaletteSwatches(ProjectBodyValues& values)
{
    gomb::Texture& texture = FirstTexture();
    // Colours beyond the last swatch have no place in the texture: they are dropped.
    const int capacity = palette::SwatchCapacity(texture, values.texWidth, values.blockWidth);
    if (int(values.palette.size()) > capacity)
        values.palette.resize(unsigned(capacity));
    for (unsigned i = 0; i < values.palette.size(); ++i)
        palette::PaintSwatch(texture, values.texWidth, values.blockWidth, int(i),
            std::uint32_t(values.palette[int(i)]));
}

// ------------------------------------------------------------------ new and close

bool CDrawDoc::NewProject()
{
    if (CSysManager* manager = CSysManager::GetInstance())
        manager->CloseProject(false);
    if (m_pFrame)
        m_pFrame->ActivateAndClearStatus();
    return true;
}

bool CDrawDoc::OnNewDocument()
{
    RememberProjectPath();
    cLog.PutLog(1, "CDrawDoc::OnNewDocument", "begin");
    cLog.PutLog(1, "CDrawDoc::OnNewDocument", "clear operation");
    if (m_pToyView)
        m_pToyView->ChangeToFreeHandDrawToy();
    // The old parts, their pictures and undo steps are plain memory, freed on
    // another thread: letting go of a big model here would hold up the open
    // that follows.
    platform::ReleaseLater(std::move(m_model.subToys));
    m_model.clear();
    ResetScene(m_scene);
    m_title = kDocumentTitle;
    if (m_pToyView)
        m_pToyView->RegisterAsCurrentView();
    if (m_pFrame)
        m_pFrame->ActivateToyPane();
    m_bgTexture = -1;
    m_mapTexture = -1;
    m_texWidth = kNewTexWidth;
    m_blockWidth = kNewBlockWidth;
    m_palette.clear();
    FirstTexture();
    cLog.PutLog(1, "CDrawDoc::OnNewDocument", "clear undredo");
    m_nextToyId = 0;
    if (m_pToyView)
        if (DocModelTree* tree = m_pToyView->ModelTree())
            tree->Hide();
    RecordBaseStep(true);
    m_bgImage.Clear();
    cLog.PutLog(1, "CDrawDoc::OnNewDocument", "exit");
    return true;
}

void CDrawDoc::OnFileNew()
{
    if (platform::Prompt(kAskClear, platform::MsgButtons::YesNo) != platform::MsgAnswer::Yes)
        return;
    ForgetFitScales();
    if (CSysManager* manager = CSysManager::GetInstance())
        manager->NewProject();
    m_model.clear();
    if (m_pToyView) {
        m_pToyView->ClearPickedPoints();
        m_pToyView->ChangeToFreeHandDrawToy();
        // The new project starts in the sketch tool: the status line, cleared
        // with the old project, says what a stroke does.
        m_pToyView->ShowToolHint();
        m_pToyView->Render();
    }
    if (m_pPatView)
        m_pPatView->Render();
    m_modified = false;
    if (m_pToyView)
        m_pToyView->ResetNodesToDefault();
}

bool CDrawDoc::OnCloseProject(std::string&, std::string&)
{
    RememberProjectPath();
    if (m_pFrame) {
        const int mode = m_pFrame->SplitWindowMode();
        if (mode == 0)
            m_pFrame->ShowSplitterSide(1);
        else if (mode == 1)
            m_pFrame->ShowSplitterSide(0);
    }
    OnNewDocument();
    ForgetFitScales();
    if (m_pToyView)
        m_pToyView->FileNewIn3DOpen();
    m_modified = false;
    return true;
}

// ------------------------------------------------------------------ save

bool CDrawDoc::OnSaveProject(gomb::CStreamO& file)
{
    // The body is binary whatever the stream was set to.
    file.set_ascii(false);
    file << "TYDATA" << "\n";
    gomb::TNode identity;
    gomb::TNode& node = m_pToyView ? m_pToyView->SceneNode() : identity;
    const int viewIndex = m_pToyView ? m_pToyView->ViewIndex() : 0;
    const double halfWidth = m_pToyView ? m_pToyView->HalfWidth() : m_loadedHalfWidth;
    // The modified state is cleared by the manager once the file is really written.
    return SaveToy(file, node, viewIndex, halfWidth);
}

bool CDrawDoc::SaveToy(gomb::CStreamO& out, gomb::TNode& node, int, double halfWidth)
{
    // Parts without a mesh are not saved: each removal is an undo step of its own.
    for (int i = m_model.size() - 1; i >= 0; --i) {
        const gomb::TMesh& mesh = m_model.subToys[i].mesh3D;
        if (mesh.GetVNum() == 0 || mesh.GetFNum() == 0)
            DeleteOneModel(i);
    }
    if (m_model.size() == 0)
        return false;
    ProjectBodyValues values;
    values.unit = m_unit;
    values.local = node.GetLocalMatrix();
    values.global = node.GetGlobalMatrix();
    values.halfWidth = halfWidth;
    values.texWidth = m_texWidth;
    values.blockWidth = m_blockWidth;
    values.palette = m_palette;
    return projectbody::WriteChunks(out, values, [this](gomb::CStreamO& o) { return WriteModelBlock(o); });
}

bool CDrawDoc::SaveProject()
{
    CSysManager* manager = CSysManager::GetInstance();
    if (!manager)
        return false;
    const std::string path = manager->GetFilePath();
    if (projectpath::LowerExtension(path) == ".toy") {
        if (!IsNeedSave())
            return false;
        platform::WaitCursor wait;
        return manager->SaveProject(path, false);
    }
    const bool ok = FileSaveAs();
    if (ok)
        m_modified = false;
    return ok;
}

bool CDrawDoc::FileSaveAs()
{
    if (!IsNeedSaveAs())
        return false;
    gomb::TNode identity;
    gomb::TNode& node = m_pToyView ? m_pToyView->SceneNode() : identity;
    return FileSaveAs(node, m_pToyView ? m_pToyView->ViewIndex() : 0,
        m_pToyView ? m_pToyView->HalfWidth() : m_loadedHalfWidth);
}

bool CDrawDoc::FileSaveAs(gomb::TNode&, int, double)
{
    CSysManager* manager = CSysManager::GetInstance();
    if (!manager || !manager->IsNeedSaveAs())
        return false;
    platform::FileDialogRequest request;
    request.save = true;
    request.defaultExt = "toy";
    request.filter = kToyFilter;
    request.overwritePrompt = true;
    request.folder = ProjectDialogFolder(true);
    std::string name = manager->GetFileName();
    const std::string::size_type dot = name.find_last_of('.');
    request.presetName = dot == std::string::npos ? name : name.substr(0, dot);
    std::optional<std::string> chosen = platform::AskFilePath(request);
    if (!chosen || chosen->empty())
        return false;
    std::string path = *chosen;
    // The dialog offers one filter, the toy files: its extension is added.
    if (projectpath::LowerExtension(path) != ".toy")
        path += ".toy";
    if (!manager->SaveProject(path, false))
        return false;
    manager->SetFilePath(path);
    m_savePath = path;
    return true;
}

// ------------------------------------------------------------------ open

bool CDrawDoc::AskToSaveChanges()
{
    if (m_model.size() == 0 || !IsNeedSave())
        return true;
    switch (platform::Prompt(kAskSave, platform::MsgButtons::YesNoCancel)) {
    case platform::MsgAnswer::Yes: return SaveProject();
    case platform::MsgAnswer::No: return true;
    default: return false;
    }
}

void CDrawDoc::OnToyFileOpen()
{
    if (AskToSaveChanges())
        OnToyFileOpenImpl();
}

void CDrawDoc::RememberProjectPath()
{
    CSysManager* manager = CSysManager::GetInstance();
    if (manager && !manager->GetFilePath().empty())
        m_lastProjectPath = manager->GetFilePath();
}

// The project dialogs start where the user last worked: the current project's
// folder, else that of the project last saved or opened in this session, else
// the folders of the last saved and opened projects kept in the settings (the
// dialog's own one first).
std::string CDrawDoc::ProjectDialogFolder(bool save) const
{
    CSysManager* manager = CSysManager::GetInstance();
    const std::string current = manager ? manager->GetFilePath() : std::string();
    return save ? platform::DialogStartFolder({current, m_lastProjectPath, m_savePath, m_openPath})
                : platform::DialogStartFolder({current, m_lastProjectPath, m_openPath, m_savePath});
}

void CDrawDoc::OnToyFileOpenImpl()
{
    CSysManager* manager = CSysManager::GetInstance();
    std::string path;
    if (m_askOpenFile) {
        platform::FileDialogRequest request;
        request.save = false;
        request.defaultExt = "toy";
        request.filter = kToyFilter;
        request.fileMustExist = true;
        request.overwritePrompt = false;
        request.folder = ProjectDialogFolder(false);
        std::optional<std::string> chosen = platform::AskFilePath(request);
        if (!chosen || chosen->empty())
            return;
        path = *chosen;
        if (ExactExtension(path) != ".toy" || !platform::IsRegularFile(path)) {
            platform::Message(kCannotOpen);
            return;
        }
        // A file that is no readable project leaves the current project open.
        if (manager && !manager->CheckOpenable(path))
            return;
        if (manager)
            manager->CloseProject(false);
    } else {
        path = m_openingPath;
        if (ExactExtension(path) == ".toy" && manager && !manager->CheckOpenable(path))
            return;
    }
    platform::WaitCursor wait;
    OnNewDocument();
    if (ExactExtension(path) != ".toy")
        return;
    m_openPath = path;
    if (m_pToyView)
        m_pToyView->FileNewIn3DOpen();
    if (!FileOperation())
        return;
    if (manager)
        manager->SetFilePath(path);
    m_openPath = path;
    UpdateOnLoading();
    SelectAfterOpen();
}

// An opened project starts in selection, whichever road opened it (the open
// dialog, a recent file, a dropped file or the command line): a tool left on
// from the project before would act on parts the user has not seen yet.
void CDrawDoc::SelectAfterOpen()
{
    if (m_pToyView) {
        m_pToyView->ChangeToFreeHandDrawToy();
        DocTool* tool = m_pToyView->CurrentTool();
        if (DocFreeHandTool* freeHand = tool ? tool->AsFreeHand() : nullptr)
            freeHand->SetSubMode(-1);
        m_pToyView->UpdateTipsPage();
        m_pToyView->ShowToolHint();
        if (tool)
            tool->Reset();
        m_pToyView->Render();
    }
    if (m_pPatView)
        m_pPatView->Render();
}

bool CDrawDoc::FileOperation()
{
    CSysManager* manager = CSysManager::GetInstance();
    const std::string extension = projectpath::LowerExtension(m_openPath);
    int version = 0;
    if (extension == ".toy") {
        if (manager)
            manager->ReleaseCurFile();
        if (!ScanContainerVersion(m_openPath, version)) {
            platform::Message(kCannotOpen);
            return false;
        }
    }
    if (extension != ".toy" || version < 10000) {
        platform::Message(kReadError);
        OnNewDocument();
        return false;
    }
    if (!manager || !manager->OpenFileVersion(m_openPath)) {
        OnNewDocument();
        return false;
    }
    SetChangedUnitName();
    return true;
}

bool CDrawDoc::OnOpenFileV1000(std::string& folder, std::string& fileName, int version)
{
    try {
        if (projectpath::LowerExtension(fileName) != ".toy")
            return false;
        const std::string path = folder + "/" + fileName;
        m_openingPath = path;
        platform::WaitCursor wait;
        m_openPath = path;
        FileNewIn3DOpen(false);
        m_modelScale = 1.0;
        if (m_pPatView)
            m_pPatView->MarkNeedsFreshRender();

        gomb::TNode scratchNode;
        int scratchIndex = 0;
        double scratchHalfWidth = 500.0;
        gomb::TNode& node = m_pToyView ? m_pToyView->SceneNode() : scratchNode;
        int& viewIndex = m_pToyView ? m_pToyView->ViewIndex() : scratchIndex;
        double& halfWidth = m_pToyView ? m_pToyView->HalfWidth() : scratchHalfWidth;
        if (!LoadToy(node, viewIndex, halfWidth, version)) {
            m_model.clear();
            platform::Message(kCannotOpen);
            return false;
        }
        m_unitsPerCm = RatioBetweenUnits(m_unit, 0);
        SetChangedUnitName();
        m_nextToyId = 0;
        for (int i = 0; i < m_model.size(); ++i) {
            m_model.subToys[i].id = m_nextToyId;
            m_model.subToys[i].name = "Toy" + std::to_string(m_nextToyId);
            ++m_nextToyId;
        }
        RecordBaseStep(false);
        if (CSysManager* manager = CSysManager::GetInstance())
            manager->SetFilePath(path);
        m_openPath = path;
        UpdateOnLoading();
        SelectAfterOpen();
        m_modified = false;
        return true;
    } catch (const std::exception& e) {
        cLog.PutLog(4, "CDrawDoc::OnOpenFileV1000", e.what());
    } catch (...) {
    }
    platform::Message(kOpenException, platform::MsgIcon::Warning);
    return false;
}

std::unique_ptr<OpeningProject> CDrawDoc::NewOpeningProject() const
{
    auto project = std::make_unique<OpeningProject>();
    // What a body leaves unset keeps the value a new document has.
    ProjectBodyValues& values = project->values;
    values.unit = m_unit;
    values.texWidth = kNewTexWidth;
    values.blockWidth = kNewBlockWidth;
    values.local = m_loadedLocal;
    values.global = m_loadedGlobal;
    values.halfWidth = m_loadedHalfWidth;
    return project;
}

bool CDrawDoc::ReadOpeningProject(CContainerBodyStream& in, const std::string& path, int version, bool text)
{
    m_opening.reset();
    std::unique_ptr<OpeningProject> project = NewOpeningProject();
    if (!::ReadOpeningProject(in, path, version, text, *project) || !in.BodyEndsWith("FILEND", 6))
        return false;
    m_opening = std::move(project);
    return true;
}

void CDrawDoc::DropOpeningProject()
{
    m_opening.reset();
}

bool CDrawDoc::LoadToy(gomb::TNode& node, int&, double& halfWidth, int version)
{
    // A compressed project was read while it was decoded, by the check before the
    // open; otherwise it is read now, from the body the check decoded into memory
    // or, for an older plain project, from its file.
    std::unique_ptr<OpeningProject> project = std::move(m_opening);
    if (!project) {
        CSysManager* manager = CSysManager::GetInstance();
        const bool compressed = version >= 11000 && manager;
        gomb::CStreamFile file;
        std::unique_ptr<CContainerBodyStream> memory;
        if (compressed) {
            const CContainerBody& body = manager->OpeningBody();
            if (!body.EndsWith("FILEND", 6))
                return false;
            memory = std::make_unique<CContainerBodyStream>(body);
        } else if (!file.open(m_openPath.c_str(), gomb::CStreamFile::modeRead)
                   || !projectbody::EndsWithFileEnd(m_openPath)) {
            return false;
        }
        gomb::CStreamI& in = memory ? static_cast<gomb::CStreamI&>(*memory) : file;
        project = NewOpeningProject();
        if (!::ReadOpeningProject(in, m_openPath, version, manager && manager->m_ascii != 0, *project))
            return false;
    }
    InstallOpeningProject(*project);
    node.GetGlobalMatrix() = m_loadedGlobal;
    node.GetLocalMatrix() = m_loadedLocal;
    node.CalcInvMatrixFromGlobalMatrix();
    halfWidth = m_loadedHalfWidth;
    if (m_pToyView) {
        for (int i = 0; i < m_model.size(); ++i)
            if (m_model.subToys[i].mesh3D.GetTexPaint().nImage == 0)
                m_pToyView->InitSubToyTexPaint(i, m_model.subToys[i].color);
        m_pToyView->ResetInteractionState();
    }
    return true;
}

void CDrawDoc::InstallOpeningProject(OpeningProject& project)
{
    // The parts go into the emptied model; the lists and flag of the model stay.
    m_model.subToys = std::move(project.model.subToys);
    // The flat view shows the flat outlines, which the file does not keep.
    for (int i = 0; i < m_model.size(); ++i)
        m_model.subToys[i].RebuildFlatOutline();
    // Their paint pictures follow the palette texture and whatever else the
    // scene holds: the parts' image indices move with them.
    FirstTexture();
    const int shift = int(m_scene.TakeTextures(project.scene, 1)) - 1;
    if (shift != 0)
        for (int i = 0; i < m_model.size(); ++i) {
            gomb::XSubToy& part = m_model.subToys[i];
            ShiftPaintImages(part.mesh3D.GetTexPaint(), shift);
            for (int k = 0; k < int(part.extraMeshes.size()); ++k)
                ShiftPaintImages(part.extraMeshes[k].GetTexPaint(), shift);
        }
    // The swatches, painted as the palettes were read; the last palette, cut to
    // what fits, is the document's.
    ProjectBodyValues& values = project.values;
    for (OpeningProject::PaletteWrite& write : project.paletteWrites) {
        ProjectBodyValues v;
        v.palette = std::move(write.colours);
        v.texWidth = write.texWidth;
        v.blockWidth = write.blockWidth;
        PaintPaletteSwatches(v);
        values.palette = std::move(v.palette);
    }
    m_unit = values.unit;
    m_texWidth = values.texWidth;
    m_blockWidth = values.blockWidth;
    m_palette = values.palette;
    m_loadedLocal = values.local;
    m_loadedGlobal = values.global;
    m_loadedHalfWidth = values.halfWidth;
}

void CDrawDoc::UpdateOnLoading()
{
    if (m_pToyView) {
        m_pToyView->ResetInteractionState();
        m_pToyView->RebuildViewData();
    }
    if (m_pPatView)
        m_pPatView->Render();
    if (m_pToyView) {
        // The inverse follows the matrices just read; moving the node there and back
        // would round them, and the view read back would not be the one saved.
        m_pToyView->SceneNode().CalcInvMatrixFromGlobalMatrix();
        m_pToyView->RecomputeScreenAxes();
        m_pToyView->Render();
    }
}

// ------------------------------------------------------------------ model block

bool CDrawDoc::WriteModelBlock(gomb::CStreamO& out)
{
    return m_model.SaveToy(out, m_scene);
}
