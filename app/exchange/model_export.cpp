/*
 * Turns the selected parts of a document into an OBJ, its material file and a PNG atlas. SaveObj
 * counts the atlas cells, paints the palette into the first ones, then lets SaveObjTexImage
 * flatten and paint the faces of each part and note their texture coordinates. Cell numbers and
 * coordinate slots are shared running counters, so the pass that fills the atlas and the pass that
 * writes the meshes must walk the same parts in the same order. The helpers in modelexport work on
 * plain values and images and know nothing of the document.
 */
#include "app/exchange/model_export.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>

#include "app/exchange/data_io.h"
#include "app/model/exchange_document.h"
#include "foundation/image_png.h"
#include "foundation/scene.h"
#include "foundation/stream_file.h"
#include "foundation/texture.h"
#include "kernel/geometry/triangle_coords.h"
#include "kernel/mesh/tmesh.h"
#include "kernel/shape/xtoymodel.h"
#include "platform/prompter.h"
#include "platform/wait_cursor.h"
#include "services/log.h"

namespace modelexport {

// Takes the first row whose limit holds the count, so 300 cells pass over 256 and get a 2048 atlas
// with cells of 64. On false both outputs keep their old values.
bool AtlasSizeFor(long long cells, int& atlasSide, int& cellSide)
{
    struct Row {
        long long upTo;
        int side, cell;
    };
    // Each limit equals (side / cell) squared, for example 4096 / 32 = 128 per row and 128 * 128 =
    // 16384. A changed row must keep this equality and the rising order, or cells would fall
    // outside the atlas.
    static const Row rows[] = {
        {256, 1024, 64}, {1024, 2048, 64}, {4096, 4096, 64}, {16384, 4096, 32}, {kMaxCells, 4096, 16},
    };
    for (const Row& r : rows)
        if (cells <= r.upTo) {
            atlasSide = r.side;
            cellSide = r.cell;
            return true;
        }
    return false;
}

namespace {

// The text with the characters that would split or end a word of an OBJ or MTL
// line made "_".
std::string OneWord(const std::string& text)
{
    // The text is replaced byte for byte, so its length stays the same and only an empty text
    // gives an empty word.
    std::string word;
    for (char c : text)
        word += (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '#' || c == '\\')
            ? '_'
            : c;
    return word;
}

} // namespace

// For "/a.b/my toy.obj" the last slash is at 4 and the last dot at 11, so the base is "my toy" and
// the material file "/a.b/my_toy.mtl". For "/a.b/toy" the dot at 2 lies before the name and is
// ignored. objPath itself is kept unchanged, blanks included.
ExportNames NamesFor(const std::string& objPath)
{
    ExportNames names;
    names.objPath = objPath;
    const std::string::size_type slash = objPath.find_last_of('/');
    const std::string::size_type nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string::size_type dot = objPath.find_last_of('.');
    const std::string base = (dot == std::string::npos || dot < nameStart) ? objPath.substr(nameStart)
                                                                            : objPath.substr(nameStart, dot - nameStart);
    names.mtlName = OneWord(base) + ".mtl";
    names.pngName = OneWord(base) + ".png";
    names.mtlPath = objPath.substr(0, nameStart) + names.mtlName;
    names.pngPath = objPath.substr(0, nameStart) + names.pngName;
    return names;
}

std::string GroupName(const std::string& name, int id)
{
    const std::string group = OneWord(name);
    return group.empty() ? "Toy" + std::to_string(id) : group;
}

std::string MaterialText(const std::string& pngName)
{
    char text[512];
    std::snprintf(text, sizeof text,
        "# Quillon MTL File:\nnewmtl quillon\nNs %f\nKa %f %f %f\nKd %f %f %f\nKs %f %f %f\nNi %f\nd %f\n"
        "illum %d\n",
        0.0, 0.2, 0.2, 0.2, 0.4, 0.4, 0.4, 0.8, 0.8, 0.8, 1.0, 1.0, 2);
    // The picture name is added outside the fixed buffer, so a long name cannot be cut off by its
    // 512 bytes.
    return std::string(text) + "map_Kd " + pngName + "\n";
}

void FlattenIntoCell(const gomb::Pnt3& a, const gomb::Pnt3& b, const gomb::Pnt3& c, int x0, int y0, int n,
    gomb::Pnt2 out[3])
{
    // Working from the edges u and v puts corner a at the origin. Their cross product is the
    // normal, and turning it to +z makes the flat triangle run from +x towards +y, the direction
    // FillCell's sign tests count on.
    const gomb::Pnt3 u = b - a, v = c - a;
    gomb::Pnt3 nrm(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    const double len = nrm.Magnitude();
    if (len > 0)
        nrm = gomb::Pnt3(nrm.x / len, nrm.y / len, nrm.z / len);
    // Turn the normal onto +z about the axis (ny, -nx, 0).
    gomb::Pnt3 axis(nrm.y, -nrm.x, 0);
    const double axisLen = axis.Magnitude();
    // A normal already along +z or -z leaves no axis to divide by. The x axis serves for both: the
    // angle is then 0, or half a turn that flips the face over.
    axis = axisLen < 1e-11 ? gomb::Pnt3(1, 0, 0) : gomb::Pnt3(axis.x / axisLen, axis.y / axisLen, 0);
    // Rounding can push the component just past 1, where acos would give NaN.
    const double nz = nrm.z > 1 ? 1 : (nrm.z < -1 ? -1 : nrm.z);
    const double angle = std::acos(nz);
    const double cs = std::cos(angle), sn = std::sin(angle);
    // Rodrigues' rotation of p about the unit axis: p*cos + (axis x p)*sin + axis*(axis.p)*(1 -
    // cos). The z term of the axis part is zero, as the axis lies in the xy plane.
    auto turn = [&](const gomb::Pnt3& p) {
        const double d = axis.x * p.x + axis.y * p.y + axis.z * p.z;
        const gomb::Pnt3 cr(axis.y * p.z - axis.z * p.y, axis.z * p.x - axis.x * p.z, axis.x * p.y - axis.y * p.x);
        return gomb::Pnt3(p.x * cs + cr.x * sn + axis.x * d * (1 - cs), p.y * cs + cr.y * sn + axis.y * d * (1 - cs),
            p.z * cs + cr.z * sn + axis.z * d * (1 - cs));
    };
    const gomb::Pnt3 r1 = turn(u), r2 = turn(v);
    const gomb::Pnt2 q[3] = {gomb::Pnt2(0, 0), gomb::Pnt2(r1.x, r1.y), gomb::Pnt2(r2.x, r2.y)};
    double longest = std::fmax(u.Magnitude(), std::fmax(v.Magnitude(), (c - b).Magnitude()));
    // A face of no extent sits in the corner of its cell.
    if (!(longest > 0) || !std::isfinite(longest))
        longest = 1;
    // Moving the lowest x and y to the margin keeps the triangle inside its cell, because neither
    // extent can exceed the longest edge. With n = 64, a = (0,0,0), b = (4,0,0) and c = (0,3,0),
    // the longest edge is 5 and the scale 61 / 5, so b lands at (x0 + 50.3, y0 + 1.5) and c at (x0
    // + 1.5, y0 + 38.1).
    const double mx = std::fmin(q[0].x, std::fmin(q[1].x, q[2].x));
    const double my = std::fmin(q[0].y, std::fmin(q[1].y, q[2].y));
    for (int k = 0; k < 3; ++k)
        out[k] = gomb::Pnt2(x0 + 1.5 + (n - 3) * (q[k].x - mx) / longest, y0 + 1.5 + (n - 3) * (q[k].y - my) / longest);
}

namespace {

// Signed distance of x from the line through a and b, positive on the left of a to b, which is the
// inner side for the orientation FlattenIntoCell gives. An edge of no length yields 0 and so rules
// out no pixel in FillCell.
double EdgeDistance(const gomb::Pnt2& x, const gomb::Pnt2& a, const gomb::Pnt2& b)
{
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (!(len > 0))
        return 0;
    return ((x.y - a.y) * (b.x - a.x) - (x.x - a.x) * (b.y - a.y)) / len;
}

double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

} // namespace

void FillCell(gomb::PixelImage& atlas, int x0, int y0, int n, const gomb::Pnt2 p[3], const gomb::PixelImage& paint,
    int px, int py, int blockSide)
{
    // The centroid and the edge midpoints cut the triangle along its medians into six
    // sub-triangles, two at each corner. Each pair shares one square paint block.
    const gomb::Pnt2 g((p[0].x + p[1].x + p[2].x) / 3, (p[0].y + p[1].y + p[2].y) / 3);
    const gomb::Pnt2 m01((p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2);
    const gomb::Pnt2 m12((p[1].x + p[2].x) / 2, (p[1].y + p[2].y) / 2);
    const gomb::Pnt2 m20((p[2].x + p[0].x) / 2, (p[2].y + p[0].y) / 2);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int ax = x0 + i, ay = y0 + j;
            if (ax < 0 || ay < 0 || unsigned(ax) >= atlas.Width() || unsigned(ay) >= atlas.Height())
                continue;
            const gomb::Pnt2 x(ax, ay);
            // The band of 1.415 pixels, just over a pixel's diagonal, carries the paint a little
            // past the edges, so that smoothing between neighbouring pixels at an edge does not
            // mix in the white background.
            if (!(EdgeDistance(x, p[0], p[1]) > -1.415 && EdgeDistance(x, p[1], p[2]) > -1.415
                    && EdgeDistance(x, p[2], p[0]) > -1.415))
                continue;
            // Positive when x lies on the left of the ray from the centroid to v. The signs for
            // the three corners tell which sector x is in: corner 0 owns the sector between m20
            // and m01, and s0 then says on which side of the corner's own median x lies.
            auto s = [&](const gomb::Pnt2& v) { return (x.y - g.y) * (v.x - g.x) - (x.x - g.x) * (v.y - g.y); };
            const double s0 = s(p[0]), s1 = s(p[1]), s2 = s(p[2]);
            gomb::Pnt2 a, b, c;
            int block = 0;
            bool towardsCorner = true; // (s, 1 - t) for the half at the corner, else (1 - s, t)
            if (s2 >= 0 && s1 <= 0) {
                block = 0;
                towardsCorner = s0 >= 0;
                if (towardsCorner) { a = p[0]; b = m01; c = g; }
                else { a = g; b = m20; c = p[0]; }
            } else if (s2 < 0 && s0 >= 0) {
                block = 1;
                towardsCorner = s1 >= 0;
                if (towardsCorner) { a = p[1]; b = m12; c = g; }
                else { a = g; b = m01; c = p[1]; }
            } else if (s2 >= 0) { // s1 > 0
                block = 2;
                a = p[2]; b = m20; c = g;
            } else { // s2 < 0, s0 < 0
                block = 2;
                towardsCorner = false;
                a = g; b = m12; c = p[2];
            }
            // x = b + s·(c − b) + t·(a − b)
            const gomb::Pnt2 st = GetPtstOfTriangle2D(x, a, b, c);
            // Pixels in the band outside the triangle give weights below 0 or above 1. Clamping
            // them repeats the paint at the border of the block.
            const double sv = Clamp01(st.x), tv = Clamp01(st.y);
            // Both halves map the corner to (0, 0) and the centroid to (1, 1) of the block. The
            // midpoint towards the next corner goes to (0, 1) and the one towards the previous
            // corner to (1, 0), so the halves meet along the block's diagonal without a jump.
            const double u = towardsCorner ? sv : 1 - sv;
            const double v = towardsCorner ? 1 - tv : tv;
            // u = 1 is the block's last column, not the next block's first.
            int du = int(u * blockSide), dv = int(v * blockSide);
            if (du >= blockSide)
                du = blockSide - 1;
            if (dv >= blockSide)
                dv = blockSide - 1;
            // The three blocks lie side by side in x. With px = 32, blockSide = 16, block 1 and u
            // = 0.5 the column is 32 + 16 + 8 = 56. The sum is made in 64 bits so that a large
            // position cannot wrap round into the image.
            const long long sx = (long long)px + (long long)block * blockSide + du;
            const long long sy = (long long)py + dv;
            if (sx < 0 || sy < 0 || sx >= (long long)paint.Width() || sy >= (long long)paint.Height())
                continue;
            atlas(unsigned(ax), unsigned(ay)) = paint(unsigned(sx), unsigned(sy));
        }
}

} // namespace modelexport

// ------------------------------------------------------------------ the document's export

namespace {

const char* const kSaveFailed = "保存文件失败！";

// The parts an export writes: the selection in its order, or every part.
gomb::cvector<int> ExportedParts(const gomb::XToyModel& model)
{
    gomb::cvector<int> parts;
    for (unsigned i = 0; i < model.selIdx.size(); ++i) {
        const int p = model.selIdx[int(i)];
        if (p >= 0 && p < model.size())
            parts.push_back(p);
    }
    // This also applies when the selection held nothing but indices outside the model. A part
    // listed twice in the selection is written twice.
    if (parts.size() == 0)
        for (int i = 0; i < model.size(); ++i)
            parts.push_back(i);
    return parts;
}

// Faces whose paint is a plain palette colour: the list of image 0, when the mesh
// has paint images at all.
int PlainFaceCount(const gomb::TMesh& mesh)
{
    // SaveObj takes the remaining faces as painted and sets aside a cell for each. A mesh without
    // paint images counts as wholly painted here, although SaveObjTexImage then uses none of its
    // cells.
    const TexPaint& paint = mesh.GetTexPaint();
    return paint.imageFaces.size() > 0 ? int(paint.imageFaces[0].size()) : 0;
}

// False when the file cannot be opened or when writing or closing throws. The cause goes to the
// log, and telling the user is left to the caller.
bool WriteTextFile(const std::string& path, const std::string& text)
{
    gomb::CStreamFile out;
    if (!out.open(path.c_str(), gomb::CStreamFile::modeCreate))
        return false;
    try {
        out.write(text.data(), unsigned(text.size()));
        out.close();
        return true;
    } catch (const std::exception& e) {
        cLog.PutLog(4, "SaveObj", e.what());
    }
    out.close();
    return false;
}

} // namespace

bool SaveObjTexImage(ExchangeDocument& doc, gomb::TMesh& mesh, gomb::PixelImage& atlas, gomb::cvector<gomb::Pnt2>& uv,
    int& firstFace, int& nextCell, int n)
{
    const int side = int(atlas.Width());
    const int perRow = n > 0 ? side / n : 0;
    const long long capacity = (long long)perRow * perRow;
    const TexPaint& paint = mesh.GetTexPaint();
    // Cells are numbered row by row. With 16 cells per row and n = 64, cell 35 is column 3 of row
    // 2 and starts at (192, 128).
    auto cellCorner = [&](long long cell, int& x0, int& y0) {
        x0 = int(cell % perRow) * n;
        y0 = int(cell / perRow) * n;
    };
    auto setUV = [&](int face, int k, const gomb::Pnt2& pixel) {
        // Each face owns three consecutive slots, counted over the exported parts together: with
        // firstFace = 10, corner 1 of face 2 goes to slot 37. Dividing by the atlas side turns
        // pixels into fractions of the picture.
        const long long at = ((long long)firstFace + face) * 3 + k;
        if (at >= 0 && at < (long long)uv.size())
            uv[int(at)] = gomb::Pnt2(pixel.x / side, pixel.y / side);
    };
    const int images = int(paint.imageFaces.size());
    for (int e = 0; e < images && perRow > 0; ++e) {
        const gomb::cvector<int>& faces = paint.imageFaces[e];
        if (e == 0) {
            for (unsigned i = 0; i < faces.size(); ++i) {
                const int f = faces[int(i)];
                if (f < 0 || f >= mesh.GetFNum())
                    continue;
                // Palette colour i fills cell i, so the colour index is the cell number itself.
                // Plain faces of one colour share that cell and use up no new one.
                long long cell = paint.GetColorIdx(f);
                // A colour outside the atlas (a damaged record) shows the first colour.
                if (cell < 0 || cell >= capacity)
                    cell = 0;
                int x0, y0;
                cellCorner(cell, x0, y0);
                // The corners stay 1.5 pixels inside the cell, so smoothing between neighbouring
                // pixels meets no other colour. With n = 64 they are 1.5 and 62.5 pixels from the
                // cell's start.
                setUV(f, 0, gomb::Pnt2(x0 + 1.5, y0 + 1.5));
                setUV(f, 1, gomb::Pnt2(x0 + 1.5, y0 + n - 1.5));
                setUV(f, 2, gomb::Pnt2(x0 + n - 1.5, y0 + 1.5));
            }
            continue;
        }
        // Paint whose scene texture is missing is written white.
        static const gomb::PixelImage kNoPaint;
        const int tex = e < int(paint.imageTexIdx.size()) ? paint.imageTexIdx[e] : -1;
        gomb::Texture* texture = tex >= 0 ? doc.Scene().GetTexture(unsigned(tex)) : nullptr;
        const gomb::PixelImage& image = texture ? texture->GetImage() : kNoPaint;
        for (unsigned i = 0; i < faces.size(); ++i) {
            const int f = faces[int(i)];
            // A skipped face takes no cell, and its texture coordinates stay as SaveObj created
            // them.
            if (f < 0 || f >= mesh.GetFNum() || f >= int(paint.faceInfo.size()) || nextCell >= capacity)
                continue;
            int x0, y0;
            cellCorner(nextCell, x0, y0);
            const gomb::TFace& face = mesh.GetF(f);
            gomb::Pnt2 p[3];
            modelexport::FlattenIntoCell(mesh.GetV(face.p(0)).Pos(), mesh.GetV(face.p(1)).Pos(),
                mesh.GetV(face.p(2)).Pos(), x0, y0, n, p);
            for (int k = 0; k < 3; ++k)
                setUV(f, k, p[k]);
            const FacePaintInfo& info = paint.faceInfo[f];
            modelexport::FillCell(atlas, x0, y0, n, p, image, info.x, info.y, paint.blockWidth);
            ++nextCell;
        }
    }
    // The count advances by the whole mesh, skipped faces included, since the slots of the next
    // mesh start after every face of this one.
    firstFace += mesh.GetFNum();
    return true;
}

bool SaveObj(ExchangeDocument& doc, const std::string& path)
{
    const gomb::cvector<int> parts = ExportedParts(doc.Model());
    const modelexport::ExportNames names = modelexport::NamesFor(path);

    // Everything is decided and built before the first file is made: a refused
    // export leaves no file behind.
    long long cells = doc.PaletteToEdit().size();
    long long faces = 0;
    for (unsigned i = 0; i < parts.size(); ++i) {
        const gomb::TMesh& mesh = doc.Model().subToys[parts[int(i)]].mesh3D;
        cells += mesh.GetFNum() - PlainFaceCount(mesh);
        faces += mesh.GetFNum();
    }
    int side = 0, n = 0;
    // The coordinate list is indexed by int, so three entries per face must stay within its range.
    if (!modelexport::AtlasSizeFor(cells, side, n) || faces * 3 > 0x7FFFFFFF) {
        platform::Message(kSaveFailed);
        return false;
    }
    platform::WaitCursor wait;
    gomb::cvector<gomb::Pnt2> uv(unsigned(faces * 3));
    gomb::PixelImage atlas {unsigned(side), unsigned(side)};
    // White is what remains wherever no colour or paint is written later.
    atlas.Fill(gomb::ColorI(0xFFFFFFFFul));
    const int perRow = side / n;
    for (unsigned i = 0; i < doc.PaletteToEdit().size() && (long long)i < (long long)perRow * perRow; ++i) {
        const gomb::ColorI colour((unsigned long)std::uint32_t(doc.PaletteToEdit()[int(i)]));
        const int x0 = int(i % unsigned(perRow)) * n, y0 = int(i / unsigned(perRow)) * n;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                atlas(unsigned(x0 + x), unsigned(y0 + y)) = colour;
    }
    // Painted faces start right behind the palette cells. A lower start would paint over colours
    // that plain faces point to.
    int nextCell = int(doc.PaletteToEdit().size());
    int firstFace = 0;
    for (unsigned i = 0; i < parts.size(); ++i)
        SaveObjTexImage(doc, doc.Model().subToys[parts[int(i)]].mesh3D, atlas, uv, firstFace, nextCell, n);

    // The material file and the picture are finished before the OBJ is begun, so an OBJ is not
    // started when one of the files it refers to has failed.
    if (!WriteTextFile(names.mtlPath, modelexport::MaterialText(names.pngName))) {
        platform::Message(kSaveFailed);
        return false;
    }
    {
        gomb::CStreamFile png;
        if (!png.open(names.pngPath.c_str(), gomb::CStreamFile::modeCreate)) {
            platform::Message(kSaveFailed);
            return false;
        }
        bool written = false;
        try {
            png.set_buffered(true);
            gomb::PNGImage codec(atlas, true);
            written = codec.Write(png);
            // The flush stands inside the try, so that an exception while buffered bytes are
            // written out counts as a failed picture.
            png.flush();
        } catch (const std::exception& e) {
            cLog.PutLog(4, "SaveObj", e.what());
            written = false;
        }
        png.close();
        if (!written) {
            platform::Message(kSaveFailed);
            return false;
        }
    }

    gomb::CStreamFile obj;
    if (!obj.open(names.objPath.c_str(), gomb::CStreamFile::modeCreate)) {
        platform::Message(kSaveFailed);
        return false;
    }
    bool ok = true;
    try {
        obj.set_ascii(true);
        obj.set_buffered(true);
        obj << "# Quillon v1.0 OBJ File:\n";
        obj << "# https://quillon.example/\n";
        obj << ("mtllib " + names.mtlName + "\n").c_str();
        int vertexBase = 0;
        int faceBase = 0;
        CDataIO* io = CDataIO::GetInstance();
        for (unsigned i = 0; i < parts.size() && ok; ++i) {
            // The indices are shifted in a copy, which leaves the document's mesh untouched. An
            // OBJ file numbers its vertices across all groups: after a first part of 8 vertices,
            // face (0, 1, 2) of the second becomes (8, 9, 10).
            gomb::TMeshBase copy = doc.Model().subToys[parts[int(i)]].mesh3D;
            for (int f = 0; f < copy.GetFNum(); ++f) {
                gomb::TFace& face = copy.GetF(f);
                face.SetIndex(face.p(0) + vertexBase, face.p(1) + vertexBase, face.p(2) + vertexBase);
            }
            const gomb::XSubToy& part = doc.Model().subToys[parts[int(i)]];
            // faceBase repeats the count firstFace made while the atlas was filled, so each part
            // finds its own coordinates in uv. A false result ends the loop before the next part.
            ok = io->SaveObj(obj, &copy, uv, faceBase, modelexport::GroupName(part.name, part.id));
            vertexBase += copy.GetVNum();
            faceBase += copy.GetFNum();
        }
        obj.flush();
    } catch (const std::exception& e) {
        cLog.PutLog(4, "SaveObj", e.what());
        ok = false;
    }
    // The file is closed on success and failure alike, before the user is told.
    obj.close();
    if (!ok)
        platform::Message(kSaveFailed);
    return ok;
}
