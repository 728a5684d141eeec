// Taking a block's binary lists as their bytes, and decoding and putting kept
// lists into the mesh, for the thread that finishes a block read for an open.
#include "kernel/mesh/block_kept_lists.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "kernel/mesh/block_values.h"

namespace gomb {

namespace meshblock {

namespace {

// The value at slot i of a binary record: each value is followed by its separator.
double RecordDouble(const unsigned char* record, int i)
{
    // Eight value bytes and one separator make a stride of 9, so slot 2 starts at byte 18. The
    // bits are copied into the double because its address must not be read as another type.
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
    // The step through a signed 32-bit type keeps negative values: the bytes FF FF FF FF give -1.
    return static_cast<int>(static_cast<int32_t>(block::LoadLE32(record + 5 * i)));
}

} // namespace

// Reads n records as one run of bytes without looking at the values; Decode checks them later. The
// result is false when the stream ends too early.
bool RawRecords::Take(CStreamI& in, int n, unsigned recordWidth)
{
    count = n;
    width = recordWidth;
    const std::size_t total = std::size_t(n) * recordWidth;
    // The buffer starts at 1 MiB at most and grows only once it is full, so a count far larger
    // than the data does not claim its whole size up front. A total of 3 MiB goes through 1, 2 and
    // 3 MiB.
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
    // One missing byte is accepted, since the last value may come without its separator. Adding to
    // have instead of subtracting from total keeps the test right for a total of 0.
    return have + 1 >= total;
}

// Moves the stream past the normals while checking that each value is finite, and stores none of
// them. A bad value gives false here, where the Record functions throw.
bool PassNormals(CStreamI& in, int count)
{
    constexpr unsigned kWidth = 27;
    constexpr int kAtOnce = 1024;
    unsigned char buf[kWidth * kAtOnce];
    for (int done = 0; done < count;) {
        const int n = std::min(kAtOnce, count - done);
        const unsigned want = kWidth * unsigned(n);
        const int got = in.read(buf, want);
        // Only the last chunk may lack its final separator. For 1500 normals the chunks hold 1024
        // and 476 records, and the second accepts 12851 of its 12852 bytes.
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

void KeptLists::Decode()
{
    if (!raw)
        return;
    // Cleared before the work, so that the call PutInto makes does nothing after an earlier
    // Decode.
    raw = false;
    if (haveVerts) {
        const int n = rawVerts.count;
        positions.resize(static_cast<unsigned>(n));
        for (int s = 0; s < n; ++s) {
            // With current set, vertices are stored last first: of 4 records, slot 0 fills index
            // 3. DecodeVertex is given the final index k, not the slot. Colours follow the same
            // order, while faces and ST are taken as stored.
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
            // The corners are tested after descrambling, in the form the mesh will receive. A
            // limit of 8 admits 0 to 7, and a negative limit turns the test off.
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
    // The values are decoded by now, so the raw bytes are let go before the mesh is filled.
    rawVerts = rawColours = rawFaces = rawST = RawRecords();
}

// Fills the mesh first and only then moves the lists into the form, because the moves empty them.
// The object ends as a fresh KeptLists, so a second call has nothing left to put.
void KeptLists::PutInto(TMeshBase& mesh, MeshReadForm* form)
{
    Decode();
    // The lists of a vertex go into its record in one pass over the array;
    // kept positions and faces make the records anew, each written as it is
    // made (a list is kept only for a mesh that has none of its kind yet).
    const int nv = haveVerts ? int(positions.size()) : mesh.GetVNum();
    // Colours and ST beyond the vertex count are dropped: 12 colours for 10 vertices give nc = 10.
    // With fewer, the remaining vertices are not written by fill.
    const int nc = haveColours ? std::min(int(colours.size()), nv) : 0;
    const int ns = haveST ? std::min(int(st.size()), nv) : 0;
    auto fill = [this, nc, ns](TVert& v, int k) {
        if (haveVerts)
            v.Pos() = positions[k];
        if (k < nc)
            v.Color() = colours[k];
        if (k < ns)
            v.ST() = st[k];
    };
    // Without kept positions the mesh's existing vertices are changed in place, and only as far as
    // the longer of the two other lists reaches.
    if (haveVerts)
        mesh.MakeVerts(nv, [&fill](TVert& v, unsigned k) { fill(v, int(k)); });
    else
        for (int k = 0; k < std::max(nc, ns); ++k)
            fill(mesh.GetV(k), k);
    if (haveFaces)
        mesh.MakeFaces(int(faces.size()), [this](TFace& face, unsigned j) {
            face.SetIndex(faces[j].c[0], faces[j].c[1], faces[j].c[2]);
            face.GetSubMeshID() = faces[j].sub;
        });
    // The form is filled only when positions and faces were both kept, so its corners and
    // positions come from the same read.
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

} // namespace meshblock

} // namespace gomb
