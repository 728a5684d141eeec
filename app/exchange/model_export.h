#pragma once
// The model export (model_export.cpp): SaveObj writes "<name>.obj" with the
// meshes, "<name>.mtl" with one material and "<name>.png", an atlas whose cells
// hold the palette colours and every painted face's paint (SaveObjTexImage
// fills a part's cells). The pieces it puts together that need no document, in
// modelexport: the atlas size for a count of cells, the names of the three
// files, and the flattening of one painted face into its atlas cell.
#include <string>

#include "foundation/cvector.h"
#include "foundation/pixel_image.h"
#include "foundation/points.h"

class ExchangeDocument;
namespace gomb {
class TMesh;
}

// Exports the selected parts (all parts when none is selected) to path with the
// material file and the texture atlas beside it; "保存文件失败！" on failure.
bool SaveObj(ExchangeDocument& doc, const std::string& path);
// Fills the atlas cells and texture coordinates of one mesh (cell side n);
// nextCell advances by the mesh's painted faces, firstFace by its faces.
bool SaveObjTexImage(ExchangeDocument& doc, gomb::TMesh& mesh, gomb::PixelImage& atlas, gomb::cvector<gomb::Pnt2>& uv,
    int& firstFace, int& nextCell, int n);

namespace modelexport {

// The largest number of atlas cells an export can hold.
constexpr long long kMaxCells = 65536;

// Side of the atlas and of one cell in pixels for cells cells: up to 256 cells
// 1024/64, up to 1024 2048/64, up to 4096 4096/64, up to 16384 4096/32, up to
// 65536 4096/16. False for more.
bool AtlasSizeFor(long long cells, int& atlasSide, int& cellSide);

// The three paths of an export to objPath: the material and picture paths replace
// the suffix of the file name (after its last dot; a dot in a folder name is no
// suffix) or are appended to a name without one; in their file names the
// characters that would split or end a file name in an OBJ or MTL line
// (blanks, "#", "\\") are made "_", as other programs' readers take a blank to
// part two names and "#" to start a comment. The names are the .mtl and .png
// paths without their folder, spelled as the files are created.
struct ExportNames {
    std::string objPath, mtlPath, pngPath;
    std::string mtlName, pngName;
};
ExportNames NamesFor(const std::string& objPath);

// The OBJ group a part is written as: its name, with the characters that would
// end or split a group name (blanks, line ends, "#", "\\") made "_"; "Toy<id>"
// for a part without a name.
std::string GroupName(const std::string& name, int id);

// The text of the material file that refers to the picture pngName.
std::string MaterialText(const std::string& pngName);

// Flattens the triangle (a, b, c) into the cell of side n whose top-left pixel is
// (x0, y0): the normal turned to +z, corner a at the origin, scaled by the
// longest edge into the cell with a margin of 1.5 pixels. Gives the three cell
// positions in pixels.
void FlattenIntoCell(const gomb::Pnt3& a, const gomb::Pnt3& b, const gomb::Pnt3& c, int x0, int y0, int n,
    gomb::Pnt2 out[3]);

// Fills the pixels of the cell (x0, y0, n) that lie within 1.415 pixels of the
// flat triangle p[3]. Each pixel takes the paint pixel of the corner block of the
// sub-triangle it falls in: the paint's three blocks of side blockSide start at
// (px, py) of paint, block k belonging to corner k. Paint pixels outside the
// paint image leave the atlas pixel as it is.
void FillCell(gomb::PixelImage& atlas, int x0, int y0, int n, const gomb::Pnt2 p[3], const gomb::PixelImage& paint,
    int px, int py, int blockSide);

} // namespace modelexport
