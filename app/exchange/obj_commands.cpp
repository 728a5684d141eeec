// The document's exchange of OBJ files and projects: the import that replaces
// the project, the append of another file's parts and the export command.
#include "app/exchange/obj_commands.h"

#include <exception>
#include <optional>
#include <sys/stat.h>
#include <utility>

#include "app/exchange/data_io.h"
#include "app/exchange/model_export.h"
#include "app/exchange/obj_import.h"
#include "app/exchange/views_shown_now.h"
#include "app/model/doc_views.h"
#include "app/model/exchange_document.h"
#include "app/model/palette_swatches.h"
#include "app/model/part_limit.h"
#include "app/model/project_body.h"
#include "foundation/ctrl_entity.h"
#include "foundation/scene.h"
#include "foundation/stream_file.h"
#include "foundation/texture.h"
#include "kernel/mesh/mesh_base.h"
#include "kernel/mesh/texpaint.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/file_dialog.h"
#include "platform/paths.h"
#include "platform/progress.h"
#include "platform/prompter.h"
#include "platform/wait_cursor.h"
#include "services/bz_container.h"
#include "services/log.h"
#include "services/project_paths.h"
#include "services/sys_manager.h"

namespace {

const char* const kCannotOpen = "无法打开该文件！";
const char* const kBadTopology = "因为模型的拓扑不正确，无法读入数据！";

bool IsNonEmptyFile(const std::string& path)
{
    struct stat st {};
    return path.find('\0') == std::string::npos && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)
        && st.st_size > 0;
}

double FileBytes(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? double(st.st_size) : 0;
}

// The progress of reading an OBJ file into parts, shown on the status bar: a
// model of millions of faces takes seconds.
struct ObjImportRun {
    explicit ObjImportRun(const std::string& path)
        : bytes(FileBytes(path)), progress(objimport::importshare::kWhole * bytes)
    {
    }
    const double bytes;
    platform::ProgressRun progress;
};

// The folder a dialog starts in: that of the path last used, or the program's
// data folder when there is none.
std::string StartFolder(const std::string& lastPath)
{
    if (lastPath.empty())
        return platform::DialogStartFolder(std::string());
    std::string folder, name;
    projectpath::Split(lastPath, folder, name);
    return folder;
}

// Reads, checks and prepares the meshes of an OBJ file: null, or the message of
// a refusal, which leaves meshes empty. A file without a single face (points or
// poly-lines only, or bytes of another kind) is refused as one that cannot be
// opened: the user chose it to get a part and would otherwise see nothing happen.
// So is a file larger than the reader takes: nothing in it is wrong.
// lengthScale (when given) gets the factor the model was scaled by to fit the view.
// The steps count towards the progress of run.
const char* ReadObjForModel(const std::string& path, gomb::cvector<gomb::TMeshBase>& meshes, const ObjImportRun& run,
    double* lengthScale = nullptr)
{
    switch (CDataIO::ReadObjGroups(path, meshes)) {
    case ObjRead::CannotOpen:
    case ObjRead::TooLarge: return kCannotOpen;
    case ObjRead::Refused: return kBadTopology;
    case ObjRead::Ok: break;
    }
    platform::ProgressUnits(objimport::importshare::kGroups * run.bytes);
    if (meshes.size() == 0)
        return kCannotOpen;
    objimport::FitIntoView(meshes, lengthScale);
    if (!objimport::PrepareMeshes(meshes, run.bytes)) {
        meshes.clear();
        return kBadTopology;
    }
    if (meshes.size() == 0)
        return kCannotOpen; // no face spans an area
    return nullptr;
}

// Shows the message of a refused import once its progress is hidden.
bool Refuse(std::optional<ObjImportRun>& run, const char* message)
{
    run.reset();
    platform::Message(message);
    return false;
}

