// Writers and readers of the model record and the part records of the project file.
//
// Every value goes through the stream's own operators, so one writer serves both
// stream modes: ascii writes decimal text (six decimals for float and double),
// binary writes 4-byte integers and floats and 8-byte doubles. The separators
// " " and "\n" are written as text in both modes; in binary the readers drop each
// separator byte without looking at it, in ascii the tokeniser skips them.
#include "kernel/shape/toy_records.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/record_io.h"
#include "foundation/scene.h"
#include "foundation/stream.h"
#include "kernel/shape/part_links.h"
#include "kernel/shape/part_mesh_finishing.h"
#include "kernel/shape/part_record_reader.h"
#include "kernel/shape/xsubtoy.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/prompter.h"

namespace gomb {

namespace {
// Room made ahead for the parts of a project: 50 parts is the most a model of
// everyday use has.
constexpr int32_t kPartsReservedAhead = 64;
} // namespace

namespace toyrec {

const char* const kOpenFailedText = "无法打开该文件！";

} // namespace toyrec

namespace {

using toyrec::MeshFinishing;
using toyrec::PartReader;
using toyrec::ReadPoints;
using toyrec::RecordFault;
using toyrec::TagIs;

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

void WritePoint(CStreamO& out, const Pnt3& p)
{
    out << p.x << " " << p.y << " " << p.z;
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

bool XToyModel::LoadToy(CStreamI& in, TScene& scene, int version, std::string pass, bool binary)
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
    MeshFinishing finishing;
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

} // namespace gomb
