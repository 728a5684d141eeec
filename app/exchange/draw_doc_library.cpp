// The document's side of part libraries: the records of the selected parts, and
// the parts a library adds to the model.
#include "app/model/draw_doc.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

#include "app/model/doc_views.h"
#include "app/exchange/part_library.h"
#include "app/model/part_tex_paint.h"
#include "foundation/stream_file.h"
#include "foundation/texture.h"
#include "kernel/mesh/texpaint.h"
#include "kernel/shape/undo_snapshots.h"
#include "platform/file_dialog.h"
#include "platform/prompter.h"
#include "platform/wait_cursor.h"
#include "services/log.h"
#include "services/project_paths.h"
#include "services/sys_manager.h"

namespace {

// Saves the selected parts as a library and appends a library's parts to the model. Opening runs
// from the dialog through DecompressToyLib, which swaps the chosen path for a readable copy and
// yields a version, to two passes over that copy: LibraryMeshCount reads the records for the limit
// check, then LoadToyLib reads them again with the meshes and changes the model. The version
// selects binary or text reading in both passes, so path and version must stay together. On
// saving, WriteLibraryRecords fills a stream that the project manager closes.
const char* const kCannotOpen = "无法打开该文件！";
const char* const kTooManyParts = "不能生成多于50个模型！";
const char* const kLibraryFilter = "部件库文件 (*.tob)|*.tob||";
// The part colour (red in the low byte) when there is no palette entry at all.
constexpr std::uint32_t kNoPaletteColour = 0xC0C0C0;

// The mesh count a readable library claims; -1 when its records are refused.
int LibraryMeshCount(const std::string& path, int version, int texWidth, int blockWidth)
{
    gomb::CStreamFile in;
    if (!in.open(path.c_str(), gomb::CStreamFile::modeRead))
        return -1;
    // The mode has to be set before the first read. A version equal to kLastBinaryVersion is still
    // binary; only higher ones are text.
    in.set_ascii(version > partlib::kLastBinaryVersion);
    partlib::Records rec;
    rec.texWidth = texWidth;
    rec.blockWidth = blockWidth;
    try {
        if (partlib::ReadRecords(in, in.size(), rec))
            return rec.meshCount;
    } catch (const std::exception&) {
    }
    // Refused records and a thrown exception both end here, without a log entry: the caller goes
    // on to LoadToyLib, which reads the same records and logs what is thrown there.
    return -1;
}

} // namespace

// Works on copies, so the parts in the model keep their positions. The records go out before the
// meshes because the reader needs the mesh count to know how many blocks follow.
bool CDrawDoc::WriteLibraryRecords(gomb::CStreamO& stream)
{
    // Stored positions are relative to this centre: with a centre of (10, 5, 0), a vertex at (12,
    // 5, 0) is written as (2, 0, 0).
    const gomb::Pnt3 c = partlib::SelectionCentre(m_model);
    std::vector<gomb::TMesh> copies;
    for (unsigned i = 0; i < m_model.selIdx.size(); ++i) {
        const int part = m_model.selIdx[int(i)];
        if (part < 0 || part >= m_model.size())
            continue;
        copies.push_back(m_model.subToys[part].mesh3D);
        gomb::TMesh& copy = copies.back();
        for (int v = 0; v < copy.GetVNum(); ++v)
            copy.GetV(v).Pos() = copy.GetV(v).Pos() - c;
    }
    // The count comes from the copies, not from selIdx, since stale indices were skipped: a
    // selection of {0, 7} in a model of 3 parts writes a count of 1 and one mesh.
    partlib::WriteRecords(stream, m_libCompany, m_libAuthor, m_texWidth, m_blockWidth, m_palette,
        int(copies.size()));
    for (const gomb::TMesh& copy : copies)
        copy.SaveToy(stream, m_scene);
    // The project manager flushes and closes the stream after this.
    return true;
}

// Both arguments are in and out. Without a manager the path stays as given; OnOpenToyLib takes an
// empty path as failure.
void CDrawDoc::DecompressToyLib(std::string& path, int& version)
{
    if (CSysManager* manager = CSysManager::GetInstance())
        manager->DecompressToyLib(path, version);
    else
        version = 0;
}

