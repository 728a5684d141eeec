#include "app/exchange/obj_import.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <sys/stat.h>
#include <utility>

#include "app/exchange/data_io.h"
#include "app/exchange/obj_commands.h"
#include "app/model/doc_tool.h"
#include "app/model/doc_views.h"
#include "app/model/draw_doc.h"
#include "app/model/palette_swatches.h"
#include "app/model/part_tex_paint.h"
#include "foundation/stream_file.h"
#include "foundation/texture.h"
#include "kernel/editing/rim_weld.h"
#include "kernel/mesh/face_orientation.h"
#include "kernel/mesh/mesh_base.h"
#include "kernel/mesh/texpaint.h"
#include "kernel/shape/undo_snapshots.h"
#include "platform/file_dialog.h"
#include "platform/paths.h"
#include "platform/prompter.h"
#include "platform/wait_cursor.h"
#include "services/bz_container.h"
#include "services/log.h"
#include "services/project_paths.h"
#include "services/sys_manager.h"

namespace objimport {

bool FitIntoView(gomb::cvector<gomb::TMeshBase>& meshes, double* lengthScale)
{
    if (lengthScale)
        *lengthScale = 1;
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool any = false;
    for (unsigned m = 0; m < meshes.size(); ++m) {
        const gomb::TMeshBase& mesh = meshes[int(m)];
        for (int v = 0; v < mesh.GetVNum(); ++v) {
            const gomb::Pnt3& p = mesh.GetV(v).Pos();
            const double c[3] = {p.x, p.y, p.z};
            for (int k = 0; k < 3; ++k) {
                lo[k] = any ? std::min(lo[k], c[k]) : c[k];
                hi[k] = any ? std::max(hi[k], c[k]) : c[k];
            }
            any = true;
        }
    }
    if (!any)
        return false;
    // Halves first: sides and middles of boxes near the largest doubles stay finite.
    double middle[3], half = 0;
    bool outside = false;
    for (int k = 0; k < 3; ++k) {
        middle[k] = lo[k] / 2 + hi[k] / 2;
        half = std::max(half, hi[k] / 2 - lo[k] / 2);
        outside = outside || lo[k] < -kImportReach || hi[k] > kImportReach;
    }
    if (half == 0)
        return false; // a single point has no size to fit
    const double target = std::clamp(half, kImportSmallest, kImportReach);
    const bool scale = target != half;
    if (!scale && !outside)
        return false;
    if (lengthScale && scale)
        *lengthScale = target / half;
    for (unsigned m = 0; m < meshes.size(); ++m) {
        gomb::TMeshBase& mesh = meshes[int(m)];
        for (int v = 0; v < mesh.GetVNum(); ++v) {
            gomb::Pnt3& p = mesh.GetV(v).Pos();
            double c[3] = {p.x, p.y, p.z};
            for (int k = 0; k < 3; ++k) {
                // The offset from the middle, halved, lies within half / 2.
                const double offset = c[k] / 2 - middle[k] / 2;
                c[k] = scale ? offset / half * 2 * target : offset * 2;
            }
            p = gomb::Pnt3(c[0], c[1], c[2]);
        }
    }
    return true;
}

bool PrepareMeshes(gomb::cvector<gomb::TMeshBase>& meshes)
{
    for (unsigned m = 0; m < meshes.size(); ++m) {
        gomb::TMeshBase& mesh = meshes[int(m)];
        for (int f = 0; f < mesh.GetFNum(); ++f) {
            gomb::TFace& face = mesh.GetF(f);
            face.SetIndex(std::abs(face.p(0)), std::abs(face.p(1)), std::abs(face.p(2)));
        }
        // Other programs write a vertex per face or per seam, and faces either
        // way round; the tools need faces joined over their edges and take a
        // face's winding for its outward side.
        gomb::WeldCoincidentRims(mesh);
        gomb::OrientFacesConsistently(mesh);
        mesh.CreateMeshEdges();
        mesh.ComputeNormals();
        for (int f = 0; f < mesh.GetFNum(); ++f)
            for (int k = 0; k < 3; ++k)
                if (mesh.GetF(f).GetEdgeRef(k) < 0)
                    return false;
        for (int f = 0; f < mesh.GetFNum(); ++f)
            for (int k = 0; k < 3; ++k) {
                gomb::Pnt3& n = mesh.GetV(mesh.GetF(f).p(k)).Norm();
                const double len = n.Magnitude();
                if (len > 0)
                    n = gomb::Pnt3(n.x / len, n.y / len, n.z / len);
            }
    }
    return true;
}

void ColourVertices(gomb::TMeshBase& mesh, std::uint32_t colorRef, bool setAlpha)
{
    const float r = float(colorRef & 0xFF) / 255.0f;
    const float g = float((colorRef >> 8) & 0xFF) / 255.0f;
    const float b = float((colorRef >> 16) & 0xFF) / 255.0f;
    for (int f = 0; f < mesh.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k) {
            gomb::ColorF& c = mesh.GetV(mesh.GetF(f).p(k)).Color();
            c[0] = r;
            c[1] = g;
            c[2] = b;
            if (setAlpha)
                c[3] = 1.0f;
        }
}

void MovePlainFacesToSwatches(TexPaint& paint, const gomb::cvector<int>& map, int texWidth, int blockWidth)
{
    const int k = palette::SwatchesPerRow(texWidth, blockWidth);
    if (k <= 0)
        return;
    const double w = texWidth, b = blockWidth;
    const double d = (b - 1) / w;
    gomb::cvector<FacePaintInfo>& records = paint.faceInfo.Edit();
    for (unsigned f = 0; f < records.size(); ++f) {
        FacePaintInfo& info = records[int(f)];
        if (info.painted)
            continue;
        const int inFile = paint.GetColorIdx(int(f));
        int m = 0;
        if (inFile >= 0 && inFile < int(map.size()))
            m = map[inFile];
        else if (map.size() > 0)
            m = map[0];
        info.x = blockWidth * (m % k) * 3;
        info.y = blockWidth * (m / k);
        for (int j = 0; j < 3; ++j) {
            const double u = (info.x + 0.5) / w + j * b / w;
            const double v = (info.y + 0.5) / w;
            const double corners[4][2] = {{u, v}, {u, v + d}, {u + d, v + d}, {u + d, v}};
            for (int c = 0; c < 4; ++c) {
                info.stripUV[j][c][0] = corners[c][0];
                info.stripUV[j][c][1] = corners[c][1];
            }
        }
    }
}

} // namespace objimport

