/*
 * Reads triangle meshes from Wavefront OBJ text and writes them back. On the way in, the text is
 * parsed completely into an objreader::Content first, and meshes are built from it only once the
 * parse has succeeded, either one per group or one for the whole file. On the way out, both savers
 * share one frame that writes positions and normals, calls back for the texture coordinates and
 * faces, and turns a stream failure or an exception into false. Progress is counted in output
 * lines and set back to 0 when a block ends, however it ends.
 */
#include "app/exchange/data_io.h"

#include <chrono>
#include <cmath>
#include <exception>
#include <vector>

#include "foundation/stream_file.h"
#include "kernel/mesh/mesh_base.h"
#include "platform/progress.h"
#include "platform/prompter.h"
#include "services/log.h"

namespace {

const char* const kBadTopology = "因为模型的拓扑不正确，无法读入数据！";

} // namespace

CDataIO* CDataIO::_instance = nullptr;

// The caller owns the returned handle and closes it.
std::FILE* CDataIO::OpenForReading(const std::string& path)
{
    // A std::string can hold a NUL, but fopen stops at the first one: "a.obj", a NUL and "x" would
    // open "a.obj", a file the caller did not name.
    return path.find('\0') == std::string::npos ? std::fopen(path.c_str(), "rb") : nullptr;
}

// Creates the object on the first call and returns the same one afterwards; callers do not own it.
CDataIO* CDataIO::GetInstance()
{
    if (!_instance)
        _instance = new CDataIO;
    return _instance;
}

// ------------------------------------------------------------------ mesh OBJ, reading

namespace {

// The common end of both group readers. The meshes are cleared before the result is looked at, so
// a refusal leaves them empty. ReadObjGroups returns CannotOpen before it gets here, and then the
// caller's old meshes stay.
ObjRead Grouped(bool parsed, const objreader::Content& content, gomb::cvector<gomb::TMeshBase>& meshes)
{
    meshes.clear();
    if (!parsed)
        return content.tooLarge ? ObjRead::TooLarge : ObjRead::Refused;
    objreader::BuildGroupMeshes(content, meshes);
    return ObjRead::Ok;
}

} // namespace

ObjRead CDataIO::ReadObjGroups(const std::string& path, gomb::cvector<gomb::TMeshBase>& meshes)
{
    std::FILE* file = OpenForReading(path);
    if (!file)
        return ObjRead::CannotOpen;
    objreader::Content content;
    const bool parsed = objreader::Parse(file, content);
    std::fclose(file);
    return Grouped(parsed, content, meshes);
}

ObjRead CDataIO::ReadObjGroupsFromText(const char* data, std::size_t size, gomb::cvector<gomb::TMeshBase>& meshes)
{
    objreader::Content content;
    const bool parsed = objreader::Parse(data, size, content);
    return Grouped(parsed, content, meshes);
}

bool CDataIO::LoadObj(const std::string& path, gomb::cvector<gomb::TMeshBase>& meshes)
{
    return ReadObjGroups(path, meshes) == ObjRead::Ok;
}

// Checks each face number in a first pass and changes things only in a second, so a failure leaves
// base as well as mesh as they were.
bool CDataIO::CreateMesh(const gomb::cvector<gomb::Pnt3>& points, const gomb::cvector<gomb::IntVec3>& faces,
    int& base, gomb::TMeshBase& mesh)
{
    const long long n = points.size();
    for (unsigned f = 0; f < faces.size(); ++f)
        for (int k = 0; k < 3; ++k) {
            // Widened to long long so that the subtraction cannot overflow. With base 4 and three
            // points, numbers 5 to 7 become 0 to 2, while 8 becomes 3 and is refused. Zero and
            // negative numbers are refused separately, since a negative base could move them into
            // range.
            const long long v = (long long)faces[int(f)][k] - base - 1;
            if (faces[int(f)][k] <= 0 || v < 0 || v >= n)
                return false;
        }
    mesh.clear();
    mesh.SetVNum(int(n));
    for (int i = 0; i < int(n); ++i)
        mesh.GetV(i).Pos() = points[i];
    mesh.SetFNum(int(faces.size()));
    for (int f = 0; f < int(faces.size()); ++f)
        mesh.GetF(f).SetIndex(faces[f].x - base - 1, faces[f].y - base - 1, faces[f].z - base - 1);
    // Lets the next call go on in the same file numbering: after four points from base 0, number 5
    // is the first point of the next mesh.
    base += int(n);
    return true;
}