// Reads every mesh into a local list before the first part is added, so a library that fails
// halfway leaves no parts in the model.
bool CDrawDoc::LoadToyLib(std::string path, int version, gomb::Pnt3 point, bool useOrigin)
{
    gomb::CStreamFile in;
    if (path.empty() || !in.open(path.c_str(), gomb::CStreamFile::modeRead))
        return false;
    const bool binary = version <= partlib::kLastBinaryVersion;
    in.set_ascii(!binary);
    gomb::Texture& swatches = FirstTexture();
    // Taken before any mesh is read, as the mark back to which a failed load drops the scene's
    // textures.
    const unsigned texturesBefore = TexPaint::SceneTextureCount(m_scene);
    partlib::Records rec;
    rec.texWidth = m_texWidth;
    rec.blockWidth = m_blockWidth;
    gomb::cvector<int> map;
    std::vector<gomb::TMesh> meshes;
    bool ok = false;
    try {
        // The count is looked at only once the records have been read. The limit is tested here
        // too, since this method does not rely on its caller having done so; reaching it exactly
        // is allowed.
        ok = partlib::ReadRecords(in, in.size(), rec) && m_model.size() + rec.meshCount <= partlib::kMaxMeshes;
        if (ok) {
            map = partlib::MergePalette(m_palette, rec.colours, swatches, rec.texWidth, rec.blockWidth);
            for (int i = 0; ok && i < rec.meshCount; ++i) {
                // A block that is not there would read as an empty mesh: a mesh
                // without faces is no part.
                ok = !(in.eof() && in.is_rbuffer_empty());
                gomb::TMesh mesh;
                // One unreadable or faceless mesh refuses the whole library, not just that part.
                ok = ok && mesh.LoadLibraryToy(in, m_scene, rec.version, ".tob", binary) && mesh.GetFNum() > 0;
                if (ok)
                    meshes.push_back(mesh);
            }
        }
    } catch (const std::exception& e) {
        cLog.PutLog(4, "CDrawDoc::LoadToyLib", e.what());
        ok = false;
    }
    in.close();
    if (!ok) {
        // Pictures of meshes read before the failure belong to no part.
        meshes.clear();
        TexPaint::DropSceneTextures(m_scene, texturesBefore);
        return false;
    }

    // The library's box, and where its centre lands.
    gomb::Pnt3 lo, hi;
    for (unsigned i = 0; i < meshes.size(); ++i) {
        gomb::Pnt3 max, min;
        meshes[i].ComputeMeshBox3D();
        meshes[i].GetRect3D(max, min);
        // Starting from the first mesh's box keeps the initial lo and hi out of the result: x
        // ranges 4..6 and 9..10 give 4..10, with the centre at 7.
        if (i == 0) {
            lo = min;
            hi = max;
        }
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], min[k]);
            hi[k] = std::max(hi[k], max[k]);
        }
    }
    const gomb::Pnt3 c = (lo + hi) * 0.5;
    double box[6];
    // Measured before the new parts are added, so the box covers only what the model already held.
    m_model.GetToyBox(box[0], box[1], box[2], box[3], box[4], box[5]);
    const gomb::Pnt3 e = m_pToyView ? m_pToyView->ViewVector() : gomb::Pnt3(0, 0, 1);
    const float t = partlib::TowardViewer(box, e);
    // One shift serves all meshes, which keeps their arrangement: a centre at x = 7 and a target
    // at x = 0 move each vertex by -7.
    const gomb::Pnt3 shift = partlib::LibraryTarget(point, useOrigin, t, e) - c;

    const int first = m_model.size();
    for (gomb::TMesh& mesh : meshes) {
        for (int v = 0; v < mesh.GetVNum(); ++v)
            mesh.GetV(v).Pos() = mesh.GetV(v).Pos() + shift;
        mesh.ComputeMeshBox3D();
        gomb::cvector<int> counts(m_palette.size(), 0);
        const gomb::cvector<int> unmapped =
            partlib::MoveFacesToSwatches(mesh, map, rec.texWidth, rec.blockWidth, counts);
        const int colourIdx = partlib::PartColourIndex(counts, int(m_palette.size()));
        // Faces whose colour the library does not list show the part colour.
        if (colourIdx >= 0)
            for (unsigned k = 0; k < unmapped.size(); ++k)
                partlib::PlaceOnSwatch(mesh, unmapped[int(k)], colourIdx, rec.texWidth, rec.blockWidth);

        gomb::XSubToy part;
        part.id = m_nextToyId++;
        part.name = "Toy" + std::to_string(part.id);
        part.color = colourIdx >= 0 ? partlib::ToPartColour(std::uint32_t(m_palette[colourIdx])) : kNoPaletteColour;
        part.mesh3D = mesh;
        // Paint records count only when there is exactly one per face; a mesh of 12 faces with 10
        // records is given new ones.
        const bool hasAtlas = int(mesh.GetTexPaint().faceInfo.size()) == mesh.GetFNum() && mesh.GetFNum() > 0;
        // The part must be in the model first, because InitSubToyTexPaint finds it by its index.
        m_model.subToys.push_back(part);
        // A mesh without paint records gets them in its part colour.
        if (!hasAtlas)
            ::InitSubToyTexPaint(*this, m_model.size() - 1, part.color);
    }

    // Emptied first so that AddUndoRedoData gets this load's records alone: the view record, if
    // there is a view, then the model record.
    m_undoRecords.clear();
    if (m_pToyView) {
        gomb::XViewDirUndoRedoData* view = new gomb::XViewDirUndoRedoData;
        view->sceneNode = m_pToyView->SceneNode();
        view->viewNode = m_pToyView->OrientNode();
        view->toolMode = -1;
        m_undoRecords.push_back(view);
    }
    // Sized after the parts were added: 3 old and 2 new parts give false, false, false, true,
    // true.
    gomb::cvector<bool> added(unsigned(m_model.size()), false);
    for (int i = first; i < m_model.size(); ++i)
        added[i] = true;
    gomb::XToyModelUndoRedoData* model = new gomb::XToyModelUndoRedoData;
    SetToysUndoRedoData(model, added, added);
    model->toolMode = -1;
    m_undoRecords.push_back(model);
    AddUndoRedoData();

    m_unit = 0;
    m_unitName = "cm";
    // The readable copy lives in the private temporary folder: no dialog should
    // start there.
    CSysManager* manager = CSysManager::GetInstance();
    if (!manager || path != manager->GetTempLibraryPath())
        m_appendPath = path;
    return true;
}

