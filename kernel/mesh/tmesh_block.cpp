// The mesh's block of the project file, "TYMSID " .. "MSEND ", in the current and
// the older layout. Positions and corner indices are stored scrambled (see the
// VertexOrder and FaceForm functions): files of version 12000 and later depend on
// these exact rules, so they must never change. Part libraries hold older-layout
// blocks; those written before the library took the older layout's own scramble
// hold the older records under the current layout's scramble, and are still read.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>

#include "foundation/record_io.h"
#include "foundation/stream.h"
#include "kernel/mesh/block_values.h"
#include "kernel/mesh/tmesh.h"
#include "platform/progress.h"

namespace gomb {

namespace {

// Files below this version hold plain positions and corner indices.
constexpr int kScrambleVersion = 12000;
// Caps on what a block may claim; far above any model the system builds.
constexpr int kMaxVertices = 1 << 24;
constexpr int kMaxFaces = 1 << 25;
// The readers' name buffer: names are cut to one byte less.
constexpr int kNameBuffer = 2000;
// Longest name a block may state at all (the rest beyond the buffer is skipped).
constexpr int kMaxNameLength = 1 << 20;

// Position of the three written coordinates in (x, y, z): written[i] = p[order[i]].
struct Order {
    int a, b, c;
};

Order VertexOrder(bool current, int i)
{
    if (current)
        return (i % 2 == 0) ? Order{2, 0, 1} : Order{1, 2, 0};
    return (i % 3 == 0) ? Order{1, 0, 2} : Order{0, 2, 1};
}

// A face record is either a permutation of the corners or the corners in order
// with offsets added to two of them.
struct FaceForm {
    bool permuted;
    int perm[3];       // written[i] = corner[perm[i]] when permuted
    int64_t add[3];    // written[i] = corner[i] + add[i] otherwise
};

FaceForm FaceRule(bool current, int j)
{
    FaceForm f{};
    if (current) {
        if (j % 3 == 0) {
            f.permuted = true;
            f.perm[0] = 2;
            f.perm[1] = 0;
            f.perm[2] = 1;
        } else {
            f.add[1] = j % 7 + 1;
            f.add[2] = j % 5 + 1;
        }
    } else {
        if (j % 2 == 0) {
            f.permuted = true;
            f.perm[0] = 1;
            f.perm[1] = 2;
            f.perm[2] = 0;
        } else {
            f.add[0] = j % 11 + 1;
            f.add[2] = j % 13 + 1;
        }
    }
    return f;
}

// The form of the older writer whose records report progress.
bool OlderVertexReports(int i) { return i % 3 == 0; }
bool OlderFaceReports(int j) { return j % 2 == 0; }

void Report(platform::ProgressSteps& progress, double position)
{
    // Positions below zero can arise from the rounding of the step.
    progress.Report(position > 0 ? static_cast<unsigned>(position) : 0u);
}

struct FaceRecord {
    int64_t c[3];
    int sub;
};

// The position a vertex record of index k holds under a layout's scramble.
Pnt3 DecodeVertex(bool currentRule, int k, const Pnt3& w)
{
    const Order o = VertexOrder(currentRule, k);
    Pnt3 p;
    p[o.a] = w[0];
    p[o.b] = w[1];
    p[o.c] = w[2];
    return p;
}

// The corners face record j holds under a layout's scramble.
FaceRecord DecodeFace(bool currentRule, int j, const FaceRecord& w)
{
    const FaceForm form = FaceRule(currentRule, j);
    FaceRecord r = w;
    for (int i = 0; i < 3; ++i) {
        if (form.permuted)
            r.c[form.perm[i]] = w.c[i];
        else
            r.c[i] = w.c[i] - form.add[i];
    }
    return r;
}

// A corner as the face keeps it: out-of-range values become -1 (refused after the
// end tag) rather than being cut to another value.
int KeptCorner(int64_t c)
{
    return (c >= 0 && c < kMaxVertices) ? static_cast<int>(c) : -1;
}

// A face record as the mesh takes it: its corners kept (see KeptCorner) and its
// sub-mesh. Half the size of the record as read: a block's face list is the
// largest that reading holds, a few hundred kilobytes a part of everyday size.
struct KeptFace {
    int c[3];
    int sub;
};

KeptFace Kept(const FaceRecord& r)
{
    return KeptFace{{KeptCorner(r.c[0]), KeptCorner(r.c[1]), KeptCorner(r.c[2])}, r.sub};
}

// A list of fixed-size binary records taken as its bytes, to be decoded later
// (see KeptLists): count records of a given width, each value followed by one
// separator byte.
// Copies share the bytes (the finishing job that holds them is a std::function).
struct RawRecords {
    std::shared_ptr<unsigned char[]> bytes;
    int count = 0;
    unsigned width = 0;

