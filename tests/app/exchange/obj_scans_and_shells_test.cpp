// Models as modelling programs and scanners leave them: spheres with their
// poles written as rings of repeated points, shells written inside out, with
// holes, loose or repeated points, zero-area faces and edges of more than two
// faces. Each comes in facing outward, so that it is lit from outside, or is
// refused with the program's message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/model/draw_doc.h"
#include "tests/app/model/doc_fixture.h"
#include "tests/kernel/mesh/mesh_fixtures.h"
#include "tests/support/test_support.h"

namespace {

using Texts = std::vector<std::string>;

std::string Point(double x, double y, double z)
{
    char line[128];
    std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\n", x, y, z);
    return line;
}

// A sphere of radius r around (cx, 0, 0) as a grid of rows from pole to pole
// and columns round the axis, as parametric exporters write it: each pole a
// row of repeated points and the seam a column repeated, all quads. first is
// the number of the file's first point of the sphere; inward writes every quad
// the wrong way round; holes leaves out the quads listed (row × 12 + column).
std::string GridSphere(double r, double cx, int first, bool inward, const std::vector<int>& holes = {})
{
    const int rows = 8, columns = 12;
    std::string text;
    for (int i = 0; i <= rows; ++i)
        for (int j = 0; j <= columns; ++j) {
            const double t = M_PI * i / rows, p = 2 * M_PI * j / columns;
            text += Point(cx + r * std::sin(t) * std::cos(p), r * std::cos(t), r * std::sin(t) * std::sin(p));
        }
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            if (std::find(holes.begin(), holes.end(), i * columns + j) != holes.end())
                continue;
            const int a = first + i * (columns + 1) + j, b = a + columns + 1;
            // Seen from outside, (a, a+1, b+1, b) runs counter-clockwise.
            text += inward ? "f " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(b + 1) + " "
                    + std::to_string(a + 1) + "\n"
                           : "f " + std::to_string(a) + " " + std::to_string(a + 1) + " " + std::to_string(b + 1)
                    + " " + std::to_string(b) + "\n";
        }
    return text;
}

// Every triangle of an icosphere of radius r around (cx, 0, 0) with corners of
// its own, as scanners and converters of triangle lists write them; inward
// turns each.
std::string LooseIcosphere(double r, double cx, bool inward)
{
    const gomb::TMeshBase ball = meshfix::Icosphere(2, r);
    std::string text;
    for (int f = 0; f < ball.GetFNum(); ++f) {
        for (int k : {0, inward ? 2 : 1, inward ? 1 : 2}) {
            const gomb::Pnt3& p = ball.GetV(ball.GetF(f).p(k)).Pos();
            text += Point(p.x + cx, p.y, p.z);
        }
        text += "f -3 -2 -1\n";
    }
    return text;
}

