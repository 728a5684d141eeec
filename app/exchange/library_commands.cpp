// The document's side of part libraries: the records of the selected parts, and
// the parts a library adds to the model.
#include "app/exchange/library_commands.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

#include "app/exchange/part_library.h"
#include "app/exchange/views_shown_now.h"
#include "app/model/doc_views.h"
#include "app/model/exchange_document.h"
#include "app/model/part_limit.h"
#include "app/model/sub_mode.h"
#include "foundation/ctrl_entity.h"
#include "foundation/scene.h"
#include "kernel/mesh/tmesh.h"
#include "foundation/stream_file.h"
#include "foundation/texture.h"
#include "kernel/mesh/mesh_record_budget.h"
#include "kernel/mesh/texpaint.h"
#include "kernel/shape/undo_snapshots.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/file_dialog.h"
#include "platform/progress.h"
#include "platform/prompter.h"
#include "platform/wait_cursor.h"
#include "services/bz_container.h"
#include "services/container_body.h"
#include "services/log.h"
#include "services/project_paths.h"
#include "services/sys_manager.h"

namespace {

const char* const kCannotOpen = "无法打开该文件！";
const char* const kLibraryFilter = "部件库文件 (*.tob)|*.tob||";
// The part colour (red in the low byte) when there is no palette entry at all.
constexpr std::uint32_t kNoPaletteColour = 0xC0C0C0;

// The mesh count a readable library claims; -1 when its records are refused.
int LibraryMeshCount(const std::string& path, int version, int texWidth, int blockWidth)
{
    gomb::CStreamFile in;
    if (!in.open(path.c_str(), gomb::CStreamFile::modeRead))
        return -1;
    in.set_ascii(version > partlib::kLastBinaryVersion);
    partlib::Records rec;
    rec.texWidth = texWidth;
    rec.blockWidth = blockWidth;
    try {
        if (partlib::ReadRecords(in, in.size(), rec))
            return rec.meshCount;
    } catch (const std::exception&) {
    }
    return -1;
}

// The progress of a library coming in (seconds for a part of 200,000 faces),
// in hundredths, by the share of the time each step took there: unpacked and
// its parts counted, then each part read, moved onto the document's swatches
// and placed with its paint, then the undo step.
namespace libshare {
constexpr double kUnpacked = 18, kCounted = 1, kLoaded = 81;
constexpr double kRead = 58, kSwatches = 20, kPlaced = 20, kStep = 2;
constexpr double kWhole = 100;
} // namespace libshare

// The library dialogs start where the user last kept or took a library, else
// beside the project.
std::string LibraryDialogFolder(ExchangeDocument& doc)
{
    CSysManager* manager = CSysManager::GetInstance();
    return platform::DialogStartFolder({doc.LibraryPath(), manager ? manager->GetFilePath() : std::string()});
}

// Whether the text body starting with start ends its first line in CR LF (the
// readable copy is then given plain line ends before it is read).
bool FirstLineInCrLf(const std::string& start)
{
    const std::size_t end = start.find('\n');
    return end != std::string::npos && end > 0 && start[end - 1] == '\r';
}

// Read beside the library's decoding to find where the library ends: its records
// and mesh blocks as LoadToyLib reads them (within a record budget no smaller
// than its own). False when more of the body follows its last mesh block (a
// stream that goes on past the library is not decoded further), or when they do
// not read, which LoadToyLib would refuse too: the decoding stops there. A text
// body in CR LF line ends is LoadToyLib's to judge, from the copy of the whole
// body with its line ends made plain.
bool LibraryEndsAfterItsMeshes(CContainerBodyStream& in, int version, int texWidth, int blockWidth)
{
    const bool binary = version <= partlib::kLastBinaryVersion;
    in.set_ascii(!binary);
    partlib::Records rec;
    rec.texWidth = texWidth;
    rec.blockWidth = blockWidth;
    bool read = true;
    try {
        const gomb::MeshRecordBudget budget(ContainerMeshRecordLimit(in.PackedSize()));
        read = partlib::ReadRecords(in, ContainerBodyLimit(in.PackedSize()), rec);
        gomb::TScene scene;
        for (int i = 0; read && i < rec.meshCount; ++i) {
            gomb::TMesh mesh;
            read = mesh.LoadLibraryToy(in, scene, rec.version, ".tob", binary);
        }
    } catch (const std::exception&) {
        read = false;
    }
    if (!read)
        return !binary && FirstLineInCrLf(in.BodyStart(std::size_t(1) << 16));
    return in.BodyEndsWith("", 0);
}

} // namespace