    // Takes count records of width bytes; false when the data ends before the
    // last value is whole (its separator alone may be missing, as for the
    // record readers). Room for up to a megabyte is made at once, more only as
    // the data delivers it: a count larger than the data costs no more memory
    // than that or twice the data.
    bool Take(CStreamI& in, int n, unsigned recordWidth)
    {
        count = n;
        width = recordWidth;
        const std::size_t total = std::size_t(n) * recordWidth;
        std::size_t room = std::min<std::size_t>(total, std::size_t(1) << 20);
        bytes.reset(room > 0 ? new unsigned char[room] : nullptr);
        std::size_t have = 0;
        while (have < total) {
            if (have == room) {
                const std::size_t more = std::min(total, 2 * room);
                std::shared_ptr<unsigned char[]> grown(new unsigned char[more]);
                std::memcpy(grown.get(), bytes.get(), have);
                bytes = std::move(grown);
                room = more;
            }
            const std::size_t step = room - have;
            const int got = in.read(bytes.get() + have, static_cast<unsigned>(step));
            have += std::size_t(got > 0 ? got : 0);
            if (std::size_t(got) < step)
                break;
        }
        return have + 1 >= total;
    }

    const unsigned char* Record(int i) const { return bytes.get() + std::size_t(i) * width; }
};

// Reads past count binary records of three doubles (a block's stored normals,
// which finishing works out anew), as their reader would: false when the data
// ends first or a value is not finite.
bool PassNormals(CStreamI& in, int count)
{
    constexpr unsigned kWidth = 27;
    constexpr int kAtOnce = 1024;
    unsigned char buf[kWidth * kAtOnce];
    for (int done = 0; done < count;) {
        const int n = std::min(kAtOnce, count - done);
        const unsigned want = kWidth * unsigned(n);
        const int got = in.read(buf, want);
        const bool last = done + n == count;
        if (!(unsigned(got) == want || (last && unsigned(got) + 1 == want)))
            return false;
        for (int r = 0; r < n; ++r)
            for (int i = 0; i < 3; ++i) {
                double v;
                const uint64_t bits = block::LoadLE64(buf + kWidth * unsigned(r) + 9 * unsigned(i));
                std::memcpy(&v, &bits, sizeof v);
                if (!std::isfinite(v))
                    return false;
            }
        done += n;
    }
    return true;
}

// The value at slot i of a binary record: each value is followed by its separator.
double RecordDouble(const unsigned char* record, int i)
{
    const uint64_t bits = block::LoadLE64(record + 9 * i);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v))
        throw std::runtime_error("a value of the mesh block is not finite");
    return v;
}

float RecordFloat(const unsigned char* record, int i)
{
    const uint32_t bits = block::LoadLE32(record + 5 * i);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v))
        throw std::runtime_error("a value of the mesh block is not finite");
    return v;
}

int RecordInt(const unsigned char* record, int i)
{
    return static_cast<int>(static_cast<int32_t>(block::LoadLE32(record + 5 * i)));
}

// The vertex and face lists of a block, kept as read while a block read for an
// open leaves building the mesh's own arrays (240 bytes a vertex, 176 a face, in
// fresh memory) to the thread that finishes it. Only the usual shape is kept so:
// one list of each kind, read into a mesh without vertices or faces. Anything
// else puts what is kept into the mesh at once and reads on as usual.
//
// A binary block's lists are kept as their bytes (RawRecords) and decoded by
// the thread that finishes the block too: the reading of an open is one thread
// that falls behind the decoding of the file whenever a burst of blocks comes
// in, and those lists are most of its work.
struct KeptLists {
    bool on = false;
    bool haveVerts = false;
    bool haveFaces = false;
    bool haveNormals = false;
    bool haveColours = false;
    bool haveST = false;
    cvector<Pnt3> positions; // by vertex
    cvector<KeptFace> faces;
    cvector<ColorF> colours; // the first colours.size() vertices
    cvector<Pnt2> st;
    // Lists of a binary block not decoded yet, with the layout's scramble.
    bool raw = false;
    bool current = false;
    bool scrambled = false;
    RawRecords rawVerts, rawColours, rawFaces, rawST;
    // With raw faces: the vertex count their corners must stay below, once the
    // block is read whole; -1 leaves the check to the block's reader.
    int cornerLimit = -1;

