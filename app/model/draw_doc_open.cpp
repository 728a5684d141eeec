// The document's open of a project: the dialog and the checks before it, reading
// the body (or taking the one read by the check) and putting it in place.
#include "app/model/draw_doc.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "app/model/doc_tool.h"
#include "app/model/doc_views.h"
#include "app/model/opening_project.h"
#include "app/model/palette_swatches.h"
#include "foundation/stream_file.h"
#include "platform/file.h"
#include "platform/file_dialog.h"
#include "platform/prompter.h"
#include "platform/wait_cursor.h"
#include "services/container_body.h"
#include "services/log.h"
#include "services/project_paths.h"
#include "services/sys_manager.h"

namespace {

const char* const kCannotOpen = "无法打开该文件！";
const char* const kOpenException = "无法打开该文件。请选择其他文件！";

// The extension from the last "." of the file name, as it is written.
std::string ExactExtension(const std::string& path)
{
    std::string folder, name;
    projectpath::Split(path, folder, name);
    const std::string::size_type dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// Image 0 is the palette, shared by every part; the part's own pictures moved
// by shift places in the scene.
void ShiftPaintImages(TexPaint& paint, int shift)
{
    for (unsigned i = 1; i < paint.imageTexIdx.size(); ++i)
        paint.imageTexIdx[int(i)] += shift;
}

} // namespace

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

void CDrawDoc::OnToyFileOpen()
{
    if (AskToSaveChanges())
        OnToyFileOpenImpl();
}

void CDrawDoc::OnToyFileOpenImpl()
{
    std::string path;
    if (m_askOpenFile) {
        std::optional<std::string> chosen =
            platform::AskFileToOpen("", "toy", kProjectFilter, ProjectDialogFolder(false));
        if (!chosen)
            return;
        path = *chosen;
        if (ExactExtension(path) != ".toy" || !platform::IsRegularFile(path)) {
            platform::Message(kCannotOpen);
            return;
        }
    } else {
        path = m_openingPath;
        if (ExactExtension(path) != ".toy") {
            OnNewDocument();
            return;
        }
    }
    FileOperation(path);
}

bool CDrawDoc::FileOperation(const std::string& path)
{
    // The open asks nothing more: the user chose the file after the question to save.
    CSysManager* manager = CSysManager::GetInstance();
    return manager
        && manager->OpenProject(path, CSysManager::CloseCurrent::WithoutAsking)
               == CSysManager::OpenOutcome::Opened;
}

// An opened project starts in selection, whichever road opened it (the open
// dialog, a recent file, a dropped file or the command line): a tool left on
// from the project before would act on parts the user has not seen yet. The
// views are brought up to the project once more first, as the Open command has
// always ended.
void CDrawDoc::SelectAfterOpen()
{
    cLog.PutLog(1, "CDrawDoc::SelectAfterOpen", "begin");
    UpdateOnLoading();
    if (m_pToyView) {
        m_pToyView->ChangeToFreeHandDrawToy();
        DocTool* tool = m_pToyView->CurrentTool();
        if (DocFreeHandTool* freeHand = tool ? tool->AsFreeHand() : nullptr)
            freeHand->SetSubMode(SubMode::Select);
        m_pToyView->UpdateTipsPage();
        m_pToyView->ShowToolHint();
        if (tool)
            tool->Reset();
        m_pToyView->Render();
    }
    if (m_pPatView)
        m_pPatView->Render();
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
    const PackedBytesBeyond decoded = [&in](std::uint64_t packedBytes) { return in.PackedBeyond(packedBytes); };
    if (!::ReadOpeningProject(in, path, version, text, *project, in.PackedSize(), decoded)
        || !in.BodyEndsWith("FILEND", 6))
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
        std::uint64_t packed = 0;
        if (compressed) {
            const CContainerBody& body = manager->OpeningBody();
            if (!body.EndsWith("FILEND", 6))
                return false;
            memory = std::make_unique<CContainerBodyStream>(body);
            packed = body.PackedSize();
        } else if (!file.open(m_openPath.c_str(), gomb::CStreamFile::modeRead)
                   || !projectbody::EndsWithFileEnd(m_openPath)) {
            return false;
        }
        gomb::CStreamI& in = memory ? static_cast<gomb::CStreamI&>(*memory) : file;
        project = NewOpeningProject();
        if (!::ReadOpeningProject(in, m_openPath, version, manager && manager->m_ascii != 0, *project, packed))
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
    // The flat outlines, which the file does not keep, were made as the parts
    // were read (XToyModel::LoadToy): a part that has none has no outline that
    // gives one, and is not tried again.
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
    cLog.PutLog(1, "CDrawDoc::UpdateOnLoading", "begin");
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
        // The file keeps no centre of the view: one written before the centre
        // went into its node could open a model fitted away from the origin
        // out of sight.
        m_pToyView->FitIfNothingInSight();
        m_pToyView->Render();
    }
}