void CDrawDoc::OnAddToyToLib()
{
    CSysManager* manager = CSysManager::GetInstance();
    if (!manager || !CanAddToyToLib())
        return;
    platform::FileDialogRequest request;
    request.save = true;
    request.defaultExt = "tob";
    request.filter = kLibraryFilter;
    request.overwritePrompt = true;
    request.folder = platform::DialogStartFolder(manager->GetFilePath());
    const std::optional<std::string> chosen = platform::AskFilePath(request);
    if (!chosen || chosen->empty())
        return;
    std::string path = *chosen;
    // The test ignores case, so "a.TOB" is kept, while "parts.v2" becomes "parts.v2.tob".
    if (projectpath::LowerExtension(path) != ".tob")
        path += ".tob";
    // The manager reports a failed write itself.
    manager->AddToToyLib(path);
}

void CDrawDoc::OnOpenToyLib()
{
    if (!CanOpenToyLib())
        return;
    CSysManager* manager = CSysManager::GetInstance();
    platform::FileDialogRequest request;
    request.save = false;
    request.defaultExt = "tob";
    request.filter = kLibraryFilter;
    request.fileMustExist = true;
    request.overwritePrompt = false;
    request.folder = platform::DialogStartFolder(manager ? manager->GetFilePath() : std::string());
    const std::optional<std::string> chosen = platform::AskFilePath(request);
    if (!chosen || chosen->empty())
        return;
    std::string path = *chosen;
    int version = 0;
    platform::WaitCursor wait;
    DecompressToyLib(path, version);
    if (path.empty()) {
        wait.Restore();
        platform::Message(kCannotOpen);
        return;
    }
    // The library lands in front of the model, on the line of sight through
    // the origin.
    const int count = LibraryMeshCount(path, version, m_texWidth, m_blockWidth);
    // A count of -1 passes on purpose: LoadToyLib then fails and the user is told that the file
    // cannot be opened. Testing the limit here allows its own message, as LoadToyLib only returns
    // false.
    if (count >= 0 && m_model.size() + count > partlib::kMaxMeshes) {
        wait.Restore();
        platform::Message(kTooManyParts);
        return;
    }
    if (!LoadToyLib(path, version, gomb::Pnt3(0, 0, 0), true)) {
        wait.Restore();
        platform::Message(kCannotOpen);
        return;
    }
    if (m_pToyView) {
        if (DocModelTree* tree = m_pToyView->ModelTree())
            tree->UpdateModelTree();
        m_pToyView->Render();
    }
    if (m_pPatView)
        m_pPatView->Render();
}