    int VNum(const TMeshBase& mesh) const
    {
        return haveVerts ? (raw ? rawVerts.count : int(positions.size())) : mesh.GetVNum();
    }
    int FNum(const TMeshBase& mesh) const
    {
        return haveFaces ? (raw ? rawFaces.count : int(faces.size())) : mesh.GetFNum();
    }

    // Decodes the raw lists into the lists above, as the record readers would
    // have read them; throws when a value is not finite or, with cornerLimit, a
    // corner falls outside the vertices.
    void Decode()
    {
        if (!raw)
            return;
        raw = false;
        if (haveVerts) {
            const int n = rawVerts.count;
            positions.resize(static_cast<unsigned>(n));
            for (int s = 0; s < n; ++s) {
                const int k = current ? n - 1 - s : s;
                const unsigned char* r = rawVerts.Record(s);
                const Pnt3 p(RecordDouble(r, 0), RecordDouble(r, 1), RecordDouble(r, 2));
                positions[k] = scrambled ? DecodeVertex(current, k, p) : p;
            }
        }
        if (haveColours) {
            const int n = rawColours.count;
            colours.resize(static_cast<unsigned>(n));
            for (int s = 0; s < n; ++s) {
                const int k = current ? n - 1 - s : s;
                const unsigned char* r = rawColours.Record(s);
                colours[k].Set(RecordFloat(r, 0), RecordFloat(r, 1), RecordFloat(r, 2), RecordFloat(r, 3));
            }
        }
        if (haveFaces) {
            const int n = rawFaces.count;
            faces.resize(static_cast<unsigned>(n));
            for (int j = 0; j < n; ++j) {
                const unsigned char* r = rawFaces.Record(j);
                const FaceRecord w{{RecordInt(r, 0), RecordInt(r, 1), RecordInt(r, 2)}, RecordInt(r, 3)};
                faces[j] = Kept(scrambled ? DecodeFace(current, j, w) : w);
                for (int i = 0; cornerLimit >= 0 && i < 3; ++i)
                    if (faces[j].c[i] < 0 || faces[j].c[i] >= cornerLimit)
                        throw std::runtime_error("a face of the mesh block names no vertex");
            }
        }
        if (haveST) {
            const int n = rawST.count;
            st.resize(static_cast<unsigned>(n));
            for (int k = 0; k < n; ++k) {
                const unsigned char* r = rawST.Record(k);
                st[k] = Pnt2(RecordDouble(r, 0), RecordDouble(r, 1));
            }
        }
        rawVerts = rawColours = rawFaces = rawST = RawRecords();
    }

    // Writes what is kept into mesh as reading each list at once would have.
    // With form, a block of one list of each kind also leaves there the lists
    // the mesh now holds, in the form of an undo step, without copying the
    // positions.
    void PutInto(TMeshBase& mesh, MeshReadForm* form = nullptr)
    {
        Decode();
        // The lists of a vertex go into its record in one pass over the array.
        const int nv = haveVerts ? int(positions.size()) : mesh.GetVNum();
        const int nc = haveColours ? std::min(int(colours.size()), nv) : 0;
        const int ns = haveST ? std::min(int(st.size()), nv) : 0;
        if (haveVerts)
            mesh.SetVNum(nv);
        for (int k = 0; k < (haveVerts ? nv : std::max(nc, ns)); ++k) {
            TVert& v = mesh.GetV(k);
            if (haveVerts)
                v.Pos() = positions[k];
            if (k < nc)
                v.Color() = colours[k];
            if (k < ns)
                v.ST() = st[k];
        }
        if (haveFaces) {
            mesh.SetFNum(int(faces.size()));
            for (int j = 0; j < int(faces.size()); ++j) {
                TFace& face = mesh.GetF(j);
                face.SetIndex(faces[j].c[0], faces[j].c[1], faces[j].c[2]);
                face.GetSubMeshID() = faces[j].sub;
            }
        }
        if (form && haveVerts && haveFaces) {
            const unsigned nv = positions.size();
            cvector<IntVec3>& corners = form->corners.Edit();
            corners.resize(faces.size());
            for (unsigned j = 0; j < faces.size(); ++j)
                corners[int(j)] = IntVec3(faces[j].c[0], faces[j].c[1], faces[j].c[2]);
            // Vertices beyond the colours read keep a new vertex's colour.
            if (colours.size() < nv)
                colours.resize(nv, TVert().Color());
            form->colours.Adopt(std::move(colours));
            form->positions.Adopt(std::move(positions));
        }
        *this = KeptLists();
    }
};