// ------------------------------------------------------------------ the document's commands

namespace {

const char* const kCannotOpen = "无法打开该文件！";
const char* const kBadTopology = "因为模型的拓扑不正确，无法读入数据！";
const char* const kTooManyParts = "不能生成多于50个模型！";

bool IsNonEmptyFile(const std::string& path)
{
    struct stat st {};
    return path.find('\0') == std::string::npos && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)
        && st.st_size > 0;
}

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

// Reads, checks and prepares the meshes of an OBJ file, showing the message of a
// refusal. False leaves meshes empty. A file without a single face (points or
// poly-lines only, or bytes of another kind) is refused as one that cannot be
// opened: the user chose it to get a part and would otherwise see nothing happen.
// lengthScale (when given) gets the factor the model was scaled by to fit the view.
bool ReadObjForModel(const std::string& path, gomb::cvector<gomb::TMeshBase>& meshes, double* lengthScale = nullptr)
{
    switch (CDataIO::ReadObjGroups(path, meshes)) {
    case ObjRead::CannotOpen: platform::Message(kCannotOpen); return false;
    case ObjRead::Refused: platform::Message(kBadTopology); return false;
    case ObjRead::Ok: break;
    }
    if (meshes.size() == 0) {
        platform::Message(kCannotOpen);
        return false;
    }
    objimport::FitIntoView(meshes, lengthScale);
    if (!objimport::PrepareMeshes(meshes)) {
        meshes.clear();
        platform::Message(kBadTopology);
        return false;
    }
    return true;
}