// Two cubes of half side s around (-s, -s, 0) and (s, s, 0), sharing the edge
// along z through the origin (an edge of four faces), as one group.
std::string CubeOnEdge(double s, bool inward)
{
    static const int corners[8][3] = {
        {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
    static const int sides[6][4] = {{1, 2, 4, 3}, {3, 4, 6, 5}, {5, 6, 8, 7}, {7, 8, 2, 1}, {2, 8, 6, 4}, {7, 1, 3, 5}};
    std::string text;
    for (int cube = 0; cube < 2; ++cube) {
        const double c = cube == 0 ? -s : s;
        for (const auto& p : corners)
            text += Point(c + s * p[0], c + s * p[1], s * p[2]);
    }
    // The second cube's corners at the shared edge are the first's.
    const int shared[8] = {4, 0, 0, 0, 0, 0, 6, 0}; // (−1, −1, ±1) of the second are (1, 1, ±1) of the first
    for (int cube = 0; cube < 2; ++cube)
        for (const auto& side : sides) {
            std::string face = "f";
            for (int q = 0; q < 4; ++q) {
                const int k = side[inward ? 3 - q : q];
                int n = cube * 8 + k;
                if (cube == 1 && shared[k - 1] > 0)
                    n = shared[k - 1];
                face += " " + std::to_string(n);
            }
            text += face + "\n";
        }
    return text;
}

// A cube of half side s as a scanner's clean-up leaves it, written inside out:
// points no face names (one far away), one side on repeated points of its
// own, and a face of no area along an edge.
std::string ScanCube(double s)
{
    static const int corners[8][3] = {
        {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
    std::string text = "# Vertices: 14\n";
    for (const auto& p : corners)
        text += Point(s * p[0], s * p[1], s * p[2]);
    for (int k = 4; k < 8; ++k)
        text += Point(s * corners[k][0], s * corners[k][1], s * corners[k][2]); // 9 to 12
    text += Point(1000 * s, 0, 0) + Point(0, -s, s); // 13: named by no face; 14: between 1 and 2
    text += "f 3 4 2 1\nf 5 6 4 3\nf 11 12 10 9\nf 1 2 8 7\nf 4 6 8 2\nf 5 3 1 7\nf 1 14 2\n";
    return text;
}

class ObjScansAndShellsTest : public docfake::DocFileTest {
public:
    // Every face of every part whose normal points away from the nearest of the
    // centres (each shell's), and every vertex normal of unit length.
    void ExpectLitFromOutside(const std::vector<gomb::Pnt3>& centres, const std::string& name)
    {
        for (int i = 0; i < doc->m_model.size(); ++i) {
            const gomb::TMesh& m = doc->m_model.subToys[i].mesh3D;
            int away = 0, toward = 0;
            for (int f = 0; f < m.GetFNum(); ++f) {
                const gomb::Pnt3 &a = m.GetV(m.GetF(f).p(0)).Pos(), &b = m.GetV(m.GetF(f).p(1)).Pos(),
                                 &c = m.GetV(m.GetF(f).p(2)).Pos();
                const gomb::Pnt3 n = (b - a).Cross(c - a);
                if (n.Magnitude() < 1e-9)
                    continue;
                const gomb::Pnt3 g = (a + b + c) * (1.0 / 3);
                gomb::Pnt3 nearest = centres[0];
                for (const gomb::Pnt3& o : centres)
                    if ((g - o).Magnitude() < (g - nearest).Magnitude())
                        nearest = o;
                (n.dotmultiple(g - nearest) > 0 ? away : toward) += 1;
            }
            EXPECT_EQ(toward, 0) << name << ", part " << i << " (" << away << " faces face outward)";
            for (int v = 0; v < m.GetVNum(); ++v) {
                if (m.GetV(v).GetAdjFNum() > 0) {
                    EXPECT_NEAR(m.GetV(v).Norm().Magnitude(), 1.0, 1e-9) << name << ", part " << i << ", vertex " << v;
                }
            }
        }
    }
};

} // namespace

TEST_F(ObjScansAndShellsTest, ShellsComeInLitFromOutside)
{
    const double r = 100;
    const gomb::TMeshBase cube = meshfix::Cube(2 * r);
    struct Case {
        const char* name;
        std::string text;
        std::vector<gomb::Pnt3> centres; // of the shells, each convex
        bool closed;                     // every part closed with its faces agreeing
    } cases[] = {
        {"a sphere with rings of repeated points at its poles, written inside out",
            "o Sphere\n" + GridSphere(r, 0, 1, true), {{0, 0, 0}}, true},
        {"the same written outward", GridSphere(r, 0, 1, false), {{0, 0, 0}}, true},
        {"two such spheres in one group, one inside out", GridSphere(r, 0, 1, true)
                + GridSphere(r, 3 * r, 118, false), {{0, 0, 0}, {3 * r, 0, 0}}, true},
        {"scan: loose triangles of several shells, some inside out", LooseIcosphere(r, 0, true)
                + LooseIcosphere(r, 3 * r, false) + LooseIcosphere(r, -3 * r, true),
            {{0, 0, 0}, {3 * r, 0, 0}, {-3 * r, 0, 0}}, true},
        {"scan: points no face names, repeated points, a face of no area, inside out", ScanCube(r), {{0, 0, 0}},
            false},
        {"a material library beside with picture options, Windows paths and GBK names",
            "mtllib model.mtl\nusemtl \xc4\xbe\xcd\xb7\n" + GridSphere(r, 0, 1, true), {{0, 0, 0}}, true},
        {"scan: a sphere with holes, inside out", GridSphere(r, 0, 1, true, {30, 31, 50, 70}), {{0, 0, 0}}, false},
        {"scan: two cubes on one edge, inside out", CubeOnEdge(r, true), {{-r, -r, 0}, {r, r, 0}}, false},
    };
    // The import takes shapes only: whatever the material file says stays out of it.
    ASSERT_TRUE(testsupport::WriteFile(dir.file("model.mtl"),
        "newmtl \xc4\xbe\xcd\xb7\r\nKd 0.8 0.6 0.4\r\n"
        "map_Kd -s 2 2 1 -o 0.5 0 0 -bm 0.3 C:\\Users\\\xcd\xf5\\Textures\\wood grain.png\r\n"
        "map_Bump -bm 1.5 /home/somebody/missing.tga\r\nmap_Ka \"textures/with space.jpg\"\r\n"));
    for (const Case& c : cases) {
        const std::string path = dir.file("model.obj");
        ASSERT_TRUE(testsupport::WriteFile(path, c.text));
        prompter.Clear();
        ASSERT_TRUE(ImportOver(path)) << c.name;
        EXPECT_EQ(prompter.Texts(), Texts {}) << c.name;
        ASSERT_GT(doc->m_model.size(), 0) << c.name;
        for (int i = 0; c.closed && i < doc->m_model.size(); ++i)
            EXPECT_TRUE(meshfix::IsClosedAndConsistent(doc->m_model.subToys[i].mesh3D)) << c.name << ", part " << i;
        ExpectLitFromOutside(c.centres, c.name);
    }
}
