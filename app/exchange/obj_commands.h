#pragma once
// The document's exchange of OBJ files and projects: import, append and the
// export command (obj_commands.cpp), and the export itself (model_export.cpp).
#include <string>

#include "foundation/cvector.h"
#include "foundation/points.h"

class ExchangeDocument;
namespace gomb {
class PixelImage;
class TMesh;
}

// Replaces the project with the groups of an OBJ file, read and checked first:
// the project stays as it was when the file is refused, or when the user
// cancels the offer to save a changed model. The project manager's import
// request reaches it through doc_exchange.h.
bool ImportObj(ExchangeDocument& doc, const std::string& path);
// The same after asking for the path.
bool ImportObj(ExchangeDocument& doc);
// Adds the parts of an OBJ file or of another project (asked for), or of the
// project at path, as one undo step.
bool AppendToy(ExchangeDocument& doc);
bool AppendToy(ExchangeDocument& doc, const std::string& path);

// Exports the selected parts (all parts when none is selected) to path with the
// material file and the texture atlas beside it; "保存文件失败！" on failure.
bool SaveObj(ExchangeDocument& doc, const std::string& path);
// Fills the atlas cells and texture coordinates of one mesh (cell side n);
// nextCell advances by the mesh's painted faces, firstFace by its faces.
bool SaveObjTexImage(ExchangeDocument& doc, gomb::TMesh& mesh, gomb::PixelImage& atlas, gomb::cvector<gomb::Pnt2>& uv,
    int& firstFace, int& nextCell, int n);
// Command Export: asks for the path, then SaveObj.
void OnFileExport(ExchangeDocument& doc);
