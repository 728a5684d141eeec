/*
 * Reads and writes the records at the front of a part library and fits the library's colours and
 * parts into a document. ReadRecords checks the layout and collects the colours up to the mesh
 * count. MergePalette gives each of those colours a place in the document's palette and returns a
 * map from library index to document index. MoveFacesToSwatches applies such a map to a mesh and
 * counts the faces per swatch, and PartColourIndex picks the commonest from such counts. Palette
 * entries are packed as 0xAARRGGBB throughout.
 */
#include "app/exchange/part_library.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "app/model/palette_swatches.h"
#include "foundation/stream.h"
#include "kernel/mesh/block_values.h"
#include "kernel/mesh/tmesh.h"
#include "kernel/shape/xtoymodel.h"

namespace partlib {

namespace {

// A palette line is at least "0 0 0\n" in text and three 4-byte numbers with
// their separators in binary.
constexpr std::uint64_t kMinColourBytes = 6;

// The end of the file alone is not enough: bytes already read into the buffer may still be
// waiting.
bool Exhausted(gomb::CStreamI& in)
{
    return in.eof() && in.is_rbuffer_empty();
}

// A text record: its length, then its bytes, skipped without being kept, then
// the line end (text) or separator (binary).
bool SkipText(gomb::CStreamI& in, std::uint64_t byteLimit)
{
    int n = 0;
    if (!gomb::block::ReadInt(in, n) || n < 0 || std::uint64_t(n) > byteLimit)
        return false;
    char skip[256];
    // A length of 600 is read as 256, 256 and 88 bytes; a length of 0 goes straight to the
    // record's end.
    for (int rest = n; rest > 0;) {
        const int k = rest < int(sizeof skip) ? rest : int(sizeof skip);
        if (!gomb::block::ReadRaw(in, skip, unsigned(k)))
            return false;
        rest -= k;
    }
    char end = 0;
    return gomb::block::ReadRaw(in, &end, 1);
}

// The rest of a line, up to and including its line end; false when the data
// ends first. Keeps no more than a header line needs.
bool RestOfLine(gomb::CStreamI& in, std::string& line)
{
    line.clear();
    char c = 0;
    while (gomb::block::ReadRaw(in, &c, 1)) {
        if (c == '\n')
            return true;
        // Characters beyond the 64th are read but dropped, so a long line cannot grow the string.
        if (line.size() < 64)
            line += c;
    }
    return false;
}

// The header lines after "VER ": its number, and every line up to and including
// the one that begins with "HEND". They are text in either mode, so a binary
// library's records start where the header ends, not where a binary number
// read from the version's digits would leave them.
bool ReadHeaderLines(gomb::CStreamI& in, int& version)
{
    std::string line;
    if (!RestOfLine(in, line))
        return false;
    const long v = std::strtol(line.c_str(), nullptr, 10);
    // A line without a number, or with one that is not positive or does not fit an int, gives
    // version 0 and does not refuse the library.
    version = v > 0 && v <= INT_MAX ? int(v) : 0;
    // The version's own line has been used up, so the search starts at the line after it. Data
    // that ends before "HEND" is refused.
    do {
        if (!RestOfLine(in, line))
            return false;
    } while (line.compare(0, 4, "HEND") != 0);
    return true;
}

} // namespace

// MESH has to come last, because ReadRecords returns as soon as it has the mesh count and leaves
// what follows in the stream.
void WriteRecords(gomb::CStreamO& out, const std::string& company, const std::string& author, int texWidth,
    int blockWidth, const gomb::cvector<int>& palette, int meshCount)
{
    for (const std::string* text : {&company, &author}) {
        out.textout(text == &company ? "CMPY" : "AUTH");
        // The length goes first so that a reader can step over the text whatever it holds, line
        // ends included.
        out << int(text->size());
        out << " ";
        if (!text->empty())
            out.write(text->data(), unsigned(text->size()));
        out << "\n";
    }
    out.textout("TWTH");
    out << int(texWidth) << "\n";
    out.textout("BWTH");
    out << int(blockWidth) << "\n";
    out.textout("TCOR");
    out << int(palette.size()) << "\n";
    for (unsigned i = 0; i < palette.size(); ++i) {
        const std::uint32_t e = std::uint32_t(palette[int(i)]);
        // The top byte is not written: 0xFFFF8000 goes out as "255 128 0", and ReadRecords puts
        // 0xFF back on top.
        out << int((e >> 16) & 0xFF) << " " << int((e >> 8) & 0xFF) << " " << int(e & 0xFF) << "\n";
    }
    out.textout("MESH");
    out << int(meshCount) << "\n";
}

gomb::Pnt3 SelectionCentre(gomb::XToyModel& model)
{
    // The Y and Z pairs come with the maximum first, unlike X; TowardViewer's box has the same
    // order.
    double minX, maxX, maxY, minY, maxZ, minZ;
    model.GetToyBoxOfSelected(minX, maxX, maxY, minY, maxZ, minZ);
    return gomb::Pnt3((minX + maxX) / 2, (minY + maxY) / 2, (minZ + maxZ) / 2);
}

// On entry rec.texWidth and rec.blockWidth must hold the document's layout, which the library's is
// compared with. True is returned only once a mesh count has been read; after false, rec may be
// partly filled.
bool ReadRecords(gomb::CStreamI& in, std::uint64_t byteLimit, Records& rec)
{
    const int texWidth = rec.texWidth;
    const int blockWidth = rec.blockWidth;
    for (bool first = true;; first = false) {
        if (Exhausted(in))
            return false; // no mesh count: nothing to add
        char tag[4] = {};
        if (in.read(tag, 4) < 4)
            return false;
        auto is = [&tag](const char* name) { return std::memcmp(tag, name, 4) == 0; };
        // The version is looked for only at the very start; later on these four bytes are passed
        // over like an unknown tag.
        if (first && is("VER ")) {
            if (!ReadHeaderLines(in, rec.version))
                return false;
        } else if (is("HEND")) {
            // A header line's end, in either mode: the header is always text.
            std::string rest;
            RestOfLine(in, rest);
        } else if (is("CMPY") || is("AUTH")) {
            if (!SkipText(in, byteLimit))
                return false;
        } else if (is("TWTH") || is("BWTH")) {
            int value = 0;
            if (!gomb::block::ReadInt(in, value))
                return false;
            // Swatches and strips are placed in the document's layout, in its
            // palette texture: a library laid out otherwise has no place there.
            if (value != (is("TWTH") ? texWidth : blockWidth))
                return false;
            (is("TWTH") ? rec.texWidth : rec.blockWidth) = value;
        } else if (is("TCOR")) {
            int count = 0;
            // The count is held against the bytes there can be before anything is stored: with a
            // byteLimit of 600, more than 100 colours are refused.
            if (!gomb::block::ReadInt(in, count) || count < 0 || std::uint64_t(count) > byteLimit / kMinColourBytes)
                return false;
            // A second palette record replaces the first instead of adding to it.
            rec.colours.clear();
            for (int i = 0; i < count; ++i) {
                if (Exhausted(in))
                    return false;
                int rgb[3] = {0, 0, 0};
                for (int& c : rgb)
                    if (!gomb::block::ReadInt(in, c))
                        return false;
                // Only the low byte of each number is kept, so 300 becomes 44. The top byte is set
                // to 0xFF because MergePalette compares whole entries, that byte included.
                rec.colours.push_back(int(0xFF000000u + (std::uint32_t(rgb[0] & 0xFF) << 16)
                                          + (std::uint32_t(rgb[1] & 0xFF) << 8) + std::uint32_t(rgb[2] & 0xFF)));
            }
        } else if (is("MESH")) {
            int count = 0;
            if (!gomb::block::ReadInt(in, count) || count < 0 || count > kMaxMeshes)
                return false;
            rec.meshCount = count;
            return true;
        }
        // Any other four bytes are no record: the next four are read as a tag.
    }
}

// Turns CR LF into LF in the file's body, in place, when the body's first line ends that way; the
// header keeps its line ends. A file that needs no change is left alone and gives true, while
// false means it could not be read or written.
bool PlainLineEnds(const std::string& path)
{
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad())
            return false;
    }
    // The body starts after the header line that begins with "HEND".
    std::size_t body = 0;
    for (std::size_t line = 0; line < bytes.size();) {
        const std::size_t end = bytes.find('\n', line);
        if (end == std::string::npos)
            return true; // no body
        if (bytes.compare(line, 4, "HEND") == 0) {
            body = end + 1;
            break;
        }
        line = end + 1;
    }
    const std::size_t firstEnd = bytes.find('\n', body);
    // body stays 0 when no header end was found. An empty first line is left out because the byte
    // before its line end belongs to the header.
    if (body == 0 || firstEnd == std::string::npos || firstEnd == body || bytes[firstEnd - 1] != '\r')
        return true;
    // Closes the gaps within the same string: out never gets ahead of i, so no byte is overwritten
    // before it is read. A CR without an LF behind it stays.
    std::size_t out = body;
    for (std::size_t i = body; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            bytes[out++] = bytes[i];
    bytes.resize(out);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing writes out what is still buffered, so a failure there shows in the result too.
    file.close();
    return bool(file);
}

