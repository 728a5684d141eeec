#include "app/exchange/data_io.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <exception>
#include <vector>

#include "foundation/spline.h"
#include "foundation/stream_file.h"
#include "kernel/mesh/mesh_base.h"
#include "platform/progress.h"
#include "platform/prompter.h"
#include "services/log.h"

namespace {

const char* const kBadTopology = "因为模型的拓扑不正确，无法读入数据！";
const int kPolyLineMax = 1989;

// Lines of a file or of bytes in memory, each without its line end. A line longer
// than the limit is reported as such and never handed on in pieces.
class LineSource {
public:
    LineSource(std::FILE* file, int limit) : m_file(file), m_limit(limit) {}
    LineSource(const char* data, std::size_t size, int limit) : m_data(data), m_size(size), m_limit(limit) {}

    enum Result { Line, End, TooLong };

    Result Next(std::string& line)
    {
        line.clear();
        int c = Get();
        if (c == EOF)
            return End;
        for (; c != EOF && c != '\n'; c = Get()) {
            if (int(line.size()) > m_limit) {
                SkipRest();
                return TooLong;
            }
            line.push_back(char(c));
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (int(line.size()) > m_limit)
            return TooLong;
        return Line;
    }

private:
    int Get()
    {
        if (m_file)
            return std::getc(m_file);
        return m_pos < m_size ? (unsigned char)m_data[m_pos++] : EOF;
    }
    void SkipRest()
    {
        for (int c = Get(); c != EOF && c != '\n'; c = Get()) {
        }
    }

    std::FILE* m_file = nullptr;
    const char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
    int m_limit;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The line starts with the keyword, followed by a blank or the line's end.
bool IsKeyword(const std::string& line, const char* key)
{
    std::size_t n = 0;
    while (key[n]) {
        if (n >= line.size() || line[n] != key[n])
            return false;
        ++n;
    }
    return n == line.size() || IsBlank(line[n]);
}

// Reads the next blank-separated number from at; false when there is none or it
// is not a finite decimal number (from_chars ignores the process's locale).
bool NextDouble(const char*& at, const char* end, double& v)
{
    while (at < end && IsBlank(*at))
        ++at;
    const char* start = at;
    if (at < end && *at == '+')
        ++at; // from_chars takes no plus sign
    const std::from_chars_result r = std::from_chars(at, end, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr == at || (at != start && *at == '-'))
        return false;
    at = r.ptr;
    if (at < end && !IsBlank(*at))
        return false;
    return std::isfinite(v);
}

// x, y and z of a "v" line; further values (a w or a colour) are not read.
bool ReadPoint(const std::string& line, gomb::Pnt3& p)
{
    const char* at = line.data() + 1;
    const char* end = line.data() + line.size();
    return NextDouble(at, end, p.x) && NextDouble(at, end, p.y) && NextDouble(at, end, p.z);
}

// Writes formatted text through the stream (the stream's own numbers are "%lf"
// in the C locale; this is for the poly-line layout's fixed formats).
void WriteText(gomb::CStreamO& out, const char* text) { out.textout(text); }

} // namespace

CDataIO* CDataIO::_instance = nullptr;

CDataIO* CDataIO::GetInstance()
{
    if (!_instance)
        _instance = new CDataIO;
    return _instance;
}

void CDataIO::DeleteInstance()
{
    delete _instance;
    _instance = nullptr;
}

// ------------------------------------------------------------------ mesh OBJ, reading

namespace {

// Opens a file for reading; null for a path that no file system takes.
std::FILE* OpenForReading(const std::string& path)
{
    return path.find('\0') == std::string::npos ? std::fopen(path.c_str(), "rb") : nullptr;
}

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

bool CDataIO::CreateMesh(const gomb::cvector<gomb::Pnt3>& points, const gomb::cvector<gomb::IntVec3>& faces,
    int& base, gomb::TMeshBase& mesh)
{
    const long long n = points.size();
    for (unsigned f = 0; f < faces.size(); ++f)
        for (int k = 0; k < 3; ++k) {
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
        platform::Message(kBadTopology);
        return false;
    }
    const std::vector<gomb::Pnt3>& points = content.points;
    const std::vector<gomb::IntVec3>& triangles = content.triangles;
    if (points.size() < 3 || triangles.empty())
        return false;
    const long long n = (long long)points.size();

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
    explicit ObjProgress(long long total) : m_total(total > 0 ? total : 1) {}
    void Step()
    {
        ++m_done;
        m_steps.Report(unsigned(m_done * 100 / m_total));
    }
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
    try {
        out.set_ascii(true);
        ObjProgress progress((long long)mesh.GetFNum() + 3LL * mesh.GetVNum());
        WritePositionsAndNormals(out, mesh, progress);
        rest(progress);
        if (closeGroup)
            out << "g \n";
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
        WriteFaces(out, *mesh, progress, [](int, int, int v) { return v; });
    });
}

bool CDataIO::SaveObj(gomb::CStreamFile& out, const gomb::TMeshBase* mesh, const gomb::cvector<gomb::Pnt2>& uv,
    int firstFace, const std::string& group)
{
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
        WriteFaces(out, *mesh, progress, [&](int f, int k, int) { return (firstFace + f) * 3 + 1 + k; });
    }, group.empty());
}

