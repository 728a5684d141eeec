#pragma once
// The records of a part library (".tob"), the plain form the project manager
// compresses. After the container's header lines ("VER " and the version,
// "HEND") come four-letter tags with nothing after them:
//
//   "CMPY" n " " <n bytes> "\n"    company text
//   "AUTH" n " " <n bytes> "\n"    author text
//   "TWTH" W "\n"                  texture-paint width
//   "BWTH" B "\n"                  texture-paint block width
//   "TCOR" n "\n", n lines "r g b\n"   the whole paint palette
//   "MESH" n "\n"                  then n mesh blocks (TMesh::SaveToy)
//
// Libraries of version 12101 and later are text; older ones are binary, where
// one separator byte follows every number and every text.
//
// Everything read here comes from a file: texts are skipped without being kept,
// lists are read entry by entry, and nothing is sized from a count before the
// data has delivered it.
#include <cstdint>
#include <string>

#include "foundation/cvector.h"
#include "foundation/points.h"

namespace gomb {
class CStreamI;
class CStreamO;
class TMesh;
class Texture;
class XToyModel;
}

namespace partlib {

// Versions up to this one are read in binary mode.
constexpr int kLastBinaryVersion = 12100;
// A document never holds more parts than this; a library claiming more meshes
// is refused before any is read.
constexpr int kMaxMeshes = 50;

// Writes the records from "CMPY" to "MESH" and its count; the mesh blocks follow.
void WriteRecords(gomb::CStreamO& out, const std::string& company, const std::string& author, int texWidth,
    int blockWidth, const gomb::cvector<int>& palette, int meshCount);

// The centre of the box of the selected parts' main meshes.
gomb::Pnt3 SelectionCentre(gomb::XToyModel& model);

// What the records before the meshes said.
struct Records {
    int version = 0;        // "VER ", 0 until read
    int texWidth = 0;       // "TWTH"; the caller's width until read
    int blockWidth = 0;     // "BWTH"; the caller's width until read
    gomb::cvector<int> colours; // "TCOR", packed 0xFFRRGGBB, in file order
    int meshCount = -1;     // "MESH"; -1 when the data ended first
};

// Reads records until "MESH" and its count (the stream then stands at the first
// mesh block) or the end of the data. rec holds the caller's widths on entry.
// byteLimit bounds what any count may claim (the file's size). False refuses the
// library: widths other than the ones given on entry, a negative count or one
// beyond the data, texts or colours cut short, more than kMaxMeshes meshes, no
// "MESH" record. Unknown four bytes are skipped. Stream faults throw.
bool ReadRecords(gomb::CStreamI& in, std::uint64_t byteLimit, Records& rec);

// Gives the text body of the readable library copy at path the line ends this
// system writes, in place: a body whose first line ends in CR LF (as a Windows
// program or a checkout writes text) has each CR LF made LF; any other body,
// and the header lines, stay as they are. False when the file cannot be read
// or written.
bool PlainLineEnds(const std::string& path);

// Merges the library's colours into the palette and returns, for each of them,
// its index in the palette: an entry that the palette held before the merge is
// reused; any other colour is appended (a colour listed twice, twice) with its
// swatch painted. When no swatch is left in the texture, the nearest entry is
// used and nothing is added; -1 with an empty palette.
gomb::cvector<int> MergePalette(gomb::cvector<int>& palette, const gomb::cvector<int>& colours,
    gomb::Texture& texture, int texWidth, int blockWidth);

// How far toward the viewer (unit direction e) a library lands: the model box's
// extreme along the dominant axis of e, taken on e's side (zmax for e.z > 0.5,
// -zmin for e.z < -0.5, else the same with y, else with x). The box is
// GetToyBox's order: minimum x, maximum x, maximum y, minimum y, maximum z,
// minimum z.
float TowardViewer(const double box[6], const gomb::Pnt3& e);
// Where the library's box centre lands: t e from the origin, or from point.
gomb::Pnt3 LibraryTarget(const gomb::Pnt3& point, bool useOrigin, float t, const gomb::Pnt3& e);

// Points every face whose paint record is not marked painted at the document
// swatch of its colour: m = map[colour index], placed at (3b (m mod k),
// b (m div k)), k = (W / b) / 3, and adds one to counts[m]. Faces whose colour
// index is outside the map, or maps to no entry, are returned for the part
// colour. A mesh without one paint record per face is left as it is.
gomb::cvector<int> MoveFacesToSwatches(gomb::TMesh& mesh, const gomb::cvector<int>& map, int texWidth,
    int blockWidth, gomb::cvector<int>& counts);
// Places one face's strip on swatch m.
void PlaceOnSwatch(gomb::TMesh& mesh, int face, int m, int texWidth, int blockWidth);

// The entry with the highest count (the lowest index on a tie; 0 when nothing
// was counted); -1 for an empty palette.
int PartColourIndex(const gomb::cvector<int>& counts, int paletteSize);
// A packed 0xAARRGGBB colour as a part colour, red in the low byte.
std::uint32_t ToPartColour(std::uint32_t packed);

} // namespace partlib