// How many vertices have a stored normal on the same side as the sum of their
// faces' normals when the records are read with a scramble; -1 when a corner
// then falls outside the vertices.
long NormalAgreement(const TMesh& mesh, const cvector<Pnt3>& written, const cvector<FaceRecord>& faces,
    bool currentRule)
{
    const int nv = static_cast<int>(written.size());
    cvector<Pnt3> pos(written.size());
    for (int k = 0; k < nv; ++k)
        pos[k] = DecodeVertex(currentRule, k, written[k]);
    cvector<Pnt3> sum(written.size());
    for (int j = 0; j < static_cast<int>(faces.size()); ++j) {
        const FaceRecord r = DecodeFace(currentRule, j, faces[j]);
        for (int i = 0; i < 3; ++i)
            if (r.c[i] < 0 || r.c[i] >= nv)
                return -1;
        const Pnt3& a = pos[static_cast<int>(r.c[0])];
        const Pnt3 n = (pos[static_cast<int>(r.c[1])] - a).Cross(pos[static_cast<int>(r.c[2])] - a);
        for (int i = 0; i < 3; ++i)
            sum[static_cast<int>(r.c[i])] = sum[static_cast<int>(r.c[i])] + n;
    }
    long agree = 0;
    for (int k = 0; k < nv && k < mesh.GetVNum(); ++k)
        agree += (sum[k].dotmultiple(mesh.GetV(k).Norm()) > 0) ? 1 : 0;
    return agree;
}

} // namespace

bool TMesh::SaveToyFreeVersion(CStreamO& out, TScene& scene) const
{
    return SaveBlock(out, scene, true);
}

bool TMesh::SaveToy(CStreamO& out, TScene& scene) const
{
    return SaveBlock(out, scene, false);
}

bool TMesh::LoadToyFreeVersion(CStreamI& in, TScene& scene, int version, std::string text, bool binary)
{
    return LoadBlock(in, scene, version, text, binary, BlockReading{true, false, false});
}

bool TMesh::LoadToyFreeVersionLeavingFinish(CStreamI& in, TScene& scene, int version, std::string text,
    bool binary, std::function<void()>& finish)
{
    return LoadBlock(in, scene, version, text, binary, BlockReading{true, false, false, &finish});
}

bool TMesh::LoadToyFreeVersionLeavingFinish(CStreamI& in, TScene& scene, int version, std::string text,
    bool binary, std::function<void()>& finish, std::function<void()>& finishPaint)
{
    return LoadBlock(in, scene, version, text, binary, BlockReading{true, false, false, &finish, &finishPaint});
}

bool TMesh::LoadToy(CStreamI& in, TScene& scene, int version, std::string text, bool binary)
{
    return LoadBlock(in, scene, version, text, binary, BlockReading{false, false, false});
}

bool TMesh::LoadLibraryToy(CStreamI& in, TScene& scene, int version, std::string text, bool binary)
{
    return LoadBlock(in, scene, version, text, binary, BlockReading{false, true, true});
}