// Adds each mesh as a part in the model colour of the 3D view, with its paint
// (setAlpha as for ColourVertices), and takes centimetres as the unit and path
// as the last imported file.
void AddObjParts(CDrawDoc& doc, gomb::cvector<gomb::TMeshBase>& meshes, bool setAlpha, const std::string& path)
{
    DocToyView* view = doc.GetToyView();
    const std::uint32_t colour = view ? view->ModelColour() : 0x33FFFF;
    // Each mesh moves into its place among the parts: a large file is never held
    // twice over (a copy of a 4 M-triangle mesh alone is 1.3 GB and seconds).
    doc.m_model.subToys.reserve(unsigned(doc.m_model.size()) + meshes.size());
    for (unsigned i = 0; i < meshes.size(); ++i) {
        objimport::ColourVertices(meshes[int(i)], colour, setAlpha);
        doc.m_model.subToys.push_back(gomb::XSubToy());
        const int index = doc.m_model.size() - 1;
        gomb::XSubToy& part = doc.m_model.subToys[index];
        static_cast<gomb::TMeshBase&>(part.mesh3D) = std::move(meshes[int(i)]);
        meshes[int(i)] = gomb::TMeshBase();
        part.color = colour;
        part.id = doc.m_nextToyId++;
        part.name = "Toy" + std::to_string(part.id);
        InitSubToyTexPaint(doc, index, colour);
    }
    doc.m_unit = 0;
    doc.SetChangedUnitName();
    doc.m_importPath = path;
}

// Fits the whole model into the 3D view and redraws both views.
void ShowWholeModel(CDrawDoc& doc)
{
    if (DocToyView* view = doc.GetToyView()) {
        view->ZoomToModel();
        view->Render();
    }
    if (DocFlatView* flat = doc.GetPatView())
        flat->Render();
}

} // namespace

bool ImportObj(CDrawDoc& doc)
{
    platform::FileDialogRequest request;
    request.save = false;
    request.title = "输入";
    request.defaultExt = "obj";
    request.filter = "Obj Files (*.obj)|*.obj||";
    request.fileMustExist = true;
    request.overwritePrompt = false;
    request.folder = StartFolder(doc.m_importPath);
    const std::optional<std::string> chosen = platform::AskFilePath(request);
    if (!chosen || chosen->empty())
        return false;
    return ImportObj(doc, *chosen);
}

bool ImportObj(CDrawDoc& doc, const std::string& path)
{
    platform::WaitCursor wait;
    if (projectpath::LowerExtension(path) != ".obj" || !IsNonEmptyFile(path)) {
        platform::Message(kCannotOpen);
        return false;
    }
    // Everything is read and checked before the project is replaced: a refused
    // file leaves the open project as it was.
    gomb::cvector<gomb::TMeshBase> meshes;
    double lengthScale = 1;
    if (!ReadObjForModel(path, meshes, &lengthScale))
        return false;
    if (int(meshes.size()) > objimport::kMaxParts) {
        platform::Message(kTooManyParts);
        return false;
    }
    // The file is good: a changed model about to be replaced is offered for
    // saving first, as Open does.
    if (!doc.AskToSaveChanges())
        return false;

    CSysManager* manager = CSysManager::GetInstance();
    if (manager)
        manager->CloseProject(false);
    else
        doc.OnNewDocument();
    doc.m_undoRecords.clear();
    doc.m_nextToyId = 0;
    if (manager)
        manager->SetFilePath(path.substr(0, path.size() - 4));

    AddObjParts(doc, meshes, false, path);
    // The ruler and the coordinates read lengths in the file's own numbers.
    if (lengthScale != 1)
        doc.RecordFitScale(gomb::Pnt3(0, 0, 0), lengthScale);

    doc.RecordBaseStep(false);
    // The project exists only in memory until it is saved.
    doc.SetModify(true);
    ShowWholeModel(doc);
    return true;
}

bool AppendToy(CDrawDoc& doc)
{
    platform::FileDialogRequest request;
    request.save = false;
    request.title = "增添";
    request.defaultExt = "toy";
    request.filter = "Toy Files (*.toy)|*.toy|Obj Files (*.obj)|*.obj||";
    request.fileMustExist = true;
    request.overwritePrompt = false;
    request.folder = StartFolder(doc.m_appendPath);
    const std::optional<std::string> chosen = platform::AskFilePath(request);
    if (!chosen || chosen->empty())
        return false;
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
        doc.m_appendPath = path;
        return true;
    }

    gomb::cvector<gomb::TMeshBase> meshes;
    if (!ReadObjForModel(path, meshes))
        return false;
    if (doc.m_model.size() + int(meshes.size()) > objimport::kMaxParts) {
        platform::Message(kTooManyParts);
        return false;
    }
    const int first = doc.m_model.size();
    AddObjParts(doc, meshes, true, path);
    doc.RecordAppendStep(first);
    ShowWholeModel(doc);
    return true;
}