// The map has one entry for each library colour, in order. With five entries in the palette, the
// third being A, and room for more, the colours A, B, B give 2, 5, 6.
gomb::cvector<int> MergePalette(gomb::cvector<int>& palette, const gomb::cvector<int>& colours,
    gomb::Texture& texture, int texWidth, int blockWidth)
{
    const unsigned before = palette.size();
    const int capacity = palette::SwatchCapacity(texture, texWidth, blockWidth);
    gomb::cvector<int> map;
    for (unsigned i = 0; i < colours.size(); ++i) {
        const std::uint32_t colour = std::uint32_t(colours[int(i)]);
        int found = -1;
        // Only entries from before the call are searched, so a new colour that the library holds
        // twice gets two swatches, as long as there is room.
        for (unsigned j = 0; j < before && found < 0; ++j)
            if (std::uint32_t(palette[int(j)]) == colour)
                found = int(j);
        if (found < 0) {
            const int h = int(palette.size());
            // h is both the swatch's number and the index of the new entry, so the entry is added
            // only after the swatch is painted; otherwise the two would fall out of step.
            if (h < capacity && palette::PaintSwatch(texture, texWidth, blockWidth, h, colour)) {
                palette.push_back(int(colour));
                found = h;
            } else {
                // With no room left, the colour shares the closest entry, which may be one added
                // earlier in this call.
                found = palette::NearestColor(palette, colour);
            }
        }
        map.push_back(found);
    }
    return map;
}