bool WriteLibraryRecords(ExchangeDocument& doc, gomb::CStreamO& stream)
{
    const gomb::Pnt3 c = partlib::SelectionCentre(doc.Model());
    std::vector<gomb::TMesh> copies;
    for (unsigned i = 0; i < doc.Model().selIdx.size(); ++i) {
        const int part = doc.Model().selIdx[int(i)];
        if (part < 0 || part >= doc.Model().size())
            continue;
        copies.push_back(doc.Model().subToys[part].mesh3D);
        gomb::TMesh& copy = copies.back();
        for (int v = 0; v < copy.GetVNum(); ++v)
            copy.GetV(v).Pos() = copy.GetV(v).Pos() - c;
    }
    partlib::WriteRecords(stream, doc.LibraryCompany(), doc.LibraryAuthor(), doc.PaintTexWidth(), doc.PaintBlockWidth(), doc.PaletteToEdit(),
        int(copies.size()));
    for (const gomb::TMesh& copy : copies)
        copy.SaveToy(stream, doc.Scene());
    // The project manager flushes and closes the stream after this.
    return true;
}

void DecompressToyLib(ExchangeDocument& doc, std::string& path, int& version, std::uint64_t* packed)
{
    CSysManager* manager = CSysManager::GetInstance();
    if (!manager) {
        version = 0;
        return;
    }
    const int texWidth = doc.PaintTexWidth(), blockWidth = doc.PaintBlockWidth();
    manager->DecompressToyLib(path, version, packed, [texWidth, blockWidth](CContainerBodyStream& in, int declared) {
        return LibraryEndsAfterItsMeshes(in, declared, texWidth, blockWidth);
    });
    // A text body written with CR LF line ends (a Windows program's, a
    // checkout's) is read as the LF text it stands for; the copy is our own.
    if (!path.empty() && version > partlib::kLastBinaryVersion && !partlib::PlainLineEnds(path))
        path.clear();
}

