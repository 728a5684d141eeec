#pragma once
// The document's side of part libraries: the records of the selected parts, and
// the parts a library adds to the model.
#include <cstdint>
#include <string>

#include "foundation/points.h"

class ExchangeDocument;
namespace gomb {
class CStreamO;
}

// Writes the part-library records of the selected parts (the project manager
// asks the document for them through doc_exchange.h).
bool WriteLibraryRecords(ExchangeDocument& doc, gomb::CStreamO& stream);
// Turns the library at path into its readable copy: path and version as
// LoadToyLib takes them (see CSysManager::DecompressToyLib); packed, when given,
// the bytes of the library the copy came from. The library's records are read
// beside its decoding to find its end: a stream that goes on past its last mesh
// is refused without being decoded further. doc gives the paint widths.
void DecompressToyLib(ExchangeDocument& doc, std::string& path, int& version, std::uint64_t* packed = nullptr);
// Appends the meshes of a readable library as new parts, each library face
// in its colour, the library's box centre moved to point (or the origin when
// useOrigin) plus the model's extent toward the viewer; records one undo step
// and sets the unit to "cm". False, with no part added, for a file that
// cannot be opened or whose records or meshes are refused (see partlib).
// Shows no message.
bool LoadToyLib(ExchangeDocument& doc, std::string path, int version, gomb::Pnt3 point, bool useOrigin);
// Adds the parts of the library file at file as LoadToyLib does, after its
// readable copy is made and its part count checked against the limit; tells the
// user why when nothing was added ("无法打开该文件！", or the part limit).
bool AddLibraryFile(ExchangeDocument& doc, const std::string& file, gomb::Pnt3 point, bool useOrigin);
// Command Save part library: asks for a ".tob" name and writes the selected parts.
void OnAddToyToLib(ExchangeDocument& doc);
// Command Open part library: asks for a ".tob" file and adds its parts.
void OnOpenToyLib(ExchangeDocument& doc);