// How far the box reaches from the origin along e, which should be a unit vector along an axis.
// For e = (0, 0, -1) and a minZ of -3 the result is 3. It is negative when the box lies wholly on
// the other side of the origin.
float TowardViewer(const double box[6], const gomb::Pnt3& e)
{
    const double minX = box[0], maxX = box[1], maxY = box[2], minY = box[3], maxZ = box[4], minZ = box[5];
    double t;
    if (std::fabs(e.z) > 0.5)
        t = e.z > 0 ? maxZ : -minZ;
    else if (std::fabs(e.y) > 0.5)
        t = e.y > 0 ? maxY : -minY;
    else
        t = e.x > 0 ? maxX : -minX;
    return float(t);
}

// With point (1, 2, 3), e (0, 0, 1) and t 4 the target is (1, 2, 7), or (0, 0, 4) from the origin.
gomb::Pnt3 LibraryTarget(const gomb::Pnt3& point, bool useOrigin, float t, const gomb::Pnt3& e)
{
    const gomb::Pnt3 along = e * double(t);
    return useOrigin ? along : point + along;
}

void PlaceOnSwatch(gomb::TMesh& mesh, int face, int m, int texWidth, int blockWidth)
{
    const int k = palette::SwatchesPerRow(texWidth, blockWidth);
    // Keeps the division below from a zero k; a swatch or face out of range leaves the mesh as it
    // is.
    if (k <= 0 || m < 0 || face < 0 || face >= int(mesh.GetTexPaint().faceInfo.size()))
        return;
    FacePaintInfo& info = mesh.GetTexPaint().faceInfo.Edit()[face];
    // Swatches are three blocks wide and one high, filled row by row: with 10 in a row and blocks
    // of 8, swatch 23 lies at x = 3 * 8 * 3 = 72 and y = 8 * 2 = 16.
    info.x = 3 * blockWidth * (m % k);
    info.y = blockWidth * (m / k);
    // The strip is laid out from the same x and y, so the texture coordinates agree with the
    // face's record.
    mesh.GetTexPaint().SetStripUV(face, TexPaint::LaidOutStrip(info.x, info.y, texWidth, blockWidth));
}

// Returns the faces whose colour has no place in map or counts; these are not moved. counts must
// be sized by the caller and is added to, not reset, so it can run over several meshes. The list
// is also empty when the paint records do not match the faces in number, and then nothing is
// moved.
gomb::cvector<int> MoveFacesToSwatches(gomb::TMesh& mesh, const gomb::cvector<int>& map, int texWidth,
    int blockWidth, gomb::cvector<int>& counts)
{
    gomb::cvector<int> unmapped;
    TexPaint& paint = mesh.GetTexPaint();
    const int faces = mesh.GetFNum();
    if (int(paint.faceInfo.size()) != faces)
        return unmapped;
    for (int f = 0; f < faces; ++f) {
        // A painted face is neither moved nor counted nor reported.
        if (paint.faceInfo[f].painted)
            continue;
        const int idx = paint.GetColorIdx(f);
        // idx is the face's index in the library's palette and m the one in the document's: with a
        // map of 2, 5, 6, index 1 goes to swatch 5.
        const int m = idx >= 0 && idx < int(map.size()) ? map[idx] : -1;
        if (m < 0 || m >= int(counts.size())) {
            unmapped.push_back(f);
            continue;
        }
        PlaceOnSwatch(mesh, f, m, texWidth, blockWidth);
        ++counts[m];
    }
    return unmapped;
}

// The index with the most faces; the lowest wins a tie, so counts of 2, 5, 5 give 1. Without any
// counts the first colour is taken, and an empty palette gives -1.
int PartColourIndex(const gomb::cvector<int>& counts, int paletteSize)
{
    if (paletteSize <= 0)
        return -1;
    int best = 0;
    for (int i = 1; i < paletteSize && i < int(counts.size()); ++i)
        if (counts[i] > counts[best])
            best = i;
    return best;
}

// Swaps red and blue and clears the top byte: 0xFFFF8000 becomes 0x000080FF.
std::uint32_t ToPartColour(std::uint32_t packed)
{
    return ((packed >> 16) & 0xFF) | (packed & 0xFF00) | ((packed & 0xFF) << 16);
}

} // namespace partlib