bool CDataIO::LoadObj(const std::string& path, gomb::TMeshBase* mesh)
{
    cLog.PutLog(1, "CDataIO::LoadObj", "begin");
    const auto start = std::chrono::steady_clock::now();
    if (!mesh)
        return false;
    std::FILE* file = OpenForReading(path);
    if (!file)
        return false;
    objreader::Content content;
    const bool parsed = objreader::Parse(file, content);
    std::fclose(file);
    // Every point becomes a vertex of this form, so none may be unknown.
    if (!parsed || !content.notFinite.empty()) {
        // Only refused content shows the message; a file that does not open or holds too little
        // returns false silently.
        platform::Message(kBadTopology);
        return false;
    }
    const std::vector<gomb::Pnt3>& points = content.points;
    const std::vector<gomb::IntVec3>& triangles = content.triangles;
    if (points.size() < 3 || triangles.empty())
        return false;
    const long long n = (long long)points.size();

    // Filled apart from the caller's mesh and assigned after the last check.
    gomb::TMeshBase read;
    read.SetVNum(int(n));
    for (int i = 0; i < int(n); ++i)
        read.GetV(i).Pos() = points[std::size_t(i)];
    std::vector<gomb::IntVec3> kept;
    kept.reserve(triangles.size());
    for (const gomb::IntVec3& t : triangles) {
        const gomb::Pnt3& a = points[std::size_t(t.x)];
        const gomb::Pnt3& b = points[std::size_t(t.y)];
        const gomb::Pnt3& c = points[std::size_t(t.z)];
        // The test is on edge lengths, not on area: corners at 0, 1 and 2 along a line have edges
        // 1, 1 and 2, so that face stays. Points of removed faces remain as vertices, which keeps
        // the indices of the other faces valid. If no face is left, the load still succeeds with
        // vertices alone.
        if ((a - b).GetLength() < 1e-6 || (b - c).GetLength() < 1e-6 || (c - a).GetLength() < 1e-6) {
            cLog.PutLog(1, "CDataIO::LoadObj", "delete one face whose erea is zero");
            continue;
        }
        kept.push_back(t);
    }
    read.SetFNum(int(kept.size()));
    for (std::size_t f = 0; f < kept.size(); ++f)
        read.GetF(int(f)).SetIndex(kept[f].x, kept[f].y, kept[f].z);
    *mesh = read;
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start).count();
    cLog.PutLog(1, "CDataIO::LoadObj", "load obj time is " + std::to_string(ms));
    cLog.PutLog(1, "CDataIO::LoadObj", "end");
    return true;
}

// ------------------------------------------------------------------ mesh OBJ, writing

