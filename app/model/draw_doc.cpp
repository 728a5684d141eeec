/*
 * Implements the document's file exchange requests, its settings and units, and its basic model
 * operations. Import, picture and library requests go to handlers shared by all documents. Unit
 * and grid come from the ini file at construction, are handed to the system manager, and are
 * written back on destruction; in between, a change updates the members first, then the manager,
 * then the views. Views, frame and manager may each be absent, and the code tests for them before
 * use.
 */
#include "app/model/draw_doc.h"

#include <cmath>
#include <utility>

#include "app/model/doc_exchange.h"
#include "app/model/doc_settings.h"
#include "app/model/doc_tool.h"
#include "app/model/doc_units.h"
#include "app/model/doc_views.h"
#include "app/model/model_snapshot_access.h"
#include "app/model/opening_project.h"
#include "app/model/palette_swatches.h"
#include "foundation/texture.h"
#include "services/ini_file.h"
#include "services/sys_manager.h"

namespace {

// A local static is built on first use, so handlers can be installed while libraries are still
// loading, whatever the order in which globals are initialised.
DocExchange& Exchange()
{
    static DocExchange exchange;
    return exchange;
}

} // namespace

// Replaces all four handlers at once; one left empty in the argument becomes unavailable even if
// it was set before.
void SetDocExchange(DocExchange exchange)
{
    Exchange() = std::move(exchange);
}

bool CDrawDoc::ImportFile(std::string path)
{
    // Calling an empty std::function would throw, so a missing handler is answered with false, as
    // in the three requests below.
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
    // Units per centimetre: 10 for mm, 0.01 / 0.0254 = about 0.394 for inch. It must be recomputed
    // whenever m_unit changes.
    m_unitsPerCm = RatioBetweenUnits(m_unit, 0);
    if (CSysManager* manager = CSysManager::GetInstance()) {
        manager->SetUnitAndPrecision(m_unit, m_precision, m_unitName, 0);
        // The manager holds the grid multiplied by the unit scale, while m_gridSize is in the
        // chosen unit; InitialUnitSetting divides by the scale again.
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
    // Another document may have registered itself since, and its registration must stay.
    if (manager && manager->m_sysOp == this)
        manager->SetSysOp(nullptr);
}

// Either pointer may be null.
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
    // Derives the name from m_unit, so it has to come after that assignment.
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

// Takes over the manager's unit, precision and grid, overwriting the document's own; without a
// manager nothing changes.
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
    // The flat view is refreshed only when the model has parts; the 3D view is redrawn even when
    // empty.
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
    // The factor is updated after the first refresh, so the views are rendered once more below.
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
    // The negated comparisons also refuse NaN. Unit and grid have the same limits as in
    // ReadDocSettings, so accepted values lie within the range it keeps. A refusal changes
    // nothing.
    if (unit < 0 || unit > 2 || precision < 1 || precision > 4 || !(gridSize > 0.0) || !(gridSize <= 1e6))
        return false;
    // Both flags must be worked out before the members are overwritten. Going from cm to mm with
    // the grid number still 10 sets both; a new precision alone sets only unitChanged.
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
    // Only a free-hand tool that is editing a sketch forbids it; with no view, no tool or another
    // tool the answer is true.
    return !(freeHand && freeHand->EditsSketch());
}

// ------------------------------------------------------------------ model operations

bool CDrawDoc::DeleteOneModel(int index)
{
    if (index < 0 || index >= m_model.size())
        return false;
    // The buffers go first, while index still names this part.
    if (m_pToyView)
        m_pToyView->ReleasePartBuffers(index);
    m_model.DeleteOneModel(index);
    if (m_pToyView) {
        if (DocModelTree* tree = m_pToyView->ModelTree())
            tree->UpdateModelTree();
        DocTool* tool = m_pToyView->CurrentTool();
        // The picked lists may refer to the deleted part, so they are emptied before the view is
        // drawn.
        if (DocFreeHandTool* freeHand = tool ? tool->AsFreeHand() : nullptr)
            freeHand->ClearPickedParts();
        m_pToyView->Render();
    }
    // Recorded last, with one flag for each remaining part: deleting one of five passes four
    // flags, all false.
    RecordModelChange(gomb::cvector<bool>(unsigned(m_model.size()), false), SubMode::Select);
    return true;
}

void CDrawDoc::ShowHideOneModel(int index, bool show)
{
    if (index < 0 || index >= m_model.size())
        return;
    // Visibility is changed without recording a step through RecordModelChange.
    m_model.subToys[index].visible = show;
    if (m_pToyView)
        m_pToyView->Render();
}

void CDrawDoc::SetMeshScale(gomb::TMeshBase& mesh, bool)
{
    // Measures the corners afresh, since the fit depends on the current zoom; without a view the
    // last measured corners are used.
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
    // Picks the smaller of the two ratios so that both extents fit, and 0.88 leaves a margin. A
    // view of 100 by 50 and a mesh of 10 by 10 give 50 / 10 = 5, then 4.4, so the mesh becomes 44
    // by 44.
    double s = (a / b < dx / dy) ? a / dx : b / dy;
    s *= 0.88;
    for (int i = 0; i < int(mesh.GetVNum()); ++i) {
        gomb::Pnt3& p = mesh.GetV(i).Pos();
        // Subtracting the centre before scaling puts the middle of the mesh's box at the origin.
        p = (p - c) * s;
    }
    // The box computed above describes the old positions.
    mesh.ComputeMeshBox3D();
    // Centre and scale together allow the way back: old = new / s + c.
    RecordFitScale(c, s);
}

void CDrawDoc::RecordFitScale(const gomb::Pnt3& centre, double scale)
{
    m_fitCenters.push_back(centre);
    m_fitScales.push_back(scale);
    // The product is rebuilt from the whole list, so it always matches the recorded steps: 4.4 and
    // then 0.5 give 2.2. Both lists grow together, one entry per fit.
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
    // Creates the texture on first need, so callers get a valid reference even in a scene without
    // textures.
    if (m_scene.GetTextureCount() == 0) {
        const unsigned i = m_scene.CreateTexture();
        m_scene.GetTexture(i)->Reload(false);
    }
    return *m_scene.GetTexture(0);
}

int CDrawDoc::AddTexPaintColor(std::uint32_t colour)
{
    // Adding a colour can therefore create the scene's first texture as a side effect.
    return palette::AddColor(m_palette, colour, FirstTexture(), m_texWidth, m_blockWidth);
}