bool TMesh::SaveBlock(CStreamO& out, TScene& scene, bool current) const
{
    const int n = GetVNum();
    const int m = GetFNum();
    const double step = (m + 3 * n) > 0 ? static_cast<double>(static_cast<float>(100.0 / (m + 3.0 * n))) : 0.0;
    const double tn = std::trunc(step * n);
    const double t2n = std::trunc(step * 2 * n);
    const double t3n = std::trunc(step * 3 * n);
    platform::ProgressSteps progress;

    out << "TYMSID " << MeshID << "\n";
    out << "MSANGL " << GetSmoothAngle() << "\n";

    out << "MSVERT " << n << "\n";
    for (int s = 0; s < n; ++s) {
        const int k = current ? n - 1 - s : s;
        if (current)
            Report(progress, tn - step * k);
        else if (OlderVertexReports(k))
            Report(progress, step * k);
        const Pnt3& p = GetV(k).Pos();
        const Order o = VertexOrder(current, k);
        out << p[o.a] << " " << p[o.b] << " " << p[o.c] << "\n";
    }

    out << "MSNORM " << n << "\n";
    for (int s = 0; s < n; ++s) {
        const int k = current ? n - 1 - s : s;
        Report(progress, current ? t2n - step * k : tn + step * k);
        const Pnt3& q = GetV(k).Norm();
        out << q.x << " " << q.y << " " << q.z << "\n";
    }

    out << "VTCOLR " << n << "\n";
    for (int s = 0; s < n; ++s) {
        const int k = current ? n - 1 - s : s;
        Report(progress, current ? t3n - step * k : t2n + step * k);
        const ColorF& c = GetV(k).Color();
        out << c.v[0] << " " << c.v[1] << " " << c.v[2] << " " << c.v[3] << "\n";
    }

    out << "MSFACE " << m << "\n";
    for (int k = 0; k < m; ++k) {
        if (current || OlderFaceReports(k))
            Report(progress, t3n + step * k);
        const TFace& face = GetF(k);
        const FaceForm form = FaceRule(current, k);
        int w[3];
        for (int i = 0; i < 3; ++i)
            w[i] = form.permuted ? face.p(form.perm[i]) : static_cast<int>(face.p(i) + form.add[i]);
        out << w[0] << " " << w[1] << " " << w[2] << " " << face.GetSubMeshID() << "\n";
    }
    Report(progress, 0);

    const int len = m_texFileName.len();
    out << "MSTFNM " << len << " ";
    if (!out.ascii())
        out << static_cast<unsigned long>(len);
    if (len > 0)
        out.write(m_texFileName.getbuf(), static_cast<unsigned>(len));
    out << "\n";

    out << "ISMSST " << m_hasST << "\n";
    if (m_hasST) {
        out << "STCORD " << n << "\n";
        for (int k = 0; k < n; ++k) {
            const Pnt2& st = GetV(k).ST();
            out << st.x << " " << st.y << "\n";
        }
    }

    out << "TEXPAT " << "\n";
    GetTexPaint().SaveTexPaint(out, scene);
    out << "MSEND " << "\n";
    return true;
}