namespace {

// Progress of one OBJ block: a step per vertex line and per face line.
class ObjProgress {
public:
    // A total of at least 1 keeps the division in Step defined for an empty mesh.
    explicit ObjProgress(long long total) : m_total(total > 0 ? total : 1) {}
    void Step()
    {
        ++m_done;
        m_steps.Report(unsigned(m_done * 100 / m_total));
    }
    // Runs on unwinding too, so the progress display is also reset when writing throws.
    ~ObjProgress() { platform::ReportProgress(0); }

private:
    long long m_total;
    long long m_done = 0;
    platform::ProgressSteps m_steps;
};

void WritePositionsAndNormals(gomb::CStreamFile& out, const gomb::TMeshBase& mesh, ObjProgress& progress)
{
    for (int i = 0; i < mesh.GetVNum(); ++i) {
        const gomb::Pnt3& p = mesh.GetV(i).Pos();
        out << "v " << p.x << " " << p.y << " " << p.z << "\n";
        progress.Step();
    }
    for (int i = 0; i < mesh.GetVNum(); ++i) {
        const gomb::Pnt3& n = mesh.GetV(i).Norm();
        out << "vn " << n.x << " " << n.y << " " << n.z << "\n";
        progress.Step();
    }
}

// The face lines, each corner as "v/t/v" with t = texture(face, corner, v) and v
// counted from 1.
template <class Texture>
void WriteFaces(gomb::CStreamFile& out, const gomb::TMeshBase& mesh, ObjProgress& progress, Texture texture)
{
    for (int f = 0; f < mesh.GetFNum(); ++f) {
        const gomb::TFace& face = mesh.GetF(f);
        out << "f";
        for (int k = 0; k < 3; ++k) {
            // WritePositionsAndNormals writes one "v" and one "vn" per vertex in the same order,
            // so a single number serves for both.
            const int v = face.p(k) + 1;
            out << " " << v << "/" << texture(f, k, v) << "/" << v;
        }
        out << "\n";
        progress.Step();
    }
}

// Writes a mesh as OBJ text: its positions and normals, then what `rest` writes
// (texture coordinates and faces), then the closing group unless closeGroup is
// false. False when the stream fails or the writing throws (logged).
template <class Rest>
bool WriteObjMesh(gomb::CStreamFile& out, const gomb::TMeshBase& mesh, Rest rest, bool closeGroup = true)
{
    // The stream is left open whatever the result; closing it is the caller's task.
    try {
        out.set_ascii(true);
        ObjProgress progress((long long)mesh.GetFNum() + 3LL * mesh.GetVNum());
        WritePositionsAndNormals(out, mesh, progress);
        rest(progress);
        if (closeGroup)
            out << "g \n";
        // Flushed before fail() is asked, so that the answer covers text the stream was still
        // holding.
        out.flush();
        return !out.fail();
    } catch (const std::exception& e) {
        cLog.PutLog(4, "CDataIO::SaveObj", e.what());
    }
    return false;
}

} // namespace

bool CDataIO::SaveObj(gomb::CStreamFile& out, const gomb::TMeshBase* mesh)
{
    if (!mesh)
        return false;
    return WriteObjMesh(out, *mesh, [&](ObjProgress& progress) {
        for (int i = 0; i < mesh->GetVNum(); ++i) {
            const gomb::Pnt2& st = mesh->GetV(i).ST();
            out << "vt " << st.x << " " << -st.y << "\n";
            progress.Step();
        }
        out << "g default\n";
        // One "vt" was written per vertex, in vertex order, so the vertex number is also the
        // texture number.
        WriteFaces(out, *mesh, progress, [](int, int, int v) { return v; });
    });
}

bool CDataIO::SaveObj(gomb::CStreamFile& out, const gomb::TMeshBase* mesh, const gomb::cvector<gomb::Pnt2>& uv,
    int firstFace, const std::string& group)
{
    // Computed in long long so that a large firstFace cannot overflow. With firstFace 2 and four
    // faces, uv needs (2 + 4) * 3 = 18 entries.
    if (!mesh || firstFace < 0 || (long long)uv.size() < ((long long)firstFace + mesh->GetFNum()) * 3)
        return false;
    return WriteObjMesh(out, *mesh, [&](ObjProgress& progress) {
        for (int f = 0; f < mesh->GetFNum(); ++f) {
            for (int k = 0; k < 3; ++k) {
                const gomb::Pnt2& t = uv[(firstFace + f) * 3 + k];
                out << "vt " << t.x << " " << 1.0 - t.y << "\n";
            }
            progress.Step();
        }
        if (!group.empty())
            out << ("g " + group + "\n").c_str();
        out << "usemtl quillon\n";
        out << "s off\n";
        // Counts from the start of uv, not from this mesh: with firstFace 2 the first face gets 7,
        // 8 and 9. The numbers therefore rely on the "vt" lines of the earlier faces already being
        // in the file.
        WriteFaces(out, *mesh, progress, [&](int f, int k, int) { return (firstFace + f) * 3 + 1 + k; });
    }, group.empty());
}
