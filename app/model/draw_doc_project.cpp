// The document's projects: a new project, the close of one, saving it, and the
// question before a changed model is replaced.
#include "app/model/draw_doc.h"

#include <memory>
#include <optional>
#include <utility>

#include "app/model/doc_views.h"
#include "platform/file_dialog.h"
#include "platform/late_release.h"
#include "platform/prompter.h"
#include "platform/wait_cursor.h"
#include "services/log.h"
#include "services/project_paths.h"
#include "services/sys_manager.h"

namespace {

const char* const kAskClear = "要清除现有的模型吗？";
const char* const kAskSave = "要保存数据吗？";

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

} // namespace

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

bool CDrawDoc::OnSaveProject(gomb::CStreamO& file)
{
    // The body is binary whatever the stream was set to.
    file.set_ascii(false);
    file << "TYDATA" << "\n";
    // The file keeps no centre: the view's centre goes into the node it keeps.
    gomb::TNode node = m_pToyView ? m_pToyView->SavedSceneNode() : gomb::TNode();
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
    if (m_model.size() == 0)
        return false;
    gomb::TNode identity;
    gomb::TNode& node = m_pToyView ? m_pToyView->SceneNode() : identity;
    return FileSaveAs(node, m_pToyView ? m_pToyView->ViewIndex() : 0,
        m_pToyView ? m_pToyView->HalfWidth() : m_loadedHalfWidth);
}

bool CDrawDoc::FileSaveAs(gomb::TNode&, int, double)
{
    CSysManager* manager = CSysManager::GetInstance();
    if (!manager)
        return false;
    platform::FileDialogRequest request;
    request.save = true;
    request.defaultExt = "toy";
    request.filter = kProjectFilter;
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
    m_savingAs = true;
    const bool saved = manager->SaveProject(path, false);
    m_savingAs = false;
    if (!saved)
        return false;
    manager->SetFilePath(path);
    m_savePath = path;
    return true;
}

bool CDrawDoc::AskToSaveChanges()
{
    if (!HasChangesToAskAbout())
        return true;
    switch (platform::Prompt(kAskSave, platform::MsgButtons::YesNoCancel)) {
    case platform::MsgAnswer::Yes: return SaveProject();
    case platform::MsgAnswer::No: return true;
    default: return false;
    }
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

bool CDrawDoc::WriteModelBlock(gomb::CStreamO& out)
{
    return m_model.SaveToy(out, m_scene);
}