bool TMesh::LoadBlock(CStreamI& in, TScene& scene, int version, const std::string& text, bool binary,
    const BlockReading& how)
{
    const bool current = how.current;
    TMeshBase::clear();
    in.set_ascii(!binary);
    const bool scrambled = version >= kScrambleVersion;
    bool olderAtlas = false;
    bool atlasRead = false;
    const unsigned texturesBefore = TexPaint::SceneTextureCount(scene);
    // The records as written, kept while the other scramble may still be chosen.
    const bool keepWritten = how.otherScramble && scrambled;
    cvector<Pnt3> writtenPts;
    cvector<FaceRecord> writtenFaces;
    bool endSeen = false;
    KeptLists kept;
    kept.on = how.leaveFinish != nullptr && !keepWritten;
    // Binary lists kept for the finishing thread go there undecoded.
    kept.current = current;
    kept.scrambled = scrambled;

    bool ok = true;
    try {
        for (;;) {
            if (in.eof())
                break;
            char tag[7];
            if (!block::ReadTag(in, tag) || in.eof())
                break;
            if (std::strcmp(tag, "MSEND ") == 0) {
                unsigned char c;
                endSeen = block::ReadRaw(in, &c, 1);
                break;
            }
            const bool known = std::strcmp(tag, "TYMSID") == 0 || std::strcmp(tag, "MSANGL") == 0
                || std::strcmp(tag, "MSVERT") == 0 || std::strcmp(tag, "MSNORM") == 0
                || std::strcmp(tag, "VTCOLR") == 0 || std::strcmp(tag, "MSFACE") == 0
                || std::strcmp(tag, "MSTFNM") == 0 || std::strcmp(tag, "ISMSST") == 0
                || std::strcmp(tag, "STCORD") == 0 || std::strcmp(tag, "ISTEXP") == 0
                || std::strcmp(tag, "TEXPAT") == 0;
            if (!known)
                continue; // passed over by its six bytes alone
            block::DropTagBlank(in);

            if (std::strcmp(tag, "TYMSID") == 0) {
                int id = 0;
                if (!(ok = block::ReadInt(in, id)))
                    break;
                MeshID = id;
            } else if (std::strcmp(tag, "MSANGL") == 0) {
                double a = 0;
                if (!(ok = block::ReadDouble(in, a)))
                    break;
                SetSmoothAngle(a);
            } else if (std::strcmp(tag, "MSVERT") == 0) {
                int count = 0;
                if (!(ok = block::ReadInt(in, count) && count >= 0 && count <= kMaxVertices))
                    break;
                const bool keep = kept.on && !kept.haveVerts && GetVNum() == 0;
                if (!keep)
                    kept.PutInto(*this);
                if (GetVNum() != 0 && count > GetVNum()) {
                    ok = false; // a second, larger list has no room
                    break;
                }
                if (keep && binary) {
                    if (!(ok = kept.rawVerts.Take(in, count, 27)))
                        break;
                    kept.raw = true;
                    kept.haveVerts = true;
                    continue;
                }
                // Positions are collected first, so that the vertex array is sized
                // only once the data has really delivered every record.
                cvector<Pnt3> pts;
                pts.reserve(static_cast<unsigned>(count < 65536 ? count : 65536));
                for (int s = 0; s < count && ok; ++s) {
                    const int k = current ? count - 1 - s : s;
                    double w[3];
                    ok = block::ReadDoubles(in, w);
                    const Pnt3 p(w[0], w[1], w[2]);
                    pts.push_back(scrambled ? DecodeVertex(current, k, p) : p);
                    if (keepWritten)
                        writtenPts.push_back(p);
                }
                if (!ok)
                    break;
                if (keep) {
                    // The current layout writes the vertices last to first.
                    if (current)
                        std::reverse(pts.begin(), pts.end());
                    kept.positions = std::move(pts);
                    kept.haveVerts = true;
                    continue;
                }
                if (GetVNum() == 0)
                    SetVNum(count);
                for (int s = 0; s < count; ++s)
                    GetV(current ? count - 1 - s : s).Pos() = pts[s];
                if (keepWritten && current)
                    std::reverse(writtenPts.begin(), writtenPts.end());
            } else if (std::strcmp(tag, "MSNORM") == 0 || std::strcmp(tag, "VTCOLR") == 0) {
                const bool colours = tag[0] == 'V';
                int count = 0;
                if (!(ok = block::ReadInt(in, count) && count >= 0 && count <= kept.VNum(*this)))
                    break;
                const bool keep = kept.haveVerts && !(colours ? kept.haveColours : kept.haveNormals);
                if (!keep)
                    kept.PutInto(*this);
                if (keep && kept.raw) {
                    if (!(ok = colours ? kept.rawColours.Take(in, count, 20) : PassNormals(in, count)))
                        break;
                    (colours ? kept.haveColours : kept.haveNormals) = true;
                    continue;
                }
                // Stored normals are read past when kept: finishing the block
                // works every vertex normal out from the faces anyway.
                if (keep && colours) {
                    kept.colours.resize(static_cast<unsigned>(count));
                    kept.haveColours = true;
                } else if (keep) {
                    kept.haveNormals = true;
                }
                for (int s = 0; s < count && ok; ++s) {
                    const int k = current ? count - 1 - s : s;
                    if (colours) {
                        float c[4];
                        ok = block::ReadFloats(in, c);
                        if (ok && keep)
                            kept.colours[k].Set(c[0], c[1], c[2], c[3]);
                        else if (ok)
                            GetV(k).Color().Set(c[0], c[1], c[2], c[3]);
                    } else {
                        double w[3];
                        ok = block::ReadDoubles(in, w);
                        if (ok && !keep)
                            GetV(k).Norm() = Pnt3(w[0], w[1], w[2]);
                    }
                }
                if (!ok)
                    break;
            } else if (std::strcmp(tag, "MSFACE") == 0) {
                int count = 0;
                if (!(ok = block::ReadInt(in, count) && count >= 0 && count <= kMaxFaces))
                    break;
                if (kept.on && binary && !kept.haveFaces && GetFNum() == 0) {
                    if (!(ok = kept.rawFaces.Take(in, count, 20)))
                        break;
                    kept.raw = true;
                    kept.haveFaces = true;
                    continue;
                }
                cvector<KeptFace> recs;
                recs.reserve(static_cast<unsigned>(count < 65536 ? count : 65536));
                for (int j = 0; j < count && ok; ++j) {
                    int w[4];
                    ok = block::ReadInts(in, w);
                    const FaceRecord r{{w[0], w[1], w[2]}, w[3]};
                    recs.push_back(Kept(scrambled ? DecodeFace(current, j, r) : r));
                    if (keepWritten)
                        writtenFaces.push_back(r);
                }
                if (!ok)
                    break;
                if (kept.on && !kept.haveFaces && GetFNum() == 0) {
                    kept.faces = std::move(recs);
                    kept.haveFaces = true;
                    continue;
                }
                kept.PutInto(*this);
                SetFNum(count);
                for (int j = 0; j < count; ++j) {
                    TFace& face = GetF(j);
                    face.SetIndex(recs[j].c[0], recs[j].c[1], recs[j].c[2]);
                    face.GetSubMeshID() = recs[j].sub;
                }
            } else if (std::strcmp(tag, "MSTFNM") == 0) {
                int len = 0;
                if (!(ok = block::ReadInt(in, len) && len >= 0 && len <= kMaxNameLength))
                    break;
                if (binary) {
                    // The length again, as the unsigned value the writer put there;
                    // the name's bytes follow it without a separator.
                    uint32_t again = 0;
                    if (!(ok = record::ReadU32(in, again, false) && again == static_cast<uint32_t>(len)))
                        break;
                }
                char name[kNameBuffer];
                std::memset(name, 0, sizeof name);
                const int kept = len < kNameBuffer - 1 ? len : kNameBuffer - 1;
                if (!(ok = block::ReadRaw(in, name, static_cast<unsigned>(kept))))
                    break;
                for (int rest = len - kept; rest > 0 && ok;) {
                    char skip[256];
                    const int k = rest < 256 ? rest : 256;
                    ok = block::ReadRaw(in, skip, static_cast<unsigned>(k));
                    rest -= k;
                }
                if (!ok)
                    break;
                unsigned char lineEnd;
                in.read(&lineEnd, 1);
                if (current)
                    m_texFileName = name;
            } else if (std::strcmp(tag, "ISMSST") == 0) {
                bool flag = false;
                if (!(ok = block::ReadBool(in, flag)))
                    break;
                m_hasST = flag;
            } else if (std::strcmp(tag, "STCORD") == 0) {
                int count = 0;
                if (!(ok = block::ReadInt(in, count) && count >= 0 && count <= kept.VNum(*this)))
                    break;
                const bool keep = kept.haveVerts && !kept.haveST;
                if (keep && kept.raw) {
                    if (!(ok = kept.rawST.Take(in, count, 18)))
                        break;
                    kept.haveST = true;
                    continue;
                }
                if (keep) {
                    kept.st.resize(static_cast<unsigned>(count));
                    kept.haveST = true;
                } else {
                    kept.PutInto(*this);
                }
                for (int k = 0; k < count && ok; ++k) {
                    double st[2] = {0, 0};
                    ok = block::ReadDoubles(in, st);
                    if (ok && keep)
                        kept.st[k] = Pnt2(st[0], st[1]);
                    else if (ok)
                        GetV(k).ST() = Pnt2(st[0], st[1]);
                }
                if (!ok)
                    break;
            } else if (std::strcmp(tag, "ISTEXP") == 0) {
                bool flag = false;
                if (!(ok = block::ReadBool(in, flag)))
                    break;
                olderAtlas = true;
            } else if (std::strcmp(tag, "TEXPAT") == 0) {
                if (binary) {
                    // The blank went with the tag; the line end remains.
                    unsigned char lineEnd;
                    if (!(ok = block::ReadRaw(in, &lineEnd, 1)))
                        break;
                } else {
                    unsigned char c = 0;
                    for (int i = 0; i < kNameBuffer; ++i) {
                        if (!block::ReadRaw(in, &c, 1) || c == '\n')
                            break;
                    }
                }
                ok = olderAtlas ? GetTexPaint().LoadTexPaint0215(in, scene, version, text, binary)
                                : GetTexPaint().LoadTexPaint(in, scene, version, text, binary, true);
                if (!ok)
                    break;
                atlasRead = true;
            }
        }
    } catch (...) {
        ok = false;
    }

    if (how.needEnd && !endSeen)
        ok = false;
    const int nv = kept.VNum(*this);
    const int nf = kept.FNum(*this);
    // Only a block with one list of each kind can be read the other way.
    if (ok && keepWritten && static_cast<int>(writtenPts.size()) == nv && static_cast<int>(writtenFaces.size()) == nf
        && NormalAgreement(*this, writtenPts, writtenFaces, !current)
            > NormalAgreement(*this, writtenPts, writtenFaces, current)) {
        for (int k = 0; k < nv; ++k)
            GetV(k).Pos() = DecodeVertex(!current, k, writtenPts[k]);
        for (int j = 0; j < nf; ++j) {
            const FaceRecord r = DecodeFace(!current, j, writtenFaces[j]);
            GetF(j).SetIndex(KeptCorner(r.c[0]), KeptCorner(r.c[1]), KeptCorner(r.c[2]));
        }
    }
    // Faces not decoded yet are checked as they are, by the finishing thread.
    if (kept.raw && kept.haveFaces)
        kept.cornerLimit = nv;
    for (int f = 0; ok && !(kept.raw && kept.haveFaces) && f < nf; ++f) {
        for (int i = 0; i < 3; ++i) {
            const int c = kept.haveFaces ? kept.faces[f].c[i] : GetF(f).p(i);
            if (c < 0 || c >= nv) {
                ok = false;
                break;
            }
        }
    }
    // A paint atlas read with the block must hold one record per face.
    const int records = GetTexPaint().RecordCount();
    if (ok && atlasRead && !olderAtlas && records != 0 && records != nf)
        ok = false;

    if (!ok) {
        Clear();
        GetTexPaint() = TexPaint();
        TexPaint::DropSceneTextures(scene, texturesBefore);
        return false;
    }

    // The strips' texture coordinates follow from the layout read, for an atlas
    // of the current form.
    const int stripUVs = !olderAtlas && records > 0 && records >= nf ? nf : 0;
    if (how.leaveFinish) {
        const bool paintApart = how.leavePaint != nullptr;
        if (paintApart)
            *how.leavePaint = [this, stripUVs] { FinishPaintRecords(stripUVs); };
        *how.leaveFinish = [this, lists = std::move(kept), stripUVs, paintApart]() mutable {
            MeshReadForm form;
            lists.PutInto(*this, &form);
            FinishBlock(stripUVs, !paintApart);
            if (!form.positions.empty() || !form.corners.empty()) {
                m_readForm = std::move(form);
                m_readFormChanges = VertexFaceStamp().changes;
            }
        };
    } else {
        kept.PutInto(*this);
        FinishBlock(stripUVs);
    }
    return true;
}