// Adds each mesh as a part in the model colour of the 3D view, with its paint
// (setAlpha as for ColourVertices), and takes centimetres as the unit and path
// as the last imported file. Each part counts towards the progress of run.
void AddObjParts(ExchangeDocument& doc, gomb::cvector<gomb::TMeshBase>& meshes, bool setAlpha, const std::string& path,
    const ObjImportRun& run)
{
    const double faces = objimport::FaceCount(meshes);
    DocToyView* view = doc.GetToyView();
    const std::uint32_t colour = view ? view->ModelColour() : 0x33FFFF;
    // Each mesh moves into its place among the parts: a large file is never held
    // twice over (a copy of a 4 M-triangle mesh alone is 1.3 GB and seconds).
    doc.Model().subToys.reserve(unsigned(doc.Model().size()) + meshes.size());
    for (unsigned i = 0; i < meshes.size(); ++i) {
        objimport::ColourVertices(meshes[int(i)], colour, setAlpha);
        doc.Model().subToys.push_back(gomb::XSubToy());
        const int index = doc.Model().size() - 1;
        gomb::XSubToy& part = doc.Model().subToys[index];
        static_cast<gomb::TMeshBase&>(part.mesh3D) = std::move(meshes[int(i)]);
        meshes[int(i)] = gomb::TMeshBase();
        part.color = colour;
        part.id = doc.NewPartId();
        part.name = "Toy" + std::to_string(part.id);
        doc.InitSubToyTexPaint(index, colour);
        if (faces > 0)
            platform::ProgressUnits(objimport::importshare::kParts * run.bytes * part.mesh3D.GetFNum() / faces);
    }
    doc.MeasureInCentimetres();
    doc.ImportPath() = path;
}

// Fits the whole model into the 3D view and redraws both views.
void ShowWholeModel(ExchangeDocument& doc)
{
    if (DocToyView* view = doc.GetToyView()) {
        view->ZoomToModel();
        view->Render();
    }
    if (DocFlatView* flat = doc.GetPatView())
        flat->Render();
}

} // namespace

bool ImportObj(ExchangeDocument& doc)
{
    const std::optional<std::string> chosen =
        platform::AskFileToOpen("输入", "obj", "Obj Files (*.obj)|*.obj||", StartFolder(doc.ImportPath()));
    if (!chosen)
        return false;
    ShowViewsNow(doc);
    return ImportObj(doc, *chosen);
}

bool ImportObj(ExchangeDocument& doc, const std::string& path)
{
    platform::WaitCursor wait;
    if (projectpath::LowerExtension(path) != ".obj" || !IsNonEmptyFile(path)) {
        platform::Message(kCannotOpen);
        return false;
    }
    std::optional<ObjImportRun> run(std::in_place, path);
    // Everything is read and checked before the project is replaced: a refused
    // file leaves the open project as it was.
    gomb::cvector<gomb::TMeshBase> meshes;
    double lengthScale = 1;
    if (const char* refusal = ReadObjForModel(path, meshes, *run, &lengthScale))
        return Refuse(run, refusal);
    if (int(meshes.size()) > partlimit::kMaxParts)
        return Refuse(run, partlimit::kTooManyParts);
    // The file is good: a changed model about to be replaced is offered for
    // saving first, as Open does. The question comes with the bar hidden, and
    // the save that a Yes starts shows its own progress (inside the import's
    // run it would show none); the import's bar then goes on where it stood.
    if (doc.HasChangesToAskAbout()) {
        const double done = run->progress.Done();
        run.reset();
        if (!doc.AskToSaveChanges())
            return false;
        run.emplace(path);
        run->progress.Add(done);
    }

    CSysManager* manager = CSysManager::GetInstance();
    if (manager)
        manager->CloseProject(false);
    else
        doc.OnNewDocument();
    doc.UndoRecords().clear();
    doc.RestartPartIds();
    if (manager)
        manager->SetFilePath(path.substr(0, path.size() - 4));

    AddObjParts(doc, meshes, false, path, *run);
    // The ruler and the coordinates read lengths in the file's own numbers.
    if (lengthScale != 1)
        doc.RecordFitScale(gomb::Pnt3(0, 0, 0), lengthScale);

    doc.RecordBaseStep(false);
    // The project exists only in memory until it is saved.
    doc.CountOneChange();
    ShowWholeModel(doc);
    return true;
}