bool AppendToy(CDrawDoc& doc, const std::string& path)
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
    ContainerHeader header;
    if (!ReadContainerHeader(source, header))
        return false;
    if (!projectbody::EndsWithFileEnd(source))
        return false;

    gomb::CStreamFile in;
    if (!in.open(source.c_str(), gomb::CStreamFile::modeRead))
        return false;
    const bool text = header.hasAscii && header.ascii != 0;
    in.set_ascii(text);
    gomb::Texture& swatches = doc.FirstTexture();
    const unsigned texturesBefore = TexPaint::SceneTextureCount(doc.m_scene);
    gomb::XToyModel added;
    ProjectBodyValues values;
    values.unit = doc.m_unit;
    values.texWidth = doc.m_texWidth;
    values.blockWidth = doc.m_blockWidth;
    bool ok = false;
    try {
        if (projectbody::SkipToBodyStart(in)) {
            projectbody::ReadHooks hooks;
            hooks.textureWidth = int(swatches.GetImage().Width());
            const std::string extension = projectpath::LowerExtension(path);
            hooks.readModel = [&doc, &added, version, extension, text](gomb::CStreamI& stream) {
                return added.LoadToy(stream, doc.m_scene, version, extension, !text);
            };
            ok = projectbody::ReadChunks(in, values, hooks);
        }
    } catch (const std::exception& e) {
        cLog.PutLog(4, "CDrawDoc::AppendToy", e.what());
        ok = false;
    }
    in.close();
    // Nothing of a refused project stays: neither its parts nor its paint images.
    if (!ok || added.size() == 0) {
        TexPaint::DropSceneTextures(doc.m_scene, texturesBefore);
        return false;
    }
    if (doc.m_model.size() + added.size() > objimport::kMaxParts) {
        TexPaint::DropSceneTextures(doc.m_scene, texturesBefore);
        platform::Message(kTooManyParts);
        return false;
    }

    // The project's colours join the palette; equal colours share one swatch.
    const int before = int(doc.m_palette.size());
    gomb::cvector<int> map;
    for (unsigned i = 0; i < values.palette.size(); ++i) {
        const std::uint32_t c = std::uint32_t(values.palette[int(i)]);
        gomb::cvector<int> known;
        for (int j = 0; j < before; ++j)
            known.push_back(doc.m_palette[j]);
        int at = palette::FindColor(known, c);
        if (at < 0)
            at = palette::AddColor(doc.m_palette, c, swatches, doc.m_texWidth, doc.m_blockWidth);
        map.push_back(at < 0 ? 0 : at);
    }

    if (doc.GetToyView())
        doc.GetToyView()->ResetInteractionState();
    const int first = doc.m_model.size();
    for (int i = 0; i < added.size(); ++i) {
        gomb::XSubToy part = added.subToys[i];
        // Links between the appended parts move with them.
        if (part.fatherIdx >= 0)
            part.fatherIdx += first;
        for (unsigned k = 0; k < part.sonIdx.size(); ++k)
            part.sonIdx[int(k)] += first;
        part.id = doc.m_nextToyId++;
        part.name = "Toy" + std::to_string(part.id);
        for (int k = 0; k < 4; ++k)
            part.bufferIds[k] = 0;
        part.buffersReady = false;
        doc.m_model.subToys.push_back(part);
        const int index = doc.m_model.size() - 1;
        TexPaint& paint = doc.m_model.subToys[index].mesh3D.GetTexPaint();
        if (paint.nImage == 0)
            ::InitSubToyTexPaint(doc, index, doc.m_model.subToys[index].color);
        else
            objimport::MovePlainFacesToSwatches(paint, map, doc.m_texWidth, doc.m_blockWidth);
    }
    doc.RecordAppendStep(first);
    if (doc.GetToyView())
        doc.GetToyView()->Render();
    if (doc.GetPatView())
        doc.GetPatView()->Render();
    return true;
}

void OnFileExport(CDrawDoc& doc)
{
    if (doc.m_model.size() == 0)
        return;
    platform::FileDialogRequest request;
    request.save = true;
    request.defaultExt = "obj";
    request.filter = "Obj Files (*.obj)|*.obj||";
    request.overwritePrompt = true;
    request.folder = StartFolder(doc.m_exportPath);
    const std::optional<std::string> chosen = platform::AskFilePath(request);
    if (!chosen || chosen->empty())
        return;
    if (SaveObj(doc, *chosen))
        doc.m_exportPath = *chosen;
}
