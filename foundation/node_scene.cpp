// What of the node needs its scene (scene.h): its binary scene record and its
// record in the project file, which name the node's object, property and
// children by their indices in the scene (TScene), resolved once the whole scene
// is read (OnLoadDone); and whether its object changed.
#include "foundation/node.h"

#include <cmath>
#include <cstring>

#include "foundation/scene.h"
#include "foundation/stream_bytes.h"

namespace gomb {

namespace {

// Longest line tail skipped after a value or the end tag of the node record.
constexpr int kLongestLineTail = 2000;

bool TagIs(const char* tag, const char* name, std::size_t n) { return std::memcmp(tag, name, n) == 0; }

void PutU32(CStreamO& out, uint32_t v) { out << (unsigned long)v; }

void PutTag(CStreamO& out, const char* tag) { out.write(tag, 4); }

// Reads single bytes up to and including the next line end.
void SkipLineTail(CStreamI& in)
{
    // The limit bounds the skip when no line end follows; the end of the data also stops it.
    for (int k = 0; k < kLongestLineTail; ++k) {
        uint8_t c;
        if (in.read(&c, 1) != 1 || c == '\n')
            return;
    }
}

// Consumes count single bytes without looking at their values. The ascii form skips nothing here
// and still succeeds, so callers can use one condition for both forms.
bool SkipSeparators(CStreamI& in, bool separated, int count)
{
    if (!separated)
        return true;
    uint8_t c;
    for (int k = 0; k < count; ++k)
        if (!ReadU8(in, c))
            return false;
    return true;
}

// An unsigned long of the node record: four bytes in binary form, one token in
// ascii form; false at the end of the data.
bool TakeU32(CStreamI& in, bool separated, uint32_t& v)
{
    if (separated)
        return ReadU32(in, v);
    unsigned long long u = 0;
    // The token is read into a wider type so that 4294967296 is refused instead of wrapping to 0.
    if (!ReadTokenUnsigned(in, u) || u > 0xFFFFFFFFull)
        return false;
    v = uint32_t(u);
    return true;
}

bool ReadMatrixBytes(CStreamI& in, MatX4& m)
{
    uint8_t b[128];
    if (!ReadExact(in, b, sizeof b))
        return false;
    // Filled apart from m, so a short read or a value that is not finite leaves the caller's
    // matrix as it was. Element k starts at byte 8 * k, the last one at 120.
    MatX4 read;
    for (int k = 0; k < 16; ++k) {
        read.m[k] = GetF64(b + 8 * k);
        if (!std::isfinite(read.m[k]))
            return false; // a damaged record
    }
    m = read;
    return true;
}

} // namespace

// A node without an object reports no change.
bool TNode::CheckUpdate(int) const { return object && object->Modified(); }

// Writes the name without a tag, then tagged values up to EOND. Object, property and children go
// out as scene indices, since pointers mean nothing in a file, and the children keep their order.
bool TNode::Save(CStreamO& out, TScene& scene)
{
    out.set_ascii(false);
    out << name;
    PutTag(out, "OBJE");
    PutU32(out, uint32_t(scene.PointerToIndex(object)));
    PutTag(out, "PROP");
    PutU32(out, uint32_t(scene.PointerToIndex(property)));
    PutTag(out, "MATE");
    PutU32(out, materialId);
    PutTag(out, "VISI");
    PutU32(out, visible ? 1 : 0);
    PutTag(out, "CTRL");
    position.Save(out);
    scaling.Save(out);
    rotation.Save(out);
    PutTag(out, "MATR");
    out << baseMatrix;
    PutTag(out, "CHLD");
    PutU32(out, children.size());
    for (Tree* c : children)
        PutU32(out, uint32_t(scene.PointerToIndex(static_cast<TNode*>(c))));
    PutTag(out, "EOND");
    return true;
}

bool TNode::Load(CStreamI& in, TScene&)
{
    in.set_ascii(false);
    ClearPending();
    // Set before the first read, so the node counts as pending even if the record breaks off. The
    // indices wait because the nodes they name may not have been read yet.
    pending = true;
    if (!ReadBinaryString(in, name) || in.eof())
        return false;
    // The tagged entries may come in any order. A missing MATE or VISI leaves the field's present
    // value, and a missing OBJE or PROP leaves the index that ClearPending set.
    for (;;) {
        char tag[4];
        if (!ReadExact(in, tag, 4))
            return false;
        if (TagIs(tag, "EOND", 4))
            return true;
        uint32_t v = 0;
        if (TagIs(tag, "OBJE", 4)) {
            if (!ReadU32(in, pendingObject))
                return false;
        } else if (TagIs(tag, "PROP", 4)) {
            if (!ReadU32(in, pendingProperty))
                return false;
        } else if (TagIs(tag, "MATE", 4)) {
            if (!ReadU32(in, materialId))
                return false;
        } else if (TagIs(tag, "VISI", 4)) {
            if (!ReadU32(in, v))
                return false;
            visible = v != 0;
        } else if (TagIs(tag, "CTRL", 4)) {
            if (!position.Load(in) || !scaling.Load(in) || !rotation.Load(in))
                return false;
        } else if (TagIs(tag, "MATR", 4)) {
            if (!ReadMatrixBytes(in, baseMatrix))
                return false;
        } else if (TagIs(tag, "CHLD", 4)) {
            uint32_t count = 0;
            if (!ReadU32(in, count))
                return false;
            // A repeated CHLD entry replaces the earlier list instead of adding to it.
            pendingChildren.clear();
            // One index at a time, as far as the data goes.
            for (uint32_t k = 0; k < count; ++k) {
                if (!ReadU32(in, v))
                    return false;
                pendingChildren.push_back(v);
            }
        }
    }
}

// Holds the same values as Save under six-letter tags. No stream mode is set here, so the mode the
// stream already has decides how numbers are written; LoadToy is told the form through separated.
bool TNode::SaveToy(CStreamO& out, TScene& scene)
{
    out << "NDNAME ";
    out << name;
    out << "\n";
    out << "NDOBJE ";
    out << (unsigned long)scene.PointerToIndex(object);
    out << "\n";
    out << "\n";
    out << "PROPER ";
    out << (unsigned long)scene.PointerToIndex(property);
    out << "\n";
    out << "MATEID ";
    out << (unsigned long)materialId;
    out << "\n";
    out << "VISIBL ";
    out << (unsigned long)(visible ? 1 : 0);
    out << "\n";
    out << "CONTRL ";
    out << "\n";
    position.SaveToy(out);
    scaling.SaveToy(out);
    rotation.SaveToy(out);
    out << "BSMATR ";
    out << baseMatrix;
    out << "NDCHLD ";
    out << (unsigned long)children.size();
    out << "\n";
    for (Tree* c : children) {
        out << (unsigned long)scene.PointerToIndex(static_cast<TNode*>(c));
        out << " ";
    }
    out << "NODEND";
    out << "\n";
    return true;
}

// With separated set, values are binary with single separator bytes around them; otherwise they
// are read as text. A false return can leave the node partly filled.
bool TNode::LoadToy(CStreamI& in, TScene&, bool separated, int)
{
    if (in.eof())
        return false;
    ClearPending();
    pending = true;
    for (;;) {
        char tag[6];
        if (!ReadExact(in, tag, 6))
            return false;
        if (TagIs(tag, "NODEND", 6)) {
            // Moves past the line end after NODEND, so the next read starts on a new line.
            SkipLineTail(in);
            return true;
        }
        uint32_t v = 0;
        if (TagIs(tag, "NDNAME", 6)) {
            if (separated) {
                if (!SkipSeparators(in, true, 1) || !ReadBinaryString(in, name) || !SkipSeparators(in, true, 1))
                    return false;
            } else {
                if (in.eof())
                    return false;
                in >> name;
            }
        } else if (TagIs(tag, "NDOBJE", 6)) {
            if (!SkipSeparators(in, separated, 1) || !TakeU32(in, separated, pendingObject))
                return false;
            // SaveToy puts two line ends after this number, against one after PROPER, MATEID and
            // VISIBL, so two bytes are skipped.
            if (separated) {
                if (!SkipSeparators(in, true, 2))
                    return false;
            } else {
                SkipLineTail(in);
            }
        } else if (TagIs(tag, "PROPER", 6) || TagIs(tag, "MATEID", 6) || TagIs(tag, "VISIBL", 6)) {
            if (!SkipSeparators(in, separated, 1) || !TakeU32(in, separated, v) || !SkipSeparators(in, separated, 1))
                return false;
            if (TagIs(tag, "PROPER", 6))
                pendingProperty = v;
            else if (TagIs(tag, "MATEID", 6))
                materialId = v;
            else
                visible = v != 0;
        } else if (TagIs(tag, "CONTRL", 6)) {
            // The two bytes are the blank and the line end after CONTRL. The tracks must be read
            // in the order SaveToy writes them.
            if (!SkipSeparators(in, separated, 2) || !position.LoadToy(in, separated)
                || !scaling.LoadToy(in, separated) || !rotation.LoadToy(in, separated))
                return false;
        } else if (TagIs(tag, "BSMATR", 6)) {
            uint8_t blank;
            // This blank is read in both forms, so SkipSeparators, which does nothing for ascii,
            // would not do.
            if (!ReadU8(in, blank))
                return false;
            if (separated) {
                if (!ReadMatrixBytes(in, baseMatrix))
                    return false;
            } else {
                if (in.eof())
                    return false;
                in >> baseMatrix;
                if (!ReadU8(in, blank))
                    return false;
                for (double x : baseMatrix.m)
                    if (!std::isfinite(x))
                        return false;
            }
        } else if (TagIs(tag, "NDCHLD", 6)) {
            uint32_t count = 0;
            if (!SkipSeparators(in, separated, 1) || !TakeU32(in, separated, count)
                || !SkipSeparators(in, separated, 1))
                return false;
            pendingChildren.clear();
            // Children at indices 5 and 6 are stored as the count 2, then 5 and 6, each followed
            // by one separator. A count larger than the data ends in false at the first missing
            // index, with no space set aside for it beforehand.
            for (uint32_t k = 0; k < count; ++k) {
                if (!TakeU32(in, separated, v) || !SkipSeparators(in, separated, 1))
                    return false;
                pendingChildren.push_back(v);
            }
        }
    }
}

void TNode::OnLoadDone(TScene& scene)
{
    // The flag is reset at the end of this method, so a second call changes nothing.
    if (!pending)
        return;
    object = scene.ResolveObject(pendingObject);
    property = scene.ResolveProperty(pendingProperty);
    for (uint32_t idx : pendingChildren) {
        // With the list 7, 7 the first pass gives node 7 a parent and the second drops it. If A
        // has adopted B and B lists A, A is dropped, since taking it would close a loop. The
        // remaining indices are still tried.
        TNode* c = scene.ResolveNode(idx);
        // A node is a child once, never the root and never its own ancestor.
        if (!c || c == scene.GetRootNode() || c->GetParent() || c->IsAncestorOf(this))
            continue;
        AdoptChild(c);
    }
    ClearPending();
}

} // namespace gomb