bool AppendToy(ExchangeDocument& doc)
{
    const std::optional<std::string> chosen = platform::AskFileToOpen(
        "增添", "toy", "Toy Files (*.toy)|*.toy|Obj Files (*.obj)|*.obj||", StartFolder(doc.AppendPath()));
    if (!chosen)
        return false;
    ShowViewsNow(doc);
    const std::string path = *chosen;

    platform::WaitCursor wait;
    const std::string ext = projectpath::LowerExtension(path);
    if ((ext != ".obj" && ext != ".toy") || !IsNonEmptyFile(path)) {
        platform::Message(kCannotOpen);
        return false;
    }
    if (ext == ".toy") {
        if (!AppendToy(doc, path))
            return false;
        doc.AppendPath() = path;
        return true;
    }

    std::optional<ObjImportRun> run(std::in_place, path);
    gomb::cvector<gomb::TMeshBase> meshes;
    if (const char* refusal = ReadObjForModel(path, meshes, *run))
        return Refuse(run, refusal);
    if (doc.Model().size() + int(meshes.size()) > partlimit::kMaxParts)
        return Refuse(run, partlimit::kTooManyParts);
    const int first = doc.Model().size();
    AddObjParts(doc, meshes, true, path, *run);
    doc.RecordAppendStep(first);
    ShowWholeModel(doc);
    return true;
}

namespace {

// Notes whether the readers told the user of a fault themselves while it
// lives (a part record's reader does), so that a refusal is not told twice.
class ToldWhileReading {
public:
    ToldWhileReading()
        : m_old(platform::SetPrompter([this](const platform::MsgRequest& r) {
              told = true;
              return m_old ? m_old(r) : platform::FallbackAnswer(r);
          }))
    {
    }
    ~ToldWhileReading() { platform::SetPrompter(m_old); }
    ToldWhileReading(const ToldWhileReading&) = delete;
    ToldWhileReading& operator=(const ToldWhileReading&) = delete;

    bool told = false;

private:
    platform::Prompter m_old;
};

} // namespace