// ------------------------------------------------------------------ poly-lines

bool CDataIO::LoadObjLines(const std::string& path, gomb::cvector<gomb::CSpline>& curves)
{
    cLog.PutLog(1, "CDataIO::LoadObjLines", "begin");
    const auto start = std::chrono::steady_clock::now();
    std::FILE* file = OpenForReading(path);
    if (!file)
        return false;
    std::vector<std::string> lines;
    {
        LineSource source(file, kPolyLineMax);
        std::string line;
        int points = 0, lists = 0;
        for (;;) {
            const LineSource::Result r = source.Next(line);
            if (r == LineSource::End)
                break;
            if (r == LineSource::TooLong) {
                std::fclose(file);
                return false;
            }
            if (IsKeyword(line, "v") && line.size() > 1)
                ++points;
            else if (IsKeyword(line, "l") && line.size() > 1)
                ++lists;
            lines.push_back(line);
        }
        std::fclose(file);
        if (points < 2 || lists == 0)
            return false;
    }

    // Points and names are collected apart: a curve's copy constructor (used
    // whenever an array of curves grows) leaves the name behind.
    struct Curve {
        std::vector<gomb::Pnt3> points;
        std::string name;
    };
    std::vector<Curve> read(1);
    std::vector<gomb::Pnt3> table(1, gomb::Pnt3(0, 0, 0)); // number 0 is the origin
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (IsKeyword(line, "v") && line.size() > 1) {
            gomb::Pnt3 p;
            if (!ReadPoint(line, p))
                return false;
            table.push_back(p);
        } else if (IsKeyword(line, "g") && line.size() > 1) {
            std::size_t a = 1;
            while (a < line.size() && IsBlank(line[a]))
                ++a;
            std::size_t b = a;
            while (b < line.size() && !IsBlank(line[b]))
                ++b;
            read.back().name = line.substr(a, b - a);
        } else if (IsKeyword(line, "l") && line.size() > 1) {
            Curve& curve = read.back();
            std::size_t at = i;
            for (;;) {
                const std::string& l = lines[at];
                bool more = false;
                std::size_t c = 1;
                while (c < l.size()) {
                    if (IsBlank(l[c])) {
                        ++c;
                        continue;
                    }
                    if (l[c] == '\\') {
                        more = true;
                        break;
                    }
                    std::size_t e = c;
                    while (e < l.size() && !IsBlank(l[e]) && l[e] != '\\')
                        ++e;
                    int v = -1;
                    const std::from_chars_result r = std::from_chars(l.data() + c, l.data() + e, v);
                    if (r.ec == std::errc() && r.ptr == l.data() + e && v >= 0 && v < int(table.size()))
                        curve.points.push_back(table[std::size_t(v)]);
                    c = e;
                }
                if (!more)
                    break;
                if (++at >= lines.size())
                    return false;
            }
            i = at;
            read.emplace_back();
        }
    }
    read.pop_back(); // the empty curve after the last list

    std::vector<std::string> names;
    for (unsigned k = 0; k < curves.size(); ++k)
        names.push_back(curves[int(k)].GetName());
    for (const Curve& c : read)
        names.push_back(c.name);
    const unsigned first = curves.size();
    curves.resize(first + unsigned(read.size()));
    for (std::size_t k = 0; k < read.size(); ++k) {
        gomb::cvector<gomb::Pnt3> points;
        points.reserve(unsigned(read[k].points.size()));
        for (const gomb::Pnt3& p : read[k].points)
            points.push_back(p);
        curves[int(first + k)].SetCtrlPointArr(points);
    }
    for (unsigned k = 0; k < curves.size(); ++k)
        curves[int(k)].SetName(names[k]);
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start).count();
    cLog.PutLog(1, "CDataIO::LoadObjlines", "load obj lines time is " + std::to_string(ms));
    cLog.PutLog(1, "CDataIO::LoadObjlines", "end");
    return true;
}

