// The mesh's block of the project file, "TYMSID " .. "MSEND ", in the current and
// the older layout. Positions and corner indices are stored scrambled (the rules
// are in block_scramble.h); a read for an open keeps its lists for the thread that
// finishes the block (block_kept_lists.h). Part libraries hold older-layout
// blocks; those written before the library took the older layout's own scramble
// hold the older records under the current layout's scramble, and are still read.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "foundation/record_io.h"
#include "foundation/stream.h"
#include "kernel/mesh/block_kept_lists.h"
#include "kernel/mesh/block_scramble.h"
#include "kernel/mesh/block_values.h"
#include "kernel/mesh/mesh_record_budget.h"
#include "kernel/mesh/tmesh.h"
#include "platform/progress.h"

namespace gomb {

using namespace meshblock;

namespace {

// The readers' name buffer: names are cut to one byte less.
constexpr int kNameBuffer = 2000;
// Longest name a block may state at all (the rest beyond the buffer is skipped).
constexpr int kMaxNameLength = 1 << 20;
// A binary vertex record (three doubles, each with its separator) and face
// record (four ints so): what a count claims of a read's budget.
constexpr unsigned kVertexRecordBytes = 27;
constexpr unsigned kFaceRecordBytes = 20;

void Report(platform::ProgressSteps& progress, double position)
{
    // Positions below zero can arise from the rounding of the step.
    progress.Report(position > 0 ? static_cast<unsigned>(position) : 0u);
}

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
    // Whether a face list has been read: the atlas's records are then counted
    // against its faces.
    bool facesRead = false;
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
                if (!(ok = block::ReadInt(in, count) && count >= 0 && count <= kMaxVertices
                          && SpendMeshRecords(count, kVertexRecordBytes)))
                    break;
                const bool keep = kept.on && !kept.haveVerts && GetVNum() == 0;
                if (!keep)
                    kept.PutInto(*this);
                if (GetVNum() != 0 && count > GetVNum()) {
                    ok = false; // a second, larger list has no room
                    break;
                }
                if (keep && binary) {
                    if (!(ok = kept.rawVerts.Take(in, count, kVertexRecordBytes)))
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
                if (!(ok = block::ReadInt(in, count) && count >= 0 && count <= kMaxFaces
                          && SpendMeshRecords(count, kFaceRecordBytes)))
                    break;
                if (kept.on && binary && !kept.haveFaces && GetFNum() == 0) {
                    if (!(ok = kept.rawFaces.Take(in, count, kFaceRecordBytes)))
                        break;
                    kept.raw = true;
                    kept.haveFaces = true;
                    facesRead = true;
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
                facesRead = true;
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
                // A record beyond the faces read could never be kept: it is
                // refused as it is claimed, not after all have been read.
                ok = olderAtlas ? GetTexPaint().LoadTexPaint0215(in, scene, version, text, binary)
                                : GetTexPaint().LoadTexPaint(in, scene, version, text, binary, true,
                                    facesRead ? kept.FNum(*this) : -1);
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
    } else if (stripUVs > 0 && stripUVs >= paint.RecordCount() && paint.texWidth > 0) {
        // Every face laid out: all follow from their places.
        paint.ownStripUV.clear();
    } else {
        for (int f = 0; f < stripUVs; ++f)
            paint.ComputeStripUV(f);
    }
}

} // namespace gomb