bool AppendToy(ExchangeDocument& doc, const std::string& path)
{
    int version = 0;
    if (!IsNonEmptyFile(path) || !ScanContainerVersion(path, version)) {
        platform::Message(kCannotOpen);
        return false;
    }
    CSysManager* manager = CSysManager::GetInstance();
    std::string source = path;
    if (version >= 11000) {
        if (!manager || !manager->DecompressFile(path)) {
            platform::Message(kCannotOpen);
            return false;
        }
        source = manager->GetTempProjectPath();
    }
    // A project refused past this point is damaged or out of the view's reach:
    // the user hears of it as of any file that cannot be opened, as an open of
    // the same file tells them, rather than seeing nothing happen.
    ContainerHeader header;
    gomb::CStreamFile in;
    if (!ReadContainerHeader(source, header) || !projectbody::EndsWithFileEnd(source)
        || !in.open(source.c_str(), gomb::CStreamFile::modeRead)) {
        platform::Message(kCannotOpen);
        return false;
    }
    const bool text = header.hasAscii && header.ascii != 0;
    in.set_ascii(text);
    gomb::Texture& swatches = doc.FirstTexture();
    const unsigned texturesBefore = TexPaint::SceneTextureCount(doc.Scene());
    gomb::XToyModel added;
    ProjectBodyValues values;
    values.unit = doc.Unit();
    values.texWidth = doc.PaintTexWidth();
    values.blockWidth = doc.PaintBlockWidth();
    bool ok = false;
    ToldWhileReading reading;
    try {
        if (projectbody::SkipToBodyStart(in)) {
            projectbody::ReadHooks hooks;
            hooks.textureWidth = int(swatches.GetImage().Width());
            const std::string extension = projectpath::LowerExtension(path);
            hooks.readModel = [&doc, &added, version, extension, text](gomb::CStreamI& stream) {
                return added.LoadToy(stream, doc.Scene(), version, extension, !text);
            };
            // Parts the view can never show are refused as on an open.
            ok = projectbody::ReadChunks(in, values, hooks) && added.WithinReach();
        }
    } catch (const std::exception& e) {
        cLog.PutLog(4, "AppendToy", e.what());
        ok = false;
    }
    in.close();
    // Nothing of a refused project stays: neither its parts nor its paint images.
    // A sound project without parts adds nothing and is no fault of the file.
    if (!ok || added.size() == 0) {
        TexPaint::DropSceneTextures(doc.Scene(), texturesBefore);
        if (!ok && !reading.told)
            platform::Message(kCannotOpen);
        return false;
    }
    if (doc.Model().size() + added.size() > partlimit::kMaxParts) {
        TexPaint::DropSceneTextures(doc.Scene(), texturesBefore);
        platform::Message(partlimit::kTooManyParts);
        return false;
    }

    // The project's colours join the palette; equal colours share one swatch.
    const int before = int(doc.PaletteToEdit().size());
    gomb::cvector<int> map;
    for (unsigned i = 0; i < values.palette.size(); ++i) {
        const std::uint32_t c = std::uint32_t(values.palette[int(i)]);
        gomb::cvector<int> known;
        for (int j = 0; j < before; ++j)
            known.push_back(doc.PaletteToEdit()[j]);
        int at = palette::FindColor(known, c);
        if (at < 0)
            at = palette::AddColor(doc.PaletteToEdit(), c, swatches, doc.PaintTexWidth(), doc.PaintBlockWidth());
        map.push_back(at < 0 ? 0 : at);
    }

    if (doc.GetToyView())
        doc.GetToyView()->ResetInteractionState();
    const int first = doc.Model().size();
    for (int i = 0; i < added.size(); ++i) {
        gomb::XSubToy part = added.subToys[i];
        // Links between the appended parts move with them.
        if (part.fatherIdx >= 0)
            part.fatherIdx += first;
        for (unsigned k = 0; k < part.sonIdx.size(); ++k)
            part.sonIdx[int(k)] += first;
        part.id = doc.NewPartId();
        part.name = "Toy" + std::to_string(part.id);
        for (int k = 0; k < 4; ++k)
            part.bufferIds[k] = 0;
        part.buffersReady = false;
        part.RebuildFlatOutline();
        doc.Model().subToys.push_back(part);
        const int index = doc.Model().size() - 1;
        TexPaint& paint = doc.Model().subToys[index].mesh3D.GetTexPaint();
        if (paint.nImage == 0)
            doc.InitSubToyTexPaint(index, doc.Model().subToys[index].color);
        else
            objimport::MovePlainFacesToSwatches(paint, map, doc.PaintTexWidth(), doc.PaintBlockWidth());
    }
    doc.RecordAppendStep(first);
    if (doc.GetToyView())
        doc.GetToyView()->Render();
    if (doc.GetPatView())
        doc.GetPatView()->Render();
    return true;
}

void OnFileExport(ExchangeDocument& doc)
{
    if (doc.Model().size() == 0)
        return;
    platform::FileDialogRequest request;
    request.save = true;
    request.defaultExt = "obj";
    request.filter = "Obj Files (*.obj)|*.obj||";
    request.overwritePrompt = true;
    request.folder = StartFolder(doc.ExportPath());
    const std::optional<std::string> chosen = platform::AskFilePath(request);
    if (!chosen || chosen->empty())
        return;
    ShowViewsNow(doc);
    if (SaveObj(doc, *chosen))
        doc.ExportPath() = *chosen;
}