bool CDataIO::SaveObjLines(const std::string& path, const gomb::cvector<gomb::CSpline>& curves)
{
    gomb::CStreamFile out;
    if (!out.open(path.c_str(), gomb::CStreamFile::modeCreate))
        return false;
    try {
        out.set_ascii(true);
        out.set_buffered(true);
        char text[160];
        const std::time_t now = std::time(nullptr);
        std::tm t {};
        localtime_r(&now, &t);
        WriteText(out, "# Quillon poly-lines\n");
        std::snprintf(text, sizeof text, "# Author: RW, Date %02d/%02d/%4d   %02d:%02d:%02d \n", t.tm_mon + 1,
            t.tm_mday, t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
        WriteText(out, text);
        int number = 1;
        for (unsigned k = 0; k < curves.size(); ++k) {
            const gomb::CSpline& curve = curves[int(k)];
            WriteText(out, ("g " + curve.GetName() + "\n").c_str());
            std::snprintf(text, sizeof text, "# Poly-curve (number of vertices: %d)\n", curve.size());
            WriteText(out, text);
            for (int i = 0; i < curve.size(); ++i) {
                const gomb::Pnt3& p = curve.GetCtrlPointArr()[i];
                std::snprintf(text, sizeof text, "v %.17le %.17le %.17le\n", p.x, p.y, p.z);
                WriteText(out, text);
            }
            WriteText(out, "l ");
            for (int i = 0; i < curve.size(); ++i) {
                std::snprintf(text, sizeof text, "%d ", number++);
                WriteText(out, text);
                if ((i + 1) % 8 == 0 && i + 1 < curve.size())
                    WriteText(out, "\\\n  ");
            }
            WriteText(out, "\n");
        }
        WriteText(out, "# \n# Units: millimeters");
        out.flush();
        const bool ok = !out.fail();
        out.close();
        return ok;
    } catch (const std::exception& e) {
        cLog.PutLog(4, "CDataIO::SaveObjLines", e.what());
    }
    out.close();
    return false;
}

// ------------------------------------------------------------------ sub-mesh ids

bool CDataIO::LoadSubMeshId(std::FILE* file, gomb::TMeshBase* mesh)
{
    if (!file || !mesh)
        return false;
    const int faces = mesh->GetFNum();
    std::vector<int> ids;
    ids.reserve(std::size_t(faces));
    char line[512];
    while (int(ids.size()) < faces) {
        if (!std::fgets(line, sizeof line, file))
            return false;
        const int want = faces - int(ids.size()) < 10 ? faces - int(ids.size()) : 10;
        const char* at = line;
        const char* end = line + std::strlen(line);
        for (int k = 0; k < want; ++k) {
            while (at < end && (IsBlank(*at)))
                ++at;
            int v = 0;
            const char* s = (at < end && *at == '+') ? at + 1 : at;
            const std::from_chars_result r = std::from_chars(s, end, v);
            if (r.ec != std::errc())
                return false;
            at = r.ptr;
            ids.push_back(v);
        }
    }
    for (int f = 0; f < faces; ++f)
        mesh->GetF(f).GetSubMeshID() = ids[std::size_t(f)];
    return true;
}