bool LoadToyLib(ExchangeDocument& doc, std::string path, int version, gomb::Pnt3 point, bool useOrigin)
{
    gomb::CStreamFile in;
    if (path.empty() || !in.open(path.c_str(), gomb::CStreamFile::modeRead))
        return false;
    const bool binary = version <= partlib::kLastBinaryVersion;
    in.set_ascii(!binary);
    gomb::Texture& swatches = doc.FirstTexture();
    const unsigned texturesBefore = TexPaint::SceneTextureCount(doc.Scene());
    partlib::Records rec;
    rec.texWidth = doc.PaintTexWidth();
    rec.blockWidth = doc.PaintBlockWidth();
    gomb::cvector<int> map;
    std::vector<gomb::TMesh> meshes;
    // Opened by itself, or inside the run of the command that asked.
    platform::ProgressRun progress(libshare::kWhole);
    bool ok = false;
    try {
        ok = partlib::ReadRecords(in, in.size(), rec) && doc.Model().size() + rec.meshCount <= partlib::kMaxMeshes;
        if (ok) {
            map = partlib::MergePalette(doc.PaletteToEdit(), rec.colours, swatches, rec.texWidth, rec.blockWidth);
            for (int i = 0; ok && i < rec.meshCount; ++i) {
                // A block that is not there would read as an empty mesh: a mesh
                // without faces is no part.
                ok = !(in.eof() && in.is_rbuffer_empty());
                gomb::TMesh mesh;
                ok = ok && mesh.LoadLibraryToy(in, doc.Scene(), rec.version, ".tob", binary) && mesh.GetFNum() > 0;
                if (ok)
                    meshes.push_back(mesh);
                progress.Add(libshare::kRead / rec.meshCount);
            }
        }
    } catch (const std::exception& e) {
        cLog.PutLog(4, "LoadToyLib", e.what());
        ok = false;
    }
    in.close();
    if (!ok) {
        // Pictures of meshes read before the failure belong to no part.
        meshes.clear();
        TexPaint::DropSceneTextures(doc.Scene(), texturesBefore);
        return false;
    }

    // The library's box, and where its centre lands.
    gomb::Pnt3 lo, hi;
    for (unsigned i = 0; i < meshes.size(); ++i) {
        gomb::Pnt3 max, min;
        meshes[i].ComputeMeshBox3D();
        meshes[i].GetRect3D(max, min);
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
    doc.Model().GetToyBox(box[0], box[1], box[2], box[3], box[4], box[5]);
    const gomb::Pnt3 e = doc.GetToyView() ? doc.GetToyView()->ViewVector() : gomb::Pnt3(0, 0, 1);
    const float t = partlib::TowardViewer(box, e);
    const gomb::Pnt3 shift = partlib::LibraryTarget(point, useOrigin, t, e) - c;

    const int first = doc.Model().size();
    for (gomb::TMesh& mesh : meshes) {
        for (int v = 0; v < mesh.GetVNum(); ++v)
            mesh.GetV(v).Pos() = mesh.GetV(v).Pos() + shift;
        mesh.ComputeMeshBox3D();
        gomb::cvector<int> counts(doc.PaletteToEdit().size(), 0);
        const gomb::cvector<int> unmapped =
            partlib::MoveFacesToSwatches(mesh, map, rec.texWidth, rec.blockWidth, counts);
        progress.Add(libshare::kSwatches / double(meshes.size()));
        const int colourIdx = partlib::PartColourIndex(counts, int(doc.PaletteToEdit().size()));
        // Faces whose colour the library does not list show the part colour.
        if (colourIdx >= 0)
            for (unsigned k = 0; k < unmapped.size(); ++k)
                partlib::PlaceOnSwatch(mesh, unmapped[int(k)], colourIdx, rec.texWidth, rec.blockWidth);

        gomb::XSubToy part;
        part.id = doc.NewPartId();
        part.name = "Toy" + std::to_string(part.id);
        part.color = colourIdx >= 0 ? partlib::ToPartColour(std::uint32_t(doc.PaletteToEdit()[colourIdx])) : kNoPaletteColour;
        part.mesh3D = mesh;
        const bool hasAtlas = int(mesh.GetTexPaint().faceInfo.size()) == mesh.GetFNum() && mesh.GetFNum() > 0;
        doc.Model().subToys.push_back(part);
        // A mesh without paint records gets them in its part colour.
        if (!hasAtlas)
            doc.InitSubToyTexPaint(doc.Model().size() - 1, part.color);
        progress.Add(libshare::kPlaced / double(meshes.size()));
    }

    doc.UndoRecords().clear();
    if (doc.GetToyView()) {
        gomb::XViewDirUndoRedoData* view = new gomb::XViewDirUndoRedoData;
        view->sceneNode = doc.GetToyView()->SceneNode();
        view->viewNode = doc.GetToyView()->OrientNode();
        view->toolMode = StoredSubMode(SubMode::Select);
        doc.UndoRecords().push_back(view);
    }
    gomb::cvector<bool> added(unsigned(doc.Model().size()), false);
    for (int i = first; i < doc.Model().size(); ++i)
        added[i] = true;
    gomb::XToyModelUndoRedoData* model = new gomb::XToyModelUndoRedoData;
    doc.SetToysUndoRedoData(model, added, added);
    model->toolMode = StoredSubMode(SubMode::Select);
    doc.UndoRecords().push_back(model);
    doc.AddUndoRedoData();
    progress.Add(libshare::kStep);

    doc.MeasureInCentimetres();
    // The readable copy lives in the private temporary folder: no dialog should
    // start there.
    CSysManager* manager = CSysManager::GetInstance();
    if (!manager || path != manager->GetTempLibraryPath())
        doc.AppendPath() = path;
    return true;
}

void OnAddToyToLib(ExchangeDocument& doc)
{
    CSysManager* manager = CSysManager::GetInstance();
    if (!manager || !doc.CanAddToyToLib())
        return;
    platform::FileDialogRequest request;
    request.save = true;
    request.defaultExt = "tob";
    request.filter = kLibraryFilter;
    request.overwritePrompt = true;
    request.folder = LibraryDialogFolder(doc);
    const std::optional<std::string> chosen = platform::AskFilePath(request);
    if (!chosen || chosen->empty())
        return;
    ShowViewsNow(doc);
    std::string path = *chosen;
    if (projectpath::LowerExtension(path) != ".tob")
        path += ".tob";
    // The manager reports a failed write itself.
    if (manager->AddToToyLib(path))
        doc.LibraryPath() = path;
}

bool AddLibraryFile(ExchangeDocument& doc, const std::string& file, gomb::Pnt3 point, bool useOrigin)
{
    std::string path = file;
    int version = 0;
    std::uint64_t packed = 0;
    platform::WaitCursor wait;
    // A dense part's library takes seconds: unpacked, its parts counted, then
    // read and placed. The bar goes before any refusal is said.
    std::optional<platform::ProgressRun> progress(std::in_place, libshare::kWhole);
    const auto refuse = [&](const char* text) {
        progress.reset();
        wait.Restore();
        platform::Message(text);
        return false;
    };
    {
        const platform::ProgressShare share(libshare::kUnpacked);
        DecompressToyLib(doc, path, version, &packed);
    }
    if (path.empty())
        return refuse(kCannotOpen);
    // A small library whose body names millions of vertices is refused before
    // they are made, as a project's open refuses it: each reading may claim the
    // records the packed bytes it came from can hold (bytes after its stream
    // buy nothing).
    const std::uint64_t records = ContainerMeshRecordLimit(packed);
    int count = -1;
    {
        const platform::ProgressShare share(libshare::kCounted);
        const gomb::MeshRecordBudget budget(records);
        count = LibraryMeshCount(path, version, doc.PaintTexWidth(), doc.PaintBlockWidth());
    }
    if (count >= 0 && doc.Model().size() + count > partlib::kMaxMeshes)
        return refuse(partlimit::kTooManyParts);
    bool loaded = false;
    {
        const platform::ProgressShare share(libshare::kLoaded);
        const gomb::MeshRecordBudget budget(records);
        loaded = LoadToyLib(doc, path, version, point, useOrigin);
    }
    if (!loaded)
        return refuse(kCannotOpen);
    return true;
}

void OnOpenToyLib(ExchangeDocument& doc)
{
    if (!doc.CanOpenToyLib())
        return;
    const std::optional<std::string> chosen =
        platform::AskFileToOpen("", "tob", kLibraryFilter, LibraryDialogFolder(doc));
    if (!chosen)
        return;
    ShowViewsNow(doc);
    doc.LibraryPath() = *chosen;
    // The library lands in front of the model, on the line of sight through
    // the origin.
    if (!AddLibraryFile(doc, *chosen, gomb::Pnt3(0, 0, 0), true))
        return;
    if (doc.GetToyView()) {
        if (DocModelTree* tree = doc.GetToyView()->ModelTree())
            tree->UpdateModelTree();
        doc.GetToyView()->Render();
    }
    if (doc.GetPatView())
        doc.GetPatView()->Render();
}