void TMesh::FinishBlock(int stripUVs, bool withPaint)
{
    CreateMeshEdges();
    ComputeNormals(false, true);
    NormDetectAndAdjust(false, nullptr);
    // SetBoundaryFlag(0, 0, 0) for a block read into a cleared mesh: its
    // vertices and faces are new, so they carry no marks, and the edges were
    // just made unmarked. Only the open edges and what they touch are written,
    // instead of every element of the large arrays twice over.
    for (int e = 0; e < GetENum(); ++e) {
        TEdge& edge = GetE(e);
        if (edge.GetFIdx(1) != -1)
            continue;
        edge.IsBoundary() = true;
        for (int k = 0; k < 2; ++k)
            if (guard::Valid(edge.GetIndex(k), static_cast<unsigned>(GetVNum()))) {
                TVert& v = GetV(edge.GetIndex(k));
                v.IsOnBoundary() = true;
                v.BoundaryMark = 1;
            }
        if (guard::Valid(edge.GetFIdx(0), static_cast<unsigned>(GetFNum())))
            GetF(edge.GetFIdx(0)).IsBoundary() = true;
    }
    SetBoundaryFlagSet(true);
    EdgeLenInited = false;
    AverageELenValid = false;
    if (withPaint)
        FinishPaintRecords(stripUVs);
}

void TMesh::FinishPaintRecords(int stripUVs)
{
    TexPaint& paint = GetTexPaint();
    if (!paint.readRecords.empty()) {
        paint.LayOutReadRecords(stripUVs);
    } else if (stripUVs > 0) {
        gomb::cvector<FacePaintInfo>& faceRecords = paint.faceInfo.Edit();
        for (int f = 0; f < stripUVs; ++f)
            paint.ComputeStripUV(faceRecords[f]);
    }
}

} // namespace gomb
