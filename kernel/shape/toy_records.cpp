// Writers and readers of the model record and the part records of the project file.
//
// Every value goes through the stream's own operators, so one writer serves both
// stream modes: ascii writes decimal text (six decimals for float and double),
// binary writes 4-byte integers and floats and 8-byte doubles. The separators
// " " and "\n" are written as text in both modes; in binary the readers drop each
// separator byte without looking at it, in ascii the tokeniser skips them.
#include "kernel/shape/toy_records.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "foundation/huge_pages.h"
#include "foundation/record_io.h"
#include "foundation/scene.h"
#include "foundation/stream.h"
#include "kernel/shape/outline_meshes.h"
#include "kernel/shape/xsubtoy.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/prompter.h"
#include "platform/side_jobs.h"
#include "platform/worker_threads.h"

namespace gomb {

namespace {
// Room made ahead for the parts of a project: 50 parts is the most a model of
// everyday use has.
constexpr int32_t kPartsReservedAhead = 64;
} // namespace

namespace toyrec {

const char* const kOpenFailedText = "无法打开该文件！";

void DropPartialCharacter(std::string& s)
{
    // Step back over the continuation bytes to the lead byte of the last character;
    // drop that character when it lacks bytes.
    size_t lead = s.size();
    while (lead > 0 && (static_cast<unsigned char>(s[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return; // no lead byte at all: not UTF-8, keep the bytes
    const unsigned char c = static_cast<unsigned char>(s[lead - 1]);
    const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (s.size() - (lead - 1) < need)
        s.resize(lead - 1);
}

void CutName(std::string& s)
{
    if (s.size() <= size_t(kMaxNameKept))
        return;
    s.resize(size_t(kMaxNameKept));
    DropPartialCharacter(s);
}

} // namespace toyrec

namespace {

// A record that breaks off, or a value that is no number or out of bounds.
struct RecordFault {};

void WritePoint(CStreamO& out, const Pnt3& p)
{
    out << p.x << " " << p.y << " " << p.z;
}

// Reads the values of one part record; every failure throws RecordFault.
class PartReader {
public:
    PartReader(CStreamI& in, bool binary) : m_in(in), m_binary(binary) {}

    // The next six bytes, zero-terminated; the data ending first ends the record
    // before "ENDTOY", which is a fault.
    void Tag(char (&tag)[7])
    {
        std::memset(tag, 0, sizeof tag);
        if (m_in.read(tag, 6) != 6)
            throw RecordFault{};
    }

    void Skip(unsigned n)
    {
        if (!record::Skip(m_in, n))
            throw RecordFault{};
    }
    // Binary separators: n bytes; ascii mode needs no step.
    void SkipBinary(unsigned n)
    {
        if (m_binary)
            Skip(n);
    }
    // One-byte reads up to and including a newline, at most 2000 of them.
    void ToLineEnd()
    {
        for (int k = 0; k < 2000; ++k) {
            unsigned char c = 0;
            if (m_in.read(&c, 1) != 1)
                throw RecordFault{};
            if (c == '\n')
                return;
        }
    }

    int32_t Int()
    {
        int32_t v = 0;
        if (!record::ReadI32(m_in, v))
            throw RecordFault{};
        return v;
    }
    uint32_t Unsigned()
    {
        uint32_t v = 0;
        if (!record::ReadU32(m_in, v))
            throw RecordFault{};
        return v;
    }
    double Double()
    {
        double v = 0.0;
        if (!record::ReadDouble(m_in, v))
            throw RecordFault{};
        return v;
    }
    float Float()
    {
        if (m_binary) {
            unsigned char b[4];
            if (m_in.read(b, 4) != 4)
                throw RecordFault{};
            const uint32_t bits =
                uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
            float v;
            std::memcpy(&v, &bits, sizeof v);
            if (!std::isfinite(v))
                throw RecordFault{};
            return v;
        }
        char buf[1024];
        buf[0] = 0;
        m_in.get_token(buf, sizeof buf);
        const char* first = buf;
        const char* last = buf + std::strlen(buf);
        if (last > first && last[-1] == '\r')
            --last;
        if (first < last && *first == '+')
            ++first;
        float v = 0.0f;
        const auto r = std::from_chars(first, last, v);
        if (first == last || r.ec != std::errc() || r.ptr != last || !std::isfinite(v))
            throw RecordFault{};
        return v;
    }
    // A value followed by one separator (binary) or a token (ascii).
    int32_t IntSep()
    {
        const int32_t v = Int();
        SkipBinary(1);
        return v;
    }
    double DoubleSep()
    {
        const double v = Double();
        SkipBinary(1);
        return v;
    }
    Pnt3 PointSep()
    {
        Pnt3 p;
        p.x = DoubleSep();
        p.y = DoubleSep();
        p.z = DoubleSep();
        return p;
    }
    // A count in 0 .. limit.
    int32_t Count(int64_t limit)
    {
        const int32_t n = Int();
        if (n < 0 || n > limit)
            throw RecordFault{};
        return n;
    }

    // n raw bytes into s, keeping at most kMaxNameKept of them.
    void Name(int32_t n, std::string& s)
    {
        const int32_t keep = n < toyrec::kMaxNameKept ? n : toyrec::kMaxNameKept;
        std::string bytes(size_t(keep), '\0');
        if (keep > 0 && m_in.read(&bytes[0], unsigned(keep)) != keep)
            throw RecordFault{};
        Skip(unsigned(n - keep));
        if (n > keep)
            toyrec::DropPartialCharacter(bytes);
        s = bytes;
    }

private:
    CStreamI& m_in;
    bool m_binary;
};

bool TagIs(const char (&tag)[7], const char* name)
{
    // All seven bytes: the six letters and the terminator.
    return std::memcmp(tag, name, 7) == 0;
}

// Reads the rest of a point list of n points into pts, value by value.
void ReadPoints(PartReader& r, int64_t n, cvector<Pnt3>& pts)
{
    pts.clear();
    for (int64_t k = 0; k < n; ++k)
        pts.push_back(r.PointSep());
}

// The main meshes of a model's parts, read as their records come and built from
// the lists read (arrays, edges, normals, the full paint records) on other threads
// while the next records are read. Each is read into a mesh of its own, which
// its part takes once all are finished (Settle).
class MeshFinishing {
public:
    // copies, when given, receives a copy of each flat outline made here (see
    // XToyModel::LoadToy).
    explicit MeshFinishing(cvector<TMesh>* copies = nullptr) : m_copies(copies), m_jobs(platform::WorkerThreads()) {}

    // The index of the part whose record is read next.
    void SetPart(int part) { m_part = part; }

    // Whether the main mesh of part can be read here: a part with no mesh yet,
    // whose mesh read here is not waiting to be finished.
    bool Takes(const XSubToy& part) const
    {
        if (part.mesh3D.GetVNum() != 0 || part.mesh3D.GetFNum() != 0 || !part.mesh3D.GetTexPaint().faceInfo.empty())
            return false;
        for (const Entry& e : m_entries)
            if (e.part == m_part)
                return false;
        return true;
    }

    bool Read(CStreamI& in, TScene& scene, int version, const std::string& pass, bool binary)
    {
        auto mesh = std::make_unique<TMesh>();
        std::function<void()> finish, finishPaint;
        if (!mesh->LoadToyFreeVersionLeavingFinish(in, scene, version, pass, binary, finish, finishPaint))
            return false;
        m_entries.push_back(Entry{m_part, std::move(mesh), false, false});
        Entry* e = &m_entries.back();
        // The paint records on a thread of their own: the last parts read are
        // finished after the decoding, and there the records and the rest of
        // a part are made side by side.
        m_jobs.Add([e, finish = std::move(finish)]() mutable {
            // The mesh's arrays are written once here and kept: fresh huge
            // pages would cost more than they save (see PlainPagesHere).
            const PlainPagesHere plain;
            try {
                finish();
            } catch (...) {
                e->failed = true;
            }
        });
        m_jobs.Add([e, finishPaint = std::move(finishPaint)]() mutable {
            const PlainPagesHere plain;
            try {
                finishPaint();
            } catch (...) {
                e->paintFailed = true;
            }
        });
        return true;
    }

    // The flat outline the file does not keep, made from the part's outline (the
    // saved copy first) on another core while the next records are read. The
    // triangulator takes one part at a time: alongside the decoding its share of
    // a big open is hidden; after it, it held the open up.
    void MakeFlatOutline(const XSubToy& part)
    {
        if (part.coarseMesh2D.GetVNum() > 0)
            return;
        m_outlines.push_back(FlatOutline{m_part, part.oriBoundCtrlPts, part.oriPlaneNorm, part.boundCtrlPts,
                                         part.planeNorm, TMesh(), TMesh(), cvector<C3DLine>(), false});
        FlatOutline* o = &m_outlines.back();
        m_jobs.Add([o, copy = m_copies != nullptr] {
            // As the meshes' jobs: the outline is written once and kept, and its
            // working arrays are small, so a fresh huge page (cleared whole at
            // its first touch) would cost more than the pages it saves.
            const PlainPagesHere plain;
            try {
                o->made = shape::RebuildCoarseOutline(o->saved, o->savedNormal, o->coarse, o->axisLines)
                    || shape::RebuildCoarseOutline(o->now, o->nowNormal, o->coarse, o->axisLines);
                if (o->made && copy)
                    o->copy = o->coarse;
            } catch (const std::exception&) {
                o->made = false; // the part shows no flat outline
                o->copy = TMesh();
            }
        });
    }

    // Waits for the meshes and gives each to its part, in the order read; a part
    // beyond the array gets nothing. Returns the first part whose mesh could not
    // be finished, or -1.
    int Settle(cvector<XSubToy>& parts)
    {
        m_jobs.Wait();
        // Sized once: growing the list a slot at a time would copy every mesh in it.
        if (m_copies && m_copies->size() < parts.size())
            m_copies->resize(unsigned(parts.size()));
        for (FlatOutline& o : m_outlines)
            if (o.made && o.part < int(parts.size()) && parts[o.part].coarseMesh2D.GetVNum() == 0) {
                parts[o.part].coarseMesh2D = std::move(o.coarse);
                parts[o.part].axisLines = std::move(o.axisLines);
                if (m_copies)
                    (*m_copies)[o.part] = std::move(o.copy);
            }
        m_outlines.clear();
        int failed = -1;
        for (Entry& e : m_entries) {
            if (e.failed || e.paintFailed) {
                if (failed < 0 || e.part < failed)
                    failed = e.part;
            } else if (e.part < int(parts.size())) {
                parts[e.part].mesh3D = std::move(*e.mesh);
            }
        }
        m_entries.clear();
        return failed;
    }

private:
    struct Entry {
        int part;
        std::unique_ptr<TMesh> mesh;
        // Written by the jobs, read after the wait.
        bool failed;
        bool paintFailed;
    };
    struct FlatOutline {
        int part;
        cvector<Pnt3> saved;
        Pnt3 savedNormal;
        cvector<Pnt3> now;
        Pnt3 nowNormal;
        TMesh coarse;
        TMesh copy; // of coarse, when copies are asked for
        cvector<C3DLine> axisLines;
        bool made; // written by the job, read after the wait
    };
    // Before the jobs: they are waited for before the meshes go.
    std::deque<Entry> m_entries;
    std::deque<FlatOutline> m_outlines;
    cvector<TMesh>* m_copies;
    platform::SideJobs m_jobs;
    int m_part = 0;
};

// One part record into part; the fields read before a fault keep their new values.
// finishing, when given, reads the main mesh of the current layout.
void ReadPart(XSubToy& part, CStreamI& in, TScene& scene, int version, const std::string& pass,
              bool binary, bool currentMesh, MeshFinishing* finishing)
{
    PartReader r(in, binary);
    for (;;) {
        char tag[7];
        r.Tag(tag);
        if (TagIs(tag, "QNTYID")) {
            r.SkipBinary(1);
            part.id = r.IntSep();
        } else if (TagIs(tag, "TYCLOR")) {
            r.SkipBinary(1);
            part.color = r.Unsigned();
            r.SkipBinary(1);
        } else if (TagIs(tag, "TYNAME")) {
            r.SkipBinary(1);
            const int32_t n = r.Count(toyrec::kMaxNameStored);
            r.SkipBinary(1);
            r.Name(n, part.name);
            r.Skip(1);
        } else if (TagIs(tag, "TYNORM") || TagIs(tag, "TYCENT")) {
            const bool norm = TagIs(tag, "TYNORM");
            r.SkipBinary(2);
            const Pnt3 a = r.PointSep();
            const Pnt3 b = r.PointSep();
            (norm ? part.planeNorm : part.center) = a;
            (norm ? part.oriPlaneNorm : part.oriCenter) = b;
        } else if (TagIs(tag, "TYAXIS")) {
            if (binary)
                r.Skip(2);
            else
                r.ToLineEnd();
            if (!part.axisNode.LoadToy(in, scene, binary, version))
                throw RecordFault{};
        } else if (TagIs(tag, "TYREFA")) {
            r.SkipBinary(1);
            part.refArea = r.Float();
            r.SkipBinary(1);
        } else if (TagIs(tag, "TY3DMS")) {
            if (binary)
                r.Skip(2);
            else
                r.ToLineEnd();
            bool ok = false;
            if (currentMesh && finishing && finishing->Takes(part))
                ok = finishing->Read(in, scene, version, pass, binary);
            else if (currentMesh)
                ok = part.mesh3D.LoadToyFreeVersion(in, scene, version, pass, binary);
            else
                ok = part.mesh3D.LoadToy(in, scene, version, pass, binary);
            if (!ok)
                throw RecordFault{};
        } else if (TagIs(tag, "TYBLCP")) {
            r.SkipBinary(1);
            const int32_t n = r.Count(toyrec::kMaxPoints);
            r.SkipBinary(1);
            ReadPoints(r, n, part.boundCtrlPts);
            const uint32_t m = r.Unsigned();
            if (m > toyrec::kMaxPoints)
                throw RecordFault{};
            r.SkipBinary(1);
            ReadPoints(r, m, part.oriBoundCtrlPts);
        } else if (TagIs(tag, "TYSPLN")) {
            r.SkipBinary(2);
            if (!part.outline.LoadToy(in, version, pass, binary) || !part.oriOutline.LoadToy(in, version, pass, binary))
                throw RecordFault{};
        } else if (TagIs(tag, "TYEXMS")) {
            r.SkipBinary(1);
            const int32_t k = r.Count(toyrec::kMaxExtraMeshes);
            r.SkipBinary(1);
            part.extraMeshes.clear();
            for (int32_t i = 0; i < k; ++i) {
                part.extraMeshes.push_back(TMesh());
                if (!part.extraMeshes[i].LoadToy(in, scene, version, pass, binary))
                    throw RecordFault{};
            }
        } else if (TagIs(tag, "TYFIDX")) {
            r.SkipBinary(1);
            part.fatherIdx = r.IntSep();
        } else if (TagIs(tag, "TYSIDX")) {
            r.SkipBinary(1);
            const int32_t c = r.Count(toyrec::kMaxChildren);
            r.SkipBinary(1);
            part.sonIdx.clear();
            for (int32_t i = 0; i < c; ++i)
                part.sonIdx.push_back(r.IntSep());
            if (binary)
                r.Skip(1);
            else
                r.ToLineEnd();
        } else if (TagIs(tag, "TYMPVT")) {
            r.SkipBinary(2);
            part.pivot = r.PointSep();
        } else if (TagIs(tag, "ENDTOY")) {
            // The record is whole; a final newline missing at the very end is no loss.
            unsigned char c;
            in.read(&c, 1);
            return;
        }
        // Any other tag: the next six bytes are read as the next tag.
    }
}

// Reads a part record; every fault, including the end of the data before
// "ENDTOY", shows the one message and gives false.
bool LoadPart(XSubToy& part, CStreamI& in, TScene& scene, int version, const std::string& pass,
              bool binary, bool currentMesh, MeshFinishing* finishing = nullptr)
{
    in.set_ascii(!binary);
    try {
        ReadPart(part, in, scene, version, pass, binary, currentMesh, finishing);
        return true;
    } catch (...) {
        // A stream fault, a nested reader's exception, a record that breaks off or
        // a count out of bounds: the record cannot be used.
    }
    platform::Message(toyrec::kOpenFailedText);
    return false;
}

void WriteName(CStreamO& out, const std::string& name)
{
    // The bytes go out whole: a name holding a zero byte keeps its stated length.
    out << "TYNAME " << int(name.size()) << " ";
    if (!name.empty())
        out.write(name.data(), unsigned(name.size()));
    out << "\n";
}

void WritePair(CStreamO& out, const char* tag, const Pnt3& a, const Pnt3& b)
{
    out << tag << "\n";
    WritePoint(out, a);
    out << " ";
    WritePoint(out, b);
    out << "\n";
}

void WritePointList(CStreamO& out, const cvector<Pnt3>& pts)
{
    for (const Pnt3& p : pts) {
        WritePoint(out, p);
        out << "\n";
    }
}

// The items after the main mesh, the same in both layouts.
void WriteRecordTail(XSubToy& t, CStreamO& out, TScene& scene)
{
    out << "TYBLCP " << int(t.boundCtrlPts.size()) << "\n";
    WritePointList(out, t.boundCtrlPts);
    out << (unsigned int)t.oriBoundCtrlPts.size() << "\n";
    WritePointList(out, t.oriBoundCtrlPts);
    out << "TYSPLN " << "\n";
    t.outline.SaveToy(out);
    t.oriOutline.SaveToy(out);
    out << "TYEXMS " << int(t.extraMeshes.size()) << "\n";
    for (const TMesh& m : t.extraMeshes)
        m.SaveToy(out, scene);
    out << "TYFIDX " << int(t.fatherIdx) << "\n";
    out << "TYSIDX " << int(t.sonIdx.size()) << "\n";
    for (int c : t.sonIdx)
        out << c << " ";
    out << "\n";
    out << "TYMPVT " << "\n";
    WritePoint(out, t.pivot);
    out << "\n";
    out << "ENDTOY" << "\n";
}

} // namespace

// ---- part records ------------------------------------------------------------------

bool XSubToy::SaveToyFreeVersion(CStreamO& out, TScene& scene)
{
    out << "QNTYID " << int(id) << "\n";
    WriteName(out, name);
    out << "TYCLOR " << (unsigned long)color << "\n";
    WritePair(out, "TYCENT ", center, oriCenter);
    WritePair(out, "TYNORM ", planeNorm, oriPlaneNorm);
    out << "TYAXIS " << "\n";
    axisNode.SaveToy(out, scene);
    out << "TYREFA " << refArea << "\n";
    out << "TY3DMS " << "\n";
    mesh3D.SaveToyFreeVersion(out, scene);
    WriteRecordTail(*this, out, scene);
    return true;
}

bool XSubToy::SaveToy(CStreamO& out, TScene& scene)
{
    out << "QNTYID " << int(id) << "\n";
    out << "TYCLOR " << (unsigned long)color << "\n";
    WriteName(out, name);
    WritePair(out, "TYNORM ", planeNorm, oriPlaneNorm);
    WritePair(out, "TYCENT ", center, oriCenter);
    out << "TYAXIS " << "\n";
    axisNode.SaveToy(out, scene);
    out << "TYREFA " << refArea << "\n";
    out << "TY3DMS " << "\n";
    mesh3D.SaveToy(out, scene);
    WriteRecordTail(*this, out, scene);
    return true;
}

bool XSubToy::LoadToyFreeVersion(CStreamI& in, TScene& scene, int version, std::string pass, bool binary)
{
    return LoadPart(*this, in, scene, version, pass, binary, true);
}

bool XSubToy::LoadToy(CStreamI& in, TScene& scene, int version, std::string pass, bool binary)
{
    return LoadPart(*this, in, scene, version, pass, binary, false);
}

// ---- model record ------------------------------------------------------------------

bool XToyModel::SaveToy(CStreamO& out, TScene& scene)
{
    out << "TOYSIZ " << size() << "\n";
    for (XSubToy& part : subToys)
        part.SaveToyFreeVersion(out, scene);
    return true;
}

bool XToyModel::LoadToy(CStreamI& in, TScene& scene, int version, std::string pass, bool binary,
                        cvector<TMesh>* flatCopies)
{
    in.set_ascii(!binary);
    char tag[6];
    if (in.read(tag, 6) != 6 || std::memcmp(tag, "TOYSIZ", 6) != 0)
        return false;
    int32_t count = 0;
    if (binary) {
        if (!record::Skip(in, 1) || !record::ReadI32(in, count, true))
            return false;
    } else if (!record::ReadI32(in, count)) {
        return false;
    }
    if (count < 0 || count > toyrec::kMaxParts)
        return false;

    // Parts are appended as their records arrive: the count alone allocates no
    // more than room for the parts of a model of everyday use (empty parts), so
    // that the parts read are not copied again each time the array grows.
    subToys.reserve(unsigned(std::min<int32_t>(count, kPartsReservedAhead)));
    if (flatCopies)
        flatCopies->clear();
    MeshFinishing finishing(flatCopies);
    for (int32_t i = 0; i < count; ++i) {
        if (i >= size())
            subToys.push_back(XSubToy());
        XSubToy& part = subToys[i];
        finishing.SetPart(i);
        const bool ok = version < toyrec::kFreeVersion
            ? part.LoadToy(in, scene, version, pass, binary)
            : LoadPart(part, in, scene, version, pass, binary, true, &finishing);
        if (ok)
            finishing.MakeFlatOutline(part);
        if (!ok) {
            // The part that broke off and everything after it are not kept.
            const int failed = finishing.Settle(subToys);
            subToys.resize(unsigned(failed >= 0 && failed < i ? failed : i));
            RepairPartLinks(subToys);
            return false;
        }
    }
    const int failed = finishing.Settle(subToys);
    if (failed >= 0) {
        // A mesh that could not be finished breaks off its part as a read fault does.
        platform::Message(toyrec::kOpenFailedText);
        subToys.resize(unsigned(failed));
        RepairPartLinks(subToys);
        return false;
    }
    if (size() > count)
        subToys.resize(unsigned(count));
    RepairPartLinks(subToys);
    return true;
}

// ---- links -------------------------------------------------------------------------

bool RepairPartLinks(cvector<XSubToy>& parts)
{
    const int n = int(parts.size());
    bool changed = false;
    auto valid = [n](int i) { return i >= 0 && i < n; };

    // Indices outside the array, self links and repeated children. seenBy[c] == i
    // marks c as already listed by part i.
    cvector<int> seenBy(unsigned(n), -1);
    for (int i = 0; i < n; ++i) {
        XSubToy& p = parts[i];
        if (p.fatherIdx != -1 && (!valid(p.fatherIdx) || p.fatherIdx == i)) {
            p.fatherIdx = -1;
            changed = true;
        }
        cvector<int> kept;
        for (int c : p.sonIdx)
            if (valid(c) && c != i && seenBy[c] != i) {
                seenBy[c] = i;
                kept.push_back(c);
            }
        if (kept.size() != p.sonIdx.size()) {
            p.sonIdx = kept;
            changed = true;
        }
    }
    // A listed child without a parent of its own is adopted by the first part that
    // lists it.
    for (int i = 0; i < n; ++i)
        for (int c : parts[i].sonIdx)
            if (parts[c].fatherIdx == -1) {
                parts[c].fatherIdx = i;
                changed = true;
            }
    // Cycles of parent links: walk up from each part; a walk that comes back to a
    // part of its own path has found a cycle, and the last part walked loses its
    // parent.
    cvector<int> state(unsigned(n), 0); // 0 unseen, 1 on the current path, 2 done
    for (int i = 0; i < n; ++i) {
        int at = i;
        int prev = -1;
        while (at != -1 && state[at] == 0) {
            state[at] = 1;
            prev = at;
            at = parts[at].fatherIdx;
        }
        if (at != -1 && state[at] == 1) {
            parts[prev].fatherIdx = -1;
            changed = true;
        }
        for (at = i; at != -1 && state[at] == 1; at = parts[at].fatherIdx)
            state[at] = 2;
    }
    // Child lists follow the parent links: entries whose parent is another part go,
    // parts missing from their parent's list are appended in index order.
    cvector<bool> listed(unsigned(n), false);
    cvector<cvector<int>> lists{unsigned(n)};
    for (int i = 0; i < n; ++i)
        for (int c : parts[i].sonIdx)
            if (parts[c].fatherIdx == i) {
                lists[i].push_back(c);
                listed[c] = true;
            }
    for (int c = 0; c < n; ++c)
        if (parts[c].fatherIdx != -1 && !listed[c])
            lists[parts[c].fatherIdx].push_back(c);
    for (int i = 0; i < n; ++i) {
        XSubToy& p = parts[i];
        bool same = lists[i].size() == p.sonIdx.size();
        for (int k = 0; same && k < int(p.sonIdx.size()); ++k)
            same = lists[i][k] == p.sonIdx[k];
        if (!same) {
            p.sonIdx = lists[i];
            changed = true;
        }
    }
    return changed;
}

} // namespace gomb
