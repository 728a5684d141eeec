// OBJ files written the way modelling programs, converters and scanners write
// them, imported as a user imports them: each comes in as parts that are whole,
// turned outward and within the room the 3D view shows, or is refused with the
// program's message; every accepted model exports and imports back unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/exchange/model_export.h"
#include "app/exchange/obj_commands.h"
#include "app/exchange/obj_import.h"
#include "app/exchange/obj_mesh_reader.h"
#include "app/model/draw_doc.h"
#include "tests/app/exchange/utf16_text.h"
#include "tests/app/model/doc_fixture.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/services/recording_prompter.h"
#include "tests/support/test_support.h"

namespace {

using objtest::Utf16;

// Compared whole with the texts the prompter recorded, so it must match the program's message
// character for character. The cases below expect it when a file yields no part to show: no face
// in it, every face shrunk to a point or a line, or more points than kObjPointsMax.
const char* const kCannotOpen = "无法打开该文件！";
// Expected when a face names a point that is missing, is written after it or has no finite
// position, or when a point line is incomplete. One such line refuses the file even if a whole
// cube stands beside it.
const char* const kBadTopology = "因为模型的拓扑不正确，无法读入数据！";

using Texts = std::vector<std::string>;

// The corners of a cube of half side s around (x, y, z), as "v" lines in the
// number format given, each followed by extra (a colour, a w).
// The text with each line ended by a CR alone.
std::string CrOnly(std::string text)
{
    // Swaps the characters one for one, so a backslash before a line end still continues its line.
    // The text passed in must hold LF ends alone: a CR LF would turn into two CRs and so into an
    // extra empty line.
    std::replace(text.begin(), text.end(), '\n', '\r');
    return text;
}

// extra goes in before the line end and must bring its own leading blank. Lines end in LF; the
// cases that need CR LF run the result through Replaced.
std::string CubePoints(double s, double x, double y, double z, const char* format = "%.6f",
    const std::string& extra = "")
{
    // The order fixes the corner numbers that CubeQuads and CubeQuadsBack use: 1 to 4 lie on the
    // side z + s, 5 to 8 on z - s, and odd numbers have the smaller x. Reordering a row here would
    // twist the faces written there.
    static const int corners[8][3] = {
        {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
    // The buffers below take 63 characters and snprintf cuts what is longer. That is why the cube
    // of 1e300 is written with "%.6e", 13 or 14 characters a number, and not with the default
    // format, which would need some 300 digits.
    std::string text;
    for (const auto& c : corners) {
        char number[3][64];
        // The offset is added in doubles before printing, so the format decides how much of the
        // cube survives far from the origin. With s = 0.001 and x = 1e9 the lower corner prints as
        // 999999999.999000 under "%.6f"; three decimals are the least that keep the two sides
        // apart.
        const double p[3] = {x + s * c[0], y + s * c[1], z + s * c[2]};
        for (int k = 0; k < 3; ++k)
            std::snprintf(number[k], sizeof number[k], format, p[k]);
        text += std::string("v ") + number[0] + " " + number[1] + " " + number[2] + extra + "\n";
    }
    return text;
}

// The six sides of the cube above as quads, counter-clockwise from outside;
// corner numbers counted from first, each corner written by the pattern
// ("%d", "%d/%d", "%d//%d", "%d/%d/%d": the later numbers repeat the first).
std::string CubeQuads(int first = 1, const char* corner = "%d")
{
    // Each edge is walked once in each direction by the two sides that share it: {1, 2, 4, 3} runs
    // from 4 to 3 and {3, 4, 6, 5} from 3 to 4. The check for closed, agreeing faces rests on
    // this.
    static const int sides[6][4] = {{1, 2, 4, 3}, {3, 4, 6, 5}, {5, 6, 8, 7}, {7, 8, 2, 1}, {2, 8, 6, 4}, {7, 1, 3, 5}};
    std::string text;
    for (const auto& side : sides) {
        text += "f";
        for (int k : side) {
            char word[64];
            // Shifts the corner numbers so that corner 1 becomes first. With first = 9 a second
            // cube uses 9 to 16; with first = -8 corner 1 is -8 and corner 8 is -1, which counts
            // back over the last eight points.
            const int n = first + k - 1;
            // The number is passed three times and snprintf ignores arguments the pattern does not
            // use. "%d/1/%d" thus gives corner 4 as "4/1/4". Texture and normal numbers may run
            // past the vt and vn lines a case writes, as in cube.obj with its single vn; such
            // files are expected to import all the same.
            std::snprintf(word, sizeof word, corner, n, n, n);
            text += std::string(" ") + word;
        }
        // With the default arguments each line is 10 characters long, as in "f 1 2 4 3" and its
        // line end. Cases that cut the text at 20 rely on this to split it after the second side.
        text += "\n";
    }
    return text;
}

// The same sides counting back from the last of eight points.
std::string CubeQuadsBack()
{
    // The same corner order as in CubeQuads, so both need changing together.
    static const int sides[6][4] = {{1, 2, 4, 3}, {3, 4, 6, 5}, {5, 6, 8, 7}, {7, 8, 2, 1}, {2, 8, 6, 4}, {7, 1, 3, 5}};
    std::string text;
    for (const auto& side : sides) {
        // k - 9 turns corner 1 into -8 and corner 8 into -1. This holds only while the cube's
        // eight points are the last ones written before the faces; a point put in between would
        // shift every corner. The same number is written as the texture number, though box.obj has
        // a single vt line.
        text += "f";
        for (int k : side)
            text += " " + std::to_string(k - 9) + "/" + std::to_string(k - 9);
        text += "\n";
    }
    return text;
}

// An L-shaped prism: two concave hexagons and six quads, counter-clockwise from outside.
std::string LPrism()
{
    // Counter-clockwise seen from above; the fourth point, (1, 1), is the inward corner that makes
    // the caps concave.
    const double xy[6][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    std::string text;
    // Writes the outline twice, so points 1 to 6 lie at z = 0 and the point above number i is i +
    // 6.
    for (int z = 0; z < 2; ++z)
        for (const auto& p : xy)
            text += "v " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(z) + "\n";
    // The lower cap runs backwards so that it faces down, the upper one forwards so that it faces
    // up. A hexagon gives 4 triangles and each of the six quads gives 2, which makes the 20 that
    // the lshape.obj case expects.
    text += "f 6 5 4 3 2 1\nf 7 8 9 10 11 12\n";
    for (int i = 0; i < 6; ++i) {
        // The remainder closes the ring: for i = 5 a is 6 and b is 1, and the face reads "6 1 7
        // 12". It walks the bottom edge from 6 to 1, against the lower cap, which goes from 1 back
        // to 6.
        const int a = i + 1, b = (i + 1) % 6 + 1;
        text += "f " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(b + 6) + " "
            + std::to_string(a + 6) + "\n";
    }
    return text;
}

// A ten-pointed star prism as Blender writes it: object and group lines, the
// material switching in the middle of the group, concave ten-cornered caps,
// side quads counting back from the last point, each corner with texture and
// normal numbers.
std::string BlenderStar()
{
    std::string text = "# Blender 3.6.2\nmtllib star.mtl\no Star\n";
    for (int z = 0; z < 2; ++z)
        for (int i = 0; i < 10; ++i) {
            // Even corners lie at radius 1 and odd ones at 0.4, which gives five points and five
            // notches. The angle starts on the positive y axis and, with the minus before the sine
            // below, turns counter-clockwise seen from above.
            const double r = i % 2 ? 0.4 : 1.0, a = 2 * M_PI * i / 10;
            text += "v " + std::to_string(-r * std::sin(a)) + " " + std::to_string(r * std::cos(a)) + " "
                + std::to_string(z) + "\n";
        }
    // Ends with a bare "f"; the loop below adds the corners of the lower cap from 10 down to 1, so
    // that it faces down.
    text += "vt 0.5 0.5\nvn 0 0 -1\nvn 0 0 1\ng Star_Body\nusemtl Gold\ns 1\nf";
    for (int i = 10; i >= 1; --i)
        text += " " + std::to_string(i) + "/1/1";
    // The second of three material runs inside one group. The case expects a single part of 36
    // faces, so a usemtl line must not start a part of its own: two caps of 8 triangles and ten
    // quads of 2.
    text += "\nusemtl 金色\nf";
    for (int i = 11; i <= 20; ++i)
        text += " " + std::to_string(i) + "/1/2";
    text += "\nusemtl Gold\n";
    for (int i = 0; i < 10; ++i) {
        // For i = 0 the face is "-20 -19 -9 -10", which is points 1, 2, 12 and 11. For i = 9 b
        // wraps to 0 and the face is points 10, 1, 11 and 20.
        const int a = i, b = (i + 1) % 10; // counted back from the 20th point
        text += "f " + std::to_string(a - 20) + "//1 " + std::to_string(b - 20) + "//1 " + std::to_string(b - 10)
            + "//1 " + std::to_string(a - 10) + "//1\n";
    }
    return text;
}

// The cube's sides as triangles sharing the points, each corner written by the
// pattern as in CubeQuads.
std::string CubeTriangles(int first = 1, const char* corner = "%d")
{
    std::string text;
    // Asks for plain numbers whatever the pattern is, because the sscanf below reads four bare
    // integers. The pattern is applied only when the triangles are written.
    std::string quads = CubeQuads(first, "%d");
    for (std::size_t at = 0; at < quads.size();) {
        // Each line must end in LF. Without one, find gives npos, and adding 1 to it below wraps
        // to 0, so the loop would start over and not end.
        const std::size_t end = quads.find('\n', at);
        int c[4];
        std::sscanf(quads.c_str() + at, "f %d %d %d %d", &c[0], &c[1], &c[2], &c[3]);
        // Cuts the quad along the diagonal from its first to its third corner and keeps the
        // direction: "1 2 4 3" becomes 1 2 4 and 1 4 3. The diagonal is walked once each way, so
        // the cube stays closed and outward.
        for (const auto& t : {std::array<int, 3> {c[0], c[1], c[2]}, std::array<int, 3> {c[0], c[2], c[3]}}) {
            text += "f";
            for (int n : t) {
                char word[64];
                std::snprintf(word, sizeof word, corner, n, n, n);
                text += std::string(" ") + word;
            }
            text += "\n";
        }
        at = end + 1;
    }
    return text;
}

// A prism standing on a wavy star of n corners (every other corner drawn in; n
// a multiple of 4, so that the star spans x evenly): its two caps are single
// concave faces that do not lie in a plane.
// Each side quad names its lower corners by counting back from the last point
// and its upper ones by their numbers.
std::string WavyStarPrism(int n)
{
    std::string text;
    for (int z = 0; z < 2; ++z)
        for (int i = 0; i < n; ++i) {
            // Even corners stand at radius 2 and odd ones at 1.2. The corner at half a turn is
            // number n / 2, which is even only if n is a multiple of 4: with n = 8 corner 4 lies
            // at x = -2, opposite corner 0 at x = 2.
            const double a = 2 * M_PI * i / n, r = i % 2 ? 1.2 : 2.0;
            // The lower cap waves between -0.2 and 0.2 and the upper one between 1.85 and 2.15,
            // with different frequencies. Neither is flat, yet they cannot touch.
            const double h = z ? 2 + 0.15 * std::cos(5 * a) : 0.2 * std::sin(3 * a);
            text += "v " + std::to_string(r * std::cos(a)) + " " + std::to_string(r * std::sin(a)) + " "
                + std::to_string(h) + "\n";
        }
    // Points 1 to n are the lower ring, listed backwards to face down; n + 1 to 2n are the upper
    // ring, listed forwards. Each cap gives n - 2 triangles and the sides give 2n, together 4n -
    // 4: 28 for n = 8 and 796 for n = 200.
    text += "f";
    for (int i = n; i >= 1; --i)
        text += " " + std::to_string(i);
    text += "\nf";
    for (int i = n + 1; i <= 2 * n; ++i)
        text += " " + std::to_string(i);
    text += "\n";
    for (int i = 0; i < n; ++i) {
        const int a = i, b = (i + 1) % n;
        // Subtracting 2n counts back over all points written. With n = 8 and i = 0 the face is
        // "-16 -15 10 9", which is points 1, 2, 10 and 9. Both ways of counting meet in one face,
        // so the reader has to resolve each corner by itself.
        text += "f " + std::to_string(a - 2 * n) + " " + std::to_string(b - 2 * n) + " " + std::to_string(b + n + 1)
            + " " + std::to_string(a + n + 1) + "\n";
    }
    return text;
}

// The text with every occurrence of from replaced by to.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the text just put in, so to may contain from: the meshlab.obj case
    // replaces "v " by a normal line followed by "v " and still ends. from must not be empty,
    // since an empty text is found at every position and the loop would not stop.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Every triangle of a cube with corners of its own, as converters of triangle
// lists write them.
std::string LooseCubeTriangles(const std::string& extra)
{
    // The fixture takes the whole side, so the corners lie at 1 and -1 like those of CubePoints(1,
    // 0, 0, 0).
    const gomb::TMeshBase cube = meshfix::Cube(2);
    std::string text;
    for (int f = 0; f < cube.GetFNum(); ++f) {
        for (int k = 0; k < 3; ++k) {
            const gomb::Pnt3& p = cube.GetV(cube.GetF(f).p(k)).Pos();
            text += "v " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + extra + "\n";
        }
        // Counts back over the three points written just above, so the same line fits each
        // triangle. Twelve triangles give 36 points for 8 places; the case still expects one
        // closed part.
        text += "f -3 -2 -1\n";
    }
    return text;
}

// n points at the origin and a face on the first three.
std::string ManyPoints(int n)
{
    std::string text;
    // Each "v 0 0 0" line takes 8 characters with its end, and the face line fits in the 16 to
    // spare. The caller asks for kObjPointsMax + 1 points, so the text is made in one allocation.
    text.reserve(std::size_t(n) * 8 + 16);
    for (int i = 0; i < n; ++i)
        text += "v 0 0 0\n";
    return text + "f 1 2 3\n";
}

// Four voxels in an L as MagicaVoxel writes them: the six normals and the
// palette's texture coordinate first, then the points, then only the faces
// between a voxel and the air, as quads that share their points.
std::string MagicaVoxelL()
{
    // Three voxels in a row along x and one beside the first along y. Three pairs touch and each
    // pair hides two faces, so 24 - 6 = 18 quads remain, which make the 36 triangles the vox.obj
    // case expects.
    const std::array<std::array<int, 3>, 4> voxels {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}}};
    // Per side: its outward normal and its corners counter-clockwise from outside.
    static const int sides[6][5][3] = {
        {{1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}, {{-1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}, {{0, -1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},
        {{0, 0, 1}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, {{0, 0, -1}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}};
    // Collected while the faces are made, since the points in use are known only at the end. The
    // text is therefore put together afterwards, points before faces, as the numbers in the faces
    // count from the first point.
    std::vector<std::array<int, 3>> points;
    std::string faces;
    for (const auto& v : voxels)
        for (int n = 0; n < 6; ++n) {
            // The place next to this voxel in the direction of the side's normal. If a voxel
            // stands there, the side lies inside the solid and is left out; keeping it would put a
            // double wall into the part.
            const std::array<int, 3> beside {v[0] + sides[n][0][0], v[1] + sides[n][0][1], v[2] + sides[n][0][2]};
            if (std::find(voxels.begin(), voxels.end(), beside) != voxels.end())
                continue;
            faces += "f";
            for (int c = 1; c <= 4; ++c) {
                const std::array<int, 3> p {v[0] + sides[n][c][0], v[1] + sides[n][c][1], v[2] + sides[n][c][2]};
                // Looks each corner up by its whole-number position, so neighbouring faces name
                // the same point. A linear search is enough for four voxels. insert returns the
                // place of the new point, which stays valid for the subtraction below even when
                // the vector has moved.
                auto at = std::find(points.begin(), points.end(), p);
                if (at == points.end())
                    at = points.insert(points.end(), p);
                // Turns the position in the list into a number counted from 1, followed by the one
                // texture coordinate and the side's normal. The normals are written in the order
                // of sides, so side n has number n + 1.
                faces += " " + std::to_string(at - points.begin() + 1) + "/1/" + std::to_string(n + 1);
            }
            faces += "\n";
        }
    std::string text = "# MagicaVoxel @ Ephtracy\n\n# material\nmtllib vox.mtl\nusemtl palette\n\n# normals\n";
    for (const auto& side : sides)
        text += "vn " + std::to_string(side[0][0]) + " " + std::to_string(side[0][1]) + " " + std::to_string(side[0][2]) + "\n";
    text += "\n# texcoords\nvt 0.0664062 0.5\n\n# verts\n";
    for (const auto& p : points)
        text += "v " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + "\n";
    return text + "\n# faces\n" + faces;
}

// Lowest and highest coordinates, each axis by itself.
struct Box {
    gomb::Pnt3 lo, hi;
};

Box BoxOf(const gomb::TMeshBase& m)
{
    // Starts from the first vertex and not from zero, so that a box away from the origin does not
    // stretch to it. The mesh must have at least one vertex.
    Box b {m.GetV(0).Pos(), m.GetV(0).Pos()};
    for (int v = 1; v < m.GetVNum(); ++v) {
        const gomb::Pnt3& p = m.GetV(v).Pos();
        b.lo = gomb::Pnt3(std::min(b.lo.x, p.x), std::min(b.lo.y, p.y), std::min(b.lo.z, p.z));
        b.hi = gomb::Pnt3(std::max(b.hi.x, p.x), std::max(b.hi.y, p.y), std::max(b.hi.z, p.z));
    }
    return b;
}

// Reads the open document back as plain numbers. Both helpers go through the parts in the model's
// order, so comparing their results also compares the number and the order of the parts.
class ObjFromOtherProgramsTest : public docfake::DocFileTest {
public:
    // Positions and faces of every part, to compare a model with its round trip.
    std::vector<std::vector<double>> Positions() const
    {
        std::vector<std::vector<double>> all;
        for (int i = 0; i < doc->m_model.size(); ++i) {
            const gomb::TMesh& m = doc->m_model.subToys[i].mesh3D;
            // Adds a list for each part before reading its vertices, so a part without any would
            // still count. The vertices follow as x, y, z in turn: coordinate 7 of a part is the y
            // of its vertex 2.
            all.emplace_back();
            for (int v = 0; v < m.GetVNum(); ++v)
                for (double c : {m.GetV(v).Pos().x, m.GetV(v).Pos().y, m.GetV(v).Pos().z})
                    all.back().push_back(c);
        }
        return all;
    }
    // Counts triangles, as quads and larger faces are split on import: the six quads of a cube
    // give 12.
    std::vector<int> FaceCounts() const
    {
        std::vector<int> counts;
        for (int i = 0; i < doc->m_model.size(); ++i)
            counts.push_back(doc->m_model.subToys[i].mesh3D.GetFNum());
        return counts;
    }
};

} // namespace

TEST_F(ObjFromOtherProgramsTest, ModelsComeInWholeOutwardAndInViewAndExportBackUnchanged)
{
    // Models smaller than the view's closest zoom come in scaled up to it; those
    // within its room keep every position.
    const double r = objimport::kImportReach, k = objimport::kImportSmallest;
    // Half a side is 1, below the view's smallest size, so the cases using it expect to come out
    // from -k to k. The same goes for the cube of half side 40 in meshlab.obj, while those of 60
    // and more keep their size until kImportReach limits them.
    const std::string cube = CubePoints(1, 0, 0, 0);
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        // One count for each expected part, in file order. A face of n different corners counts as
        // n - 2 triangles. The length matters as much as the counts: collapsed.obj has four groups
        // and expects {12, 12}, because the group on one point and the one on one line leave no
        // part.
        std::vector<int> faces; // per part
        // False where a cube is open or divided between groups: zb.obj, garment.obj and runs.obj
        // give two parts of three quads each, {6, 6}, and each half has an open border.
        bool closed;            // every part closed, its faces agreeing and outward
        // The checks compare these with the x axis alone, so what matters is the share of x in the
        // largest extent. In collapsed.obj the cubes stand at y = 0 and y = 3 and span y from -1
        // to 4, half of which is 2.5, against 1 along x; scaling 2.5 to k leaves x from -k / 2.5
        // to k / 2.5.
        double lo, hi;          // the model's box along each axis after the import
    } cases[] = {
        {"Blender: object, normals, coordinates, smoothing off, quads", "cube.obj",
            "# Blender v2.93.1 OBJ File: ''\n# www.blender.org\nmtllib cube.mtl\no Cube\n" + cube
                + "vt 0.625 0.500000\nvt 0.875000 0.5\nvn 0.0000 1.0000 0.0000\nusemtl Material\ns off\n"
                + CubeQuads(1, "%d/1/%d"),
            {12}, true, -k, k},
        {"Blender 4: colours after the points, loose edges, two objects", "two.obj",
            "# Blender 4.1.1\nmtllib two.mtl\no A\n" + CubePoints(1, 0, 0, 0, "%.6f", " 0.8000 0.1000 0.1000")
                + "s 0\nusemtl Red\n" + CubeQuads(1, "%d//%d") + "l 1 8\no B\n"
                + CubePoints(1, 3, 0, 0, "%.6f", " 0.1 0.1 0.8") + CubeQuads(9, "%d//%d"),
            {12, 12}, true, -k, k},
        {"Blender: a star prism, concave n-gons, materials switching in a group", "star.obj", BlenderStar(), {36},
            true, -k, k},
        {"Maya: a group of several names, scientific notation, a face continued mid-way", "multi.obj",
            "# Maya\r\ng default\r\n" + CubePoints(1.5, 0, 0, 0, "%.4e") + "g pCube1 body left_side\r\n"
                + "f 1 2 4 3\nf 3 4 \\\n 6 5\nf 5 6 8 7\t \nf 7 8 2 1\nf 2 8 6 4\nf 7 1 3 5\n",
            {12}, true, -k, k},
        {"Maya: points in the default group, faces in the shape's", "maya.obj",
            "# This file uses centimeters as units for non-parametric coordinates.\nmtllib maya.mtl\ng default\n"
                + CubePoints(60, 0, 0, 0) + "vt 0 0\nvn 0 0 1\ns 1\ng pCube1\nusemtl initialShadingGroup\n" + CubeQuads(1, "%d/1/1"),
            {12}, true, -60, 60},
        {"3ds Max: backslash library path, w and third coordinates, counting back", "box.obj",
            "# 3ds Max Wavefront OBJ Exporter v0.97b - (c)2007 guruware\nmtllib C:\\Users\\Li Lei\\Documents\\box.mtl\n"
                "#\n# object Box001\n#\n"
                + CubePoints(100, 0, 0, 0, "%.4f", " 1.0000") + "# 8 vertices\n\nvt 0.0000 0.0000 0.0000\n"
                + "vn 0.0000 0.0000 -1.0000\n\ng Box001\nusemtl wire_028089177\ns 2\n" + CubeQuadsBack()
                + "# 6 polygons\n",
            {12}, true, -100, 100},
        {"Windows: several material files by drive letter, '..', a Mac path and blanks, map lines, a GBK material",
            "win.obj",
            "\xEF\xBB\xBFmtllib ..\\mat\\Toy Model.MTL C:\\Users\\Li\\tex\\b.mtl /Users/li/My Toys/c.mtl\r\n"
                "maplib C:\\maps\\a.mpc \"wood grain.mpc\"\r\nusemap Texture.PNG\r\n"
                + Replaced(CubePoints(1, 0, 0, 0), "\n", "\r\n") + "g Box body\r\nusemtl \xC4\xBE\xCE\xC6\r\n"
                + Replaced(CubeQuads(1, "%d/1/1"), "\n", "\r\n") + "usemap off\r\n",
            {12}, true, -k, k},
        {"ZBrush: polygroups are parts of their own, colour comments", "zb.obj",
            "#\n#ZBRUSH\n#\nmtllib zb.mtl\ng default\n" + cube + "vt 0 0\ng PolyGroup1\n"
                + "f 1/1 2/1 4/1 3/1\nf 3/1 4/1 6/1 5/1\nf 5/1 6/1 8/1 7/1\n#MRGB ff7a3b2cff7a3b2c\ng PolyGroup2\n"
                + "f 7/1 8/1 2/1 1/1\nf 2/1 8/1 6/1 4/1\nf 7/1 1/1 3/1 5/1\n",
            {6, 6}, false, -k, k},
        {"MeshLab: colours after the points, v//vn triangles", "scan.obj",
            "####\n# OBJ File Generated by Meshlab\n####\nmtllib ./scan.obj.mtl\n# Vertices: 8\n"
                + CubePoints(80, 0, 0, 0, "%.6f", " 0.752941 0.752941 0.752941")
                + "vn 0 0 1\n# Faces: 12\nf 1//1 2//1 4//1\nf 1//1 4//1 3//1\nf 3//3 4//3 6//3\nf 3//3 6//3 5//3\n"
                + "f 5//5 6//5 8//5\nf 5//5 8//5 7//5\nf 7//7 8//7 2//7\nf 7//7 2//7 1//7\nf 2//2 8//2 6//2\n"
                + "f 2//2 6//2 4//2\nf 7//7 1//7 3//7\nf 7//7 3//7 5//7\n",
            {12}, true, -80, 80},
        {"MagicaVoxel: normals and a palette coordinate first, then the points, quads of v/vt/vn", "vox.obj",
            MagicaVoxelL(), {36}, true, -k, k},
        {"MeshLab: a normal before each point, colours after it", "meshlab.obj",
            "####\n# OBJ File Generated by Meshlab\n####\n"
                + Replaced(CubePoints(40, 0, 0, 0, "%.6f", " 0.752941 0.2 0.2"), "v ", "vn 0.577 0.577 0.577\nv ")
                + "# 8 vertices, 8 vertices normals\n" + CubeTriangles(1, "%d//%d") + "# 12 faces, 0 coords texture\n",
            {12}, true, -k, k},
        {"SketchUp: concave faces left whole", "lshape.obj", "g Mesh1 Model\nusemtl FrontColor\n" + LPrism(),
            {20}, true, -k, k},
        {"Tinkercad: every triangle its own corners, colours after them", "tc.obj",
            "# Tinkercad\no obj_0\n" + LooseCubeTriangles(" 1 0.5 0"), {12}, true, -k, k},
        {"converter: byte-order mark, CRLF, tabs, trailing blanks, continued lines", "conv.obj",
            "\xEF\xBB\xBF# converted\r\nv -.5\t-5e-1 .5 \r\nv 0.5 -0.5 0.5\r\nv -0.5 0.5 0.5\r\nv 5E-1 .5 0.5\r\n"
            "v -0.5 0.5 -0.5\r\nv 0.5 0.5 -0.5\r\nv -0.5 -0.5 -0.5\r\nv 0.5 -0.5 -5.0e-1 \r\n"
            "f 1 2 4 3 \r\nf 3/1 4/1 \\\r\n6/1 5/1\r\nf\t5//1\t6//1\t8//1\t7//1\r\nf 7 8 2 1\r\nf 2 8 6 4\r\nf 7 1 3 5\r\n",
            {12}, true, -k, k},
        {"UTF-16 as Windows editors save it: CRLF, a Chinese group name, a face continued", "utf16.obj",
            Utf16("# 玩具 \U0001F9F8\r\ng 身体\r\n" + cube + "f 1 2 4 3\r\nf 3 4 \\\r\n6 5\r\n"
                      + CubeQuads(1).substr(20),
                true),
            {12}, true, -k, k},
        {"UTF-16 with its bytes the other way round", "utf16be.obj", Utf16(cube + CubeQuads(), false), {12}, true,
            -k, k},
        {"UTF-16 without its byte-order mark, as .NET writers leave it", "utf16bare.obj",
            Utf16("# 玩具\r\n" + cube + CubeQuads(), true).substr(2), {12}, true, -k, k},
        {"UTF-16 the other way round without its mark", "utf16bebare.obj",
            Utf16("g body\n" + cube + CubeQuads(), false).substr(2), {12}, true, -k, k},
        {"UTF-16 of many blocks, a character astride two", "utf16long.obj",
            Utf16("#" + std::string(16382, '-') + "\U0001F9F8\n" + WavyStarPrism(200), true), {796}, true, -k, k},
        {"classic Mac: each line ended by a CR alone, a line continued", "mac.obj",
            CrOnly("# written on a Mac\ng Box\n" + cube + "f 1 2 4 3\nf 3 4 \\\n6 5\nf 5 6 8 7\nf 7 8 2 1\n"
                   "f 2 8 6 4\nf 7 1 3 5\n"),
            {12}, true, -k, k},
        {"faces written inward, repeated corners, a point and a curve", "inward.obj",
            cube + "f 3 4 2 1\nf 5 6 4 3 3\nf 7 8 6 5\nf 1 2 8 7\nf 4 6 8 2\nf 5 3 1 7\np 1\n"
                "cstype bspline\ndeg 3\ncurv 0.0 1.0 1 2 3 4\nparm u 0 0 0 0 1 1 1 1\nend\n",
            {12}, true, -k, k},
        {"scanner: points it could not measure, which no face names", "holes.obj",
            "v nan nan nan\nv 1.#QNAN 1.#QNAN 1.#QNAN\n" + cube + "v -1.#IND00 0 0\nv 1.#INF 1e400 -nan\n"
                + CubeQuads(3) + "# 1.#QNAN in a comment\n",
            {12}, true, -k, k},
        {"scanner: open, sides turned either way, survey coordinates", "survey.obj",
            CubePoints(1, 512000.25, 4123000.5, 85.5, "%.3f") + "f 3 4 6 5\nf 7 8 6 5\nf 7 8 2 1\nf 2 8 6 4\nf 5 3 1 7\n",
            {10}, false, -k, k},
        {"Fusion 360: a group per body, shared points, v/vt/vn triangles", "fusion.obj",
            "# WaveFront *.obj file (generated by Autodesk ATF)\n\nmtllib fusion.mtl\n\ng Body1\n\n"
                + CubePoints(2.54, 0, 0, 0, "%.6f") + "\nvn 0 0 1\n\nvt 0 0\n\nusemtl Steel_-_Satin\n\n"
                + CubeTriangles(1, "%d/1/1") + "\ng Body2\n\n" + CubePoints(1, 10, 0, 0, "%.6f")
                + "usemtl Plastic_-_Glossy_(Red)\n" + CubeTriangles(9, "%d/1/1"),
            {12, 12}, true, -k, k},
        {"FreeCAD: an object per part, n-gons, colours in the material names", "freecad.obj",
            "# FreeCAD v0.21 Arch module\n# https://www.freecad.org\nmtllib freecad.mtl\no Cube\n"
                "usemtl color_cccccc\n" + CubePoints(10, 0, 0, 0, "%.6f") + CubeQuads() + "o Cube001\n"
                + "usemtl color_ff0000\n" + CubePoints(10, 30, 0, 0, "%.6f") + CubeQuads(9),
            {12, 12}, true, -k, k},
        {"Meshmixer: colours after the points, normals, v//vn triangles", "mm.obj",
            "mtllib mm.mtl\n" + CubePoints(60, 0, 0, 0, "%.6f", " 0.501961 0.501961 0.501961") + "vn 0 0 1\n"
                + "usemtl material_0\n" + CubeTriangles(1, "%d//1"),
            {12}, true, -60, 60},
        {"a 3ds Max object: smoothing groups, materials, points, lines and empty groups among its faces, a backslash "
         "ending the file",
            "mixed.obj",
            "mtllib \"my toy.mtl\" second.mtl C:\\Users\\Li Lei\\maps\\toy.mtl\n" + cube
                + "o Box001\ng Box001\ns 1\nf 1 2 4 3\ns off\nusemtl a\nf 3 4 6 5\np 1 2\nl 1 2 \\\n 3\ns 2\n"
                  "f 5 6 8 7\nusemtl b\nf 7 8 2 1\ns 0\nmg 1 0.5\nf 2 8 6 4\nlod 1\nf 7 1 3 \\\n5 \\",
            {12}, true, -k, k},
        {"texture and normal lines before the points, corners counted both ways in one face", "both.obj",
            "vt 0 0\nvt 1 0\nvn 0 0 1\n" + cube
                + "f 1/1/1 2/2/1 -5/1/1 3\nf -6 4 6//1 -4\nf 5 -3 8/2 7\nf -2 8 2 -8\nf 2 -1 6 4\nf -2 1 3 -4\n",
            {12}, true, -k, k},
        {"numbers too small for the doubles, read as zero", "underflow.obj",
            Replaced(CubePoints(1, 1, 1, 1, "%g"), " 0", " 1e-400") + "v -4.9e-330 0.000001e-320 -1e-99999\n"
                + CubeQuads(),
            {12}, true, -k, k},
        {"a cube of the smallest doubles", "denormal.obj", CubePoints(1e-310, 0, 0, 0, "%.6e") + CubeQuads(), {12},
            true, -k, k},
        {"survey coordinates near a billion, sides of a millimetre", "gis.obj",
            CubePoints(0.001, 1e9, -1e9, 250, "%.6f") + CubeQuads(), {12}, true, -k, k},
        {"concave caps of 8 corners out of their plane", "wavy8.obj", WavyStarPrism(8), {28}, true, -k, k},
        {"concave caps of 200 corners out of their plane", "wavy200.obj", WavyStarPrism(200), {796}, true, -k, k},
        {"groups whose faces all lie on one point or one line, among whole ones", "collapsed.obj",
            "g left\n" + cube + CubeQuads() + "g speck\nv 0 1.5 0\nv 0 1.5 0\nv 0 1.5 0\nf -1 -2 -3\ng right\n"
                + CubePoints(1, 0, 3, 0) + CubeQuads(12) + "g thread\nv 0 0 0\nv 0 1 0\nv 0 2 0\nf -3 -2 -1\n",
            {12, 12}, true, -k / 2.5, k / 2.5},
        {"millions of units large", "large.obj", CubePoints(3e6, 0, 0, 0, "%.1f") + CubeQuads(), {12}, true, -r, r},
        {"a model far from the origin", "far.obj", CubePoints(200, 1e7, -2e7, 3e6, "%.4f") + CubeQuads(), {12},
            true, -200, 200},
        {"a millionth of a unit", "tiny.obj", CubePoints(1e-6, 0, 0, 0, "%.9e") + CubeQuads(), {12}, true, -k, k},
        {"Cinema 4D: comments counting each kind, three texture numbers, corners counted back", "c4d.obj",
            "# WaveFront *.obj file (generated by CINEMA 4D)\n\nmtllib ./c4d.mtl\n\n" + CubePoints(60, 0, 0, 0)
                + "# 8 vertices\n\nvt 0 0 0\n# 1 texture vertices\n\nvn 0 0 1\n# 1 normals\n\ng Cube\n"
                + "usemtl Mat.1\n" + CubeQuads(-8, "%d/-1/-1") + "# 6 polygons\n\n",
            {12}, true, -60, 60},
        {"Houdini: texture numbers of three values, a group line without a name, v/vt/vn triangles", "houdini.obj",
            "# Geometry exported by Houdini 20.0\n" + CubePoints(60, 0, 0, 0) + "vt 0.5 0.5 0\nvn 0 1 0\ng\n"
                + "g box1\n" + CubeTriangles(1, "%d/1/1"),
            {12}, true, -60, 60},
        {"Rhino: a mesh beside a trimmed surface, its parameter points and curves", "rhino.obj",
            "# Rhino\n\no object_1\n" + cube + "vt 0 0\nvn 0 0 1\n" + CubeQuads(1, "%d/1/1")
                + "o object_2\nv 0 0 5\nv 1 0 5\nv 0 1 5\nv 1 1 5\nvp 0 0\nvp 1 0\nvp 1 1\ncstype bspline\ndeg 2\n"
                  "curv2 -3 -2 -1\nparm u 0 0 0 1 1 1\nend\ncstype bspline\ndeg 1 1\n"
                  "surf 0 1 0 1 9/1/1 10/1/1 11/1/1 12/1/1\nparm u 0 0 1 1\nparm v 0 0 1 1\ntrim 0 1 1\nend\n",
            {12}, true, -k, k},
        {"Wings 3D: counts in a comment, a group per object and material, v//vn", "wings.obj",
            "# Exported from Wings 3D 2.2.9\nmtllib wings.mtl\no cube1\n#8 vertices, 6 faces\n" + cube
                + "vn 0 0 1\ng cube1_default\nusemtl default\n" + CubeQuads(1, "%d//1"),
            {12}, true, -k, k},
        {"Marvelous Designer: open patterns, a material name with blanks", "garment.obj",
            "# Marvelous Designer\nmtllib garment.mtl\n" + cube + "vt 0 0\nvt 1 1\nvn 0 0 1\ng Pattern_1108\n"
                + "usemtl FABRIC 1_FRONT_1108\ns 1\nf 1/1/1 2/2/1 4/1/1 3/2/1\nf 3/1/1 4/2/1 6/1/1 5/2/1\n"
                + "f 5/1/1 6/2/1 8/1/1 7/2/1\ng Pattern_1109\nusemtl FABRIC 1_BACK_1109\n"
                + "f 7/1/1 8/2/1 2/1/1 1/2/1\nf 2/1/1 8/2/1 6/1/1 4/2/1\nf 7/1/1 1/2/1 3/1/1 5/2/1\n",
            {6, 6}, false, -k, k},
        {"Substance: an object, a group of the same name, v/vt/vn triangles", "substance.obj",
            "# Substance 3D Painter\no toy\n" + CubePoints(60, 0, 0, 0) + "vt 0 0\nvn 0 0 1\ng toy\n"
                + "usemtl DefaultMaterial\ns 1\n" + CubeTriangles(1, "%d/1/1"),
            {12}, true, -60, 60},
        {"a part of one triangle", "one.obj", "o Triangle\nv -1 -1 0\nv 1 -1 0\nv 0 1 0\nf 1 2 3\n", {1}, false, -k, k},
        {"3ds Max: a group line of many blanks and names, a library by a relative path with blanks", "max_blanks.obj",
            "# 3ds Max Wavefront OBJ Exporter v0.97b - (c)2007 guruware\r\nmtllib ..\\..\\Materials\\Toy Box.mtl\r\n"
                + Replaced(cube, "\n", "\r\n") + "g      Box001     Sphere002   \r\nusemtl    02 - Default\r\n"
                + Replaced(CubeQuads(), "\n", "\r\n"),
            {12}, true, -k, k},
        {"ZBrush: polypaint as blocks of #MRGB lines after the points, and between faces", "zb_mrgb.obj",
            "#\n#ZBRUSH\n#\n" + cube + [] {
                std::string blocks;
                for (int line = 0; line < 40; ++line)
                    blocks += "#MRGB " + std::string(64, "0123456789abcdef"[line % 16]) + "\n";
                return blocks;
            }() + "#MRGB ff7a3b2c\n# End of MRGB block \n" + CubeQuads().substr(0, 20) + "#MRGB ffffffff\n"
                + CubeQuads().substr(20),
            {12}, true, -k, k},
        {"Blender: split normals, one per corner", "split.obj",
            "# Blender 4.2.0\no Cube\n" + cube
                + "vn 0 0 1\nvn 0 1 0\nvn 0 0 -1\nvn 0 -1 0\nvn 1 0 0\nvn -1 0 0\nvt 0 0\nvt 1 0\n"
                + "s 1\nf 1/1/1 2/2/1 4/1/1 3/2/1\nf 3/1/2 4/2/2 6/1/2 5/2/2\nf 5/1/3 6/2/3 8/1/3 7/2/3\n"
                + "f 7/1/4 8/2/4 2/1/4 1/2/4\nf 2/1/5 8/2/5 6/1/5 4/2/5\nf 7/1/6 1/2/6 3/1/6 5/2/6\n",
            {12}, true, -k, k},
        {"scanner: colours of 0 to 255 after the points", "colours255.obj",
            CubePoints(80, 0, 0, 0, "%.6f", " 255 128 0") + CubeTriangles(), {12}, true, -80, 80},
        {"blanks around the slashes of a corner", "slashes.obj",
            cube + "f 1 / 1 / 1 2 / 1 / 1 4 / 1 / 1 3 / 1 / 1\nf 3 /1/ 1 4 /1/ 1 6 /1/ 1 5 /1/ 1\n"
                + "f 5 //1 6 //1 8 //1 7 //1\nf 7/ 1 8/ 1 2/ 1 1/ 1\nf 2// 8// 6// 4//\nf 7/1 1/1 3/1 5/1\n",
            {12}, true, -k, k},
        {"corner numbers with a plus sign", "plus.obj", cube + CubeQuads(1, "+%d/+%d/+%d"), {12}, true, -k, k},
        {"zero bytes between lines, after numbers and in a comment", "zeros.obj",
            std::string("# padded\0\0 here\n", 17) + std::string(64, '\0') + "\n"
                + Replaced(cube, "\n", std::string("\0\0\n", 3)) + std::string(3, '\0') + CubeQuads(),
            {12}, true, -k, k},
        {"lines ending in CR LF, LF and a CR alone in one file", "mixed_ends.obj",
            "# pasted together\r\n" + Replaced(cube.substr(0, cube.size() / 2), "\n", "\r\n")
                + CrOnly(cube.substr(cube.size() / 2)) + "f 1 2 4 3\r\nf 3 4 6 5\rf 5 6 8 7\nf 7 8 2 1\r\r\n"
                + "f 2 8 6 4\n\rf 7 1 3 5",
            {12}, true, -k, k},
        {"Blender: an object with a group per material run, each group a part", "runs.obj",
            "# Blender 3.6.0\nmtllib runs.mtl\no Cube\n" + cube + "vt 0 0\nvn 0 0 1\ns 0\ng Cube_Red\nusemtl Red\n"
                + "f 1/1/1 2/1/1 4/1/1 3/1/1\nf 3/1/1 4/1/1 6/1/1 5/1/1\nf 5/1/1 6/1/1 8/1/1 7/1/1\ng Cube_Blue\n"
                + "usemtl Blue\nf 7/1/1 8/1/1 2/1/1 1/1/1\nf 2/1/1 8/1/1 6/1/1 4/1/1\nf 7/1/1 1/1/1 3/1/1 5/1/1\n",
            {6, 6}, false, -k, k},
        {"comments after the data on its line", "comments.obj",
            Replaced(cube, "\n", " # a corner\n")
                + "f 1 2 4 3 # front\nf 3 4 6 5\t# top\nf 5 6 8 7#back\nf 7 8 2 1 ## bottom\nf 2 8 6 4 # \\\n"
                + "f 7 1 3 5 # the last\n",
            {12}, true, -k, k},
        {"texture coordinates tiled far outside 0 to 1, of one to three values", "tiled.obj",
            cube + "vt -2.5 3.75 0\nvt 10 -4\nvt 1e3\nvt 0.5 0.5 7\n"
                + "f 1/1 2/2 4/3 3/4\nf 3/1 4/2 6/3 5/4\nf 5/-4 6/-3 8/-2 7/-1\nf 7/4 8/3 2/2 1/1\nf 2/1 8/1 6/1 4/1\n"
                + "f 7/2 1/2 3/2 5/2\n",
            {12}, true, -k, k},
        {"numbers near the largest doubles", "huge.obj", CubePoints(1e300, 0, 0, 0, "%.6e") + CubeQuads(), {12}, true,
            -r, r},
    };
    // All cases run through one document, so each also checks that an import replaces the model
    // left by the one before: the counts would not match if old parts remained.
    for (const Case& c : cases) {
        const std::string path = dir.file(c.file);
        // ASSERT leaves the whole test, so a case failing here keeps the later ones from running.
        // EXPECT records the failure and goes on.
        ASSERT_TRUE(testsupport::WriteFile(path, c.text));
        // Drops what earlier cases prompted, so that the comparison below sees this file's
        // messages alone.
        prompter.Clear();
        ASSERT_TRUE(ImportOver(path)) << c.name;
        EXPECT_EQ(prompter.Texts(), Texts {}) << c.name;
        // An ASSERT, because the lines below read part 0 and its first vertex. Each case expects
        // at least one part with faces, so both exist once this holds.
        ASSERT_EQ(FaceCounts(), c.faces) << c.name;
        Box whole = BoxOf(doc->m_model.subToys[0].mesh3D);
        for (int i = 0; i < doc->m_model.size(); ++i) {
            const gomb::TMesh& m = doc->m_model.subToys[i].mesh3D;
            // The first check finds holes and neighbours turned against each other; the volume
            // then tells outward from inward, since a closed cube with all sides reversed would
            // pass the first one. Open parts have no inside, so for them both are skipped.
            if (c.closed) {
                EXPECT_TRUE(meshfix::IsClosedAndConsistent(m)) << c.name << ", part " << i;
                EXPECT_GT(meshfix::Volume(m), 0) << c.name << ", part " << i;
            }
            // Holds for open parts too. A normal of not-a-number fails as well, because no
            // comparison with it is true.
            for (int v = 0; v < m.GetVNum(); ++v)
                EXPECT_NEAR(m.GetV(v).Norm().Magnitude(), 1.0, 1e-9) << c.name << ", part " << i << ", vertex " << v;
            const Box b = BoxOf(m);
            whole.lo = gomb::Pnt3(std::min(whole.lo.x, b.lo.x), std::min(whole.lo.y, b.lo.y), std::min(whole.lo.z, b.lo.z));
            whole.hi = gomb::Pnt3(std::max(whole.hi.x, b.hi.x), std::max(whole.hi.y, b.hi.y), std::max(whole.hi.z, b.hi.z));
        }
        // Allows one part in 1e9 of the expected width, but no less than 1e-9. A fixed allowance
        // would be too strict for large.obj, whose x runs from -r to r, as its coordinates carry
        // larger rounding errors.
        const double tol = 1e-9 * std::max(1.0, c.hi - c.lo);
        EXPECT_NEAR(whole.lo.x, c.lo, tol) << c.name;
        EXPECT_NEAR(whole.hi.x, c.hi, tol) << c.name;

        // Exported and imported back: the same parts, faces and positions.
        const std::vector<std::vector<double>> before = Positions();
        const std::string out = dir.file("exported.obj");
        ASSERT_TRUE(SaveObj(*doc, out)) << c.name;
        ASSERT_TRUE(ImportOver(out)) << c.name;
        // The prompter is not cleared after the first import, so this covers everything prompted
        // while saving and importing back.
        EXPECT_EQ(prompter.Texts(), Texts {}) << c.name;
        EXPECT_EQ(FaceCounts(), c.faces) << c.name;
        // Compared by position in the lists, so the round trip has to keep the order of parts and
        // of vertices, not just the shape. The sizes are asserted first because the loops index
        // both lists with the same numbers.
        const std::vector<std::vector<double>> after = Positions();
        ASSERT_EQ(after.size(), before.size()) << c.name;
        for (std::size_t i = 0; i < after.size(); ++i) {
            ASSERT_EQ(after[i].size(), before[i].size()) << c.name << ", part " << i;
            for (std::size_t k = 0; k < after[i].size(); ++k)
                EXPECT_NEAR(after[i][k], before[i][k], 1e-6) << c.name << ", part " << i << ", coordinate " << k;
        }
    }
}

// A model is scaled and moved only as a whole, keeping its parts' places
// relative to each other and its proportions; a model within the view's room
// keeps every position it was written with.
TEST(ObjFitIntoView, WholeModelsScaleAndMoveTogetherAndModelsInRoomStay)
{
    // Worked for "too large": the first cube reaches down to -1e6 and the second up to 4e6, so
    // half the width is 2.5e6 and the factor is kImportReach / 2.5e6. "too small" follows the same
    // sum. In "reaching past the room" the far side is at 5010 but half the width is only 2510, so
    // the model is moved and keeps its scale of 1.
    struct Case {
        const char* name;
        double side, x; // half the cubes' side and the second's x (the first stands on the origin)
        // Also the value FitIntoView must return. It is true for any change, so a model that is
        // shifted but not scaled counts as moved.
        bool moved;
        double scale; // of lengths
    } cases[] = {
        {"in the room", 10, 100, false, 1},
        {"in the room up to its edge", 1, objimport::kImportReach - 2, false, 1},
        {"reaching past the room", 10, 5000, true, 1},
        {"too large", 1e6, 3e6, true, objimport::kImportReach / 2.5e6},
        {"too small", 1e-5, 3e-5, true, objimport::kImportSmallest / 2.5e-5},
    };
    for (const Case& c : cases) {
        gomb::cvector<gomb::TMeshBase> meshes;
        meshes.push_back(meshfix::Cube(2 * c.side));
        gomb::TMeshBase second = meshfix::Cube(2 * c.side);
        // Shifts the positions directly and leaves the rest of the mesh as it is, so both cubes
        // stay the same apart from their place.
        for (int v = 0; v < second.GetVNum(); ++v)
            second.GetV(v).Pos() = second.GetV(v).Pos() + gomb::Pnt3(c.x, 0, 0);
        meshes.push_back(second);
        // A copy, because FitIntoView changes the meshes it is given.
        const gomb::cvector<gomb::TMeshBase> before = meshes;
        EXPECT_EQ(objimport::FitIntoView(meshes), c.moved) << c.name;
        // Each offset between two points scales by the same factor.
        const gomb::Pnt3 a0 = before[0].GetV(0).Pos(), a1 = meshes[0].GetV(0).Pos();
        for (int m = 0; m < 2; ++m)
            for (int v = 0; v < meshes[m].GetVNum(); ++v) {
                const gomb::Pnt3 want = (before[m].GetV(v).Pos() - a0) * c.scale;
                const gomb::Pnt3 got = meshes[m].GetV(v).Pos() - a1;
                EXPECT_NEAR(got.x, want.x, 1e-9 * (1 + std::abs(want.x))) << c.name;
                EXPECT_NEAR(got.y, want.y, 1e-9 * (1 + std::abs(want.y))) << c.name;
                EXPECT_NEAR(got.z, want.z, 1e-9 * (1 + std::abs(want.z))) << c.name;
                // Here the test is for equal values, without an allowance: a model that fits must
                // not even pass through a scaling by 1 that rounds. A moved model must lie within
                // the reach, again without an allowance, so in the "too large" case rounding may
                // not carry the outermost points past it.
                if (!c.moved)
                    EXPECT_EQ(meshes[m].GetV(v).Pos().x, before[m].GetV(v).Pos().x) << c.name;
                else
                    EXPECT_LE(std::abs(meshes[m].GetV(v).Pos().x), objimport::kImportReach) << c.name;
            }
    }
}

// A model scaled to fit the view keeps its own lengths for the ruler and the
// coordinates: the model scale they divide by is the import's factor, and the
// next project starts from 1 again.
TEST_F(ObjFromOtherProgramsTest, AScaledModelIsMeasuredInTheFilesOwnLengths)
{
    // This local directory hides the one the other tests use.
    testsupport::TempDir dir;
    // Covers each way of fitting: the first two cubes are scaled up, the one of 100 stays as it is
    // and the last is scaled down.
    struct Case {
        const char* file;
        double half; // of the cube in the file
    } cases[] = {{"tiny.obj", 1e-6}, {"metres.obj", 0.9}, {"in-room.obj", 100}, {"large.obj", 3e6}};
    for (const Case& c : cases) {
        const std::string path = dir.file(c.file);
        // Nine decimals in scientific notation keep the same relative precision for the cube of
        // 1e-6 as for the one of 3e6. The default "%.6f" would leave a single digit of the small
        // one.
        ASSERT_TRUE(testsupport::WriteFile(path, CubePoints(c.half, 0, 0, 0, "%.9e") + CubeQuads()));
        ASSERT_TRUE(ImportOver(path)) << c.file;
        const Box b = BoxOf(doc->m_model.subToys[0].mesh3D);
        // For large.obj the model is 2 * kImportReach wide and the scale is kImportReach / 3e6,
        // which gives back 6e6. For in-room.obj it is 200 / 1. The allowance is relative to the
        // cube, as a fixed 1e-9 would hide an error of a thousandth in the smallest.
        EXPECT_NEAR((b.hi.x - b.lo.x) / doc->ModelScale(), 2 * c.half, 1e-9 * c.half) << c.file;
    }
    std::string title, path;
    // Only the effect on the scale matters here; what the call leaves in title and path is not
    // looked at. The last case left a scale far below 1, so the check below needs the call to have
    // reset it.
    doc->OnCloseProject(title, path);
    EXPECT_EQ(doc->ModelScale(), 1.0);
}

// Each file has to give exactly one message, and the right one of the two, and leave the document
// without parts. Most cases keep a usable cube or its points in the file, so that the one bad line
// decides the result.
TEST_F(ObjFromOtherProgramsTest, BrokenFilesAreRefusedWithTheProgramsMessage)
{
    const std::string cube = CubePoints(1, 0, 0, 0);
    // The start of a program's header, line ends and all byte values after it.
    std::string binary("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\n\r\n", 23);
    // 131 is odd, so any 256 steps in a row produce every byte value once, zeros and line ends
    // included. i = 0 gives 7, and i = 2 gives 269 - 256 = 13, a CR. The 4096 steps go through all
    // values 16 times.
    for (int i = 0; i < 4096; ++i)
        binary.push_back(char((i * 131 + 7) & 0xFF));
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        // The whole list of texts expected, so a second message, or the same one twice, fails the
        // case.
        Texts messages;
    } cases[] = {
        {"a face naming a point printed as Windows prints not-a-number", "qnan.obj",
            cube + "v 1.#QNAN 1.#QNAN 1.#QNAN\n" + CubeQuads() + "f 1 2 9\n", {kBadTopology}},
        {"a face naming an infinite point", "inf.obj", cube + "v 0 inf 0\n" + CubeQuads() + "f -1 1 2\n",
            {kBadTopology}},
        {"point number zero", "zero.obj", cube + "f 0 1 2\n", {kBadTopology}},
        {"a point number beyond the points", "beyond.obj", cube + "f 1 2 9\n", {kBadTopology}},
        {"a count far beyond the points in little data", "count.obj", cube + "f 1 2 2147483647\n", {kBadTopology}},
        {"counting back past the first point", "back.obj", cube + "f -1 -2 -9\n", {kBadTopology}},
        {"faces before their points", "ahead.obj", CubeQuads() + cube, {kBadTopology}},
        {"points, lines and curves without a face", "lines.obj",
            cube + "p 1 2\nl 1 2 3 \\\n 4\ncstype bezier\ndeg 3\ncurv 0 1 1 2 3 4\nend\n", {kCannotOpen}},
        {"the material library alone", "mtl.obj", "mtllib a.mtl b.mtl\nusemtl a\n", {kCannotOpen}},
        {"a program named .obj", "prog.obj", binary, {kCannotOpen}},
        {"texture and normal numbers without a point", "uvonly.obj",
            "vt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\nf 1/1/1 2/2/1 3/3/1\n", {kBadTopology}},
        {"corners without their point number", "nopoint.obj", cube + "f /1/1 /2/1 /3/1\n", {kBadTopology}},
        {"UTF-16 points without a face, half a character at the end", "utf16.obj", Utf16(cube, true) + "f",
            {kCannotOpen}},
        {"a UTF-16 byte-order mark and nothing else", "mark16.obj", "\xFF\xFE", {kCannotOpen}},
        {"every face on one point", "point.obj", "v 1 1 1\nv 1 1 1\nv 1 1 1\nv 1 1 1\nf 1 2 3\nf 1 3 4\n",
            {kCannotOpen}},
        {"every face on one line", "line.obj",
            "v 0.1 0.2 0.3\nv 0.2 0.4 0.6\nv 0.3 0.6 0.9\nv 0.7 1.4 2.1\nf 1 2 3\nf 1 3 4\n", {kCannotOpen}},
        {"an empty file", "empty.obj", "", {kCannotOpen}},
        {"cut in the middle of a point's exponent", "cut_exponent.obj", cube + CubeQuads() + "v 1.5 2.5 -3.5e",
            {kBadTopology}},
        {"cut after a point's second coordinate", "cut_point.obj", cube + CubeQuads() + "v 1.5 2.5", {kBadTopology}},
        {"slashes without a point number before them", "slash_first.obj", cube + "f / 1 / 2 / 3\n", {kBadTopology}},
        {"a byte-order mark and nothing else", "bom.obj", "\xEF\xBB\xBF", {kCannotOpen}},
        {"more points than the program takes: too large, not broken", "points.obj", ManyPoints(kObjPointsMax + 1),
            {kCannotOpen}},
    };
    // No case is meant to load anything, so the document stays empty throughout, and a part left
    // by a half-finished import shows up in the size check.
    for (const Case& c : cases) {
        const std::string path = dir.file(c.file);
        ASSERT_TRUE(testsupport::WriteFile(path, c.text));
        prompter.Clear();
        EXPECT_FALSE(ImportOver(path)) << c.name;
        EXPECT_EQ(prompter.Texts(), c.messages) << c.name;
        EXPECT_EQ(doc->m_model.size(), 0) << c.name;
    }
}

// Files named in other scripts, with blanks, or under an upper-case extension
// come in as any other; the file beside it named in "mtllib" need not exist,
// nor the materials it names, and one that names maps no reader could take is
// never read.
TEST_F(ObjFromOtherProgramsTest, FileNamesInOtherScriptsAndCases)
{
    // The material file is written first and named in quotes below, as its name holds a blank. If
    // the import followed the maps named here, /dev/zero would supply bytes without end, and
    // another entry is a directory and not a file. The model has to come in without a message
    // whatever these entries say.
    ASSERT_TRUE(testsupport::WriteFile(dir.file("hostile toy.mtl"),
        "newmtl a\nKd 5 -1 nan\nmap_Kd -s 2 2 1 -o 0.5 0 0 -clamp on maps\\sub\\wood.png\n"
        "map_bump -bm 0.3 /dev/zero\nmap_Kd " + dir.path().string() + "\nmap_Ka C:\\Textures\\missing.tga\n"
        // Physically based fields, the same material again, map names quoted, in UTF-8 and in GBK.
        "newmtl a\nPr 0.5\nPm 1\nPs 0.2\nPc 0.1\nPcr 0.03\naniso 0.4\nanisor 0\nnorm -bm 2 \"normal map.png\"\n"
        "map_Pr \"粗糙度 贴图.png\"\nmap_Pm \xB2\xC4\xD6\xCA.png\nmap_Ke \"\nKe 1e400 nan -1\n"
        // Colours out of range, negative or missing, maps of no bytes or that no one may read.
        "newmtl b\nKd 1.5 -0.2 255\nKs -1\nmap_Kd empty.png\nnewmtl c\nKa 0 0 0\nmap_Kd locked.png\n"));
    ASSERT_TRUE(testsupport::WriteFile(dir.file("empty.png"), ""));
    // Only the first four bytes of a PNG signature, so the file is no picture even for a process
    // that may open it.
    ASSERT_TRUE(testsupport::WriteFile(dir.file("locked.png"), "\x89PNG"));
    // Takes away all rights to the file, which on POSIX systems keeps an ordinary user from
    // opening it, though not root. It can still be deleted, because that depends on the rights to
    // the directory.
    std::filesystem::permissions(dir.file("locked.png"), std::filesystem::perms::none);
    // One name with a blank and a lower-case extension, one with accents and an upper-case one,
    // one in Cyrillic with mixed case.
    for (const char* name : {"玩具 模型.obj", "Modèle Été.OBJ", "ИГРУШКА.Obj"}) {
        const std::string path = dir.file(name);
        // Puts usemtl lines before and after the points and names a material that no library
        // defines. No face stands between them, so all twelve triangles fall under the last name
        // and form one part.
        ASSERT_TRUE(testsupport::WriteFile(
            path, "mtllib missing.mtl \"hostile toy.mtl\"\nusemtl a\n" + CubePoints(1, 0, 0, 0) + "usemtl c\n"
                + "usemtl 不存在的材质\n" + CubeQuads()));
        prompter.Clear();
        ASSERT_TRUE(ImportOver(path)) << name;
        EXPECT_EQ(prompter.Texts(), Texts {}) << name;
        EXPECT_EQ(FaceCounts(), std::vector<int> {12}) << name;
    }
}

// Bytes without line ends (a blank disk image named .obj, a comment padded with
// zeros) are read past rather than gathered into one line; a point or face too
// long to be one refuses the file. The files are sparse: their zeros take no disk.
TEST_F(ObjFromOtherProgramsTest, LinesBeyondAnyFaceAreReadPast)
{
    // One MiB more than the longest line the reader keeps, so the run of zeros passes the limit
    // whatever text comes before it on the line.
    const std::size_t zeros = kObjLineMax + (std::size_t(1) << 20);
    struct Case {
        const char* name;
        const char* file;
        // The text on either side of the zeros. In padded.obj the zeros belong to a comment that
        // the leading line end of after closes, and the cube behind it comes in. In point.obj the
        // backslash joins them to "v 1 2", which then has no third coordinate, so the file is
        // refused although a whole cube follows.
        std::string before, after;
        // Empty means that the import must succeed; the loop takes its expected result from this.
        Texts messages;
    } cases[] = {
        {"a blank disk image", "blank.obj", "", "", {kCannotOpen}},
        {"a comment padded with zeros before a model", "padded.obj", "# exported\n#",
            "\n" + CubePoints(1, 0, 0, 0) + CubeQuads(), {}},
        {"a point continued into zeros", "point.obj", "v 1 2 \\\n", "\n" + CubePoints(1, 0, 0, 0) + CubeQuads(), {kBadTopology}},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file(c.file);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f) << c.name;
        std::fwrite(c.before.data(), 1, c.before.size(), f);
        // Seeking past the end and writing there leaves a gap that reads as zeros, exactly as many
        // as counted above. The offset is passed as a long and so has to fit one.
        ASSERT_EQ(std::fseek(f, long(c.before.size() + zeros), SEEK_SET), 0) << c.name;
        std::fwrite(c.after.data(), 1, c.after.size(), f);
        // Seeking alone does not lengthen a file. Without this byte blank.obj would be empty and
        // would test the same as empty.obj above.
        if (c.after.empty())
            std::fputc(0, f);
        // Closing writes out what is still buffered, so it has to come before the import opens the
        // file by its path.
        std::fclose(f);
        prompter.Clear();
        EXPECT_EQ(ImportOver(path), c.messages.empty()) << c.name;
        EXPECT_EQ(prompter.Texts(), c.messages) << c.name;
        // Removes each file at once, so that these large sizes do not add up where the file system
        // stores the zeros in full.
        std::remove(path.c_str());
    }
}
