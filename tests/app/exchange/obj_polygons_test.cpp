// OBJ faces as exporters write them beyond the triangle and the quad: caps of
// five to two hundred corners, convex or concave, with corners along one line,
// repeated or named twice; faces written twice; points named through copies.
// Each file comes in whole and outward, its caps cut into triangles that span an
// area, or is refused with the program's message, the open project kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
using Outline = std::vector<std::array<double, 2>>;

std::string Point(double x, double y, double z)
{
    char line[128];
    std::snprintf(line, sizeof line, "v %.9g %.9g %.9g\n", x, y, z);
    return line;
}

// A prism of height 1 standing on the outline (counter-clockwise seen from
// above): its bottom and top caps are single faces, its sides quads, all
// counter-clockwise from outside. Points 1..n are the bottom, n+1..2n the top.
// bottom and top replace the caps' corner lists when given.
std::string Prism(const Outline& outline, const std::string& bottom = "", const std::string& top = "")
{
    const int n = int(outline.size());
    std::string text;
    for (int z = 0; z < 2; ++z)
        for (const auto& p : outline)
            text += Point(p[0], p[1], z);
    std::string down = "f", up = "f";
    for (int i = n; i >= 1; --i)
        down += " " + std::to_string(i);
    for (int i = 1; i <= n; ++i)
        up += " " + std::to_string(n + i);
    text += (bottom.empty() ? down : "f " + bottom) + "\n" + (top.empty() ? up : "f " + top) + "\n";
    for (int i = 0; i < n; ++i) {
        const int a = i + 1, b = (i + 1) % n + 1;
        text += "f " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(b + n) + " "
            + std::to_string(a + n) + "\n";
    }
    return text;
}

Outline Regular(int n, double r = 1)
{
    Outline o;
    for (int i = 0; i < n; ++i)
        o.push_back({r * std::cos(2 * M_PI * i / n), r * std::sin(2 * M_PI * i / n)});
    return o;
}

// A comb of teeth of height 3 on a back of height 1, counter-clockwise: a
// concave outline of 4 * teeth corners and area 4 * teeth - 1.
Outline Comb(int teeth)
{
    Outline o {{0, 0}, {2.0 * teeth - 1, 0}};
    for (int t = teeth - 1; t >= 0; --t) {
        o.push_back({2.0 * t + 1, 3});
        o.push_back({2.0 * t, 3});
        if (t > 0) {
            o.push_back({2.0 * t, 1});
            o.push_back({2.0 * t - 1, 1});
        }
    }
    return o;
}

// A square of side 2 with k corners along each side, many on one line.
Outline SquareWithCornersOnItsSides(int k)
{
    Outline o;
    const double c[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < k; ++i) {
            const double t = double(i) / k;
            o.push_back({c[s][0] + t * (c[(s + 1) % 4][0] - c[s][0]), c[s][1] + t * (c[(s + 1) % 4][1] - c[s][1])});
        }
    return o;
}

// A square ring of height 1: a square of side 4 with a hole of side 2 in its
// middle. Each cap is one face whose outline goes round the outside, over to
// the hole, round it the other way and back, naming the two corners of that
// bridge twice.
std::string SquareRing()
{
    std::string text;
    for (int z = 0; z < 2; ++z)
        for (const auto& p : Outline {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {3, 1}, {3, 3}, {1, 3}})
            text += Point(p[0], p[1], z);
    text += "f 5 6 7 8 5 1 4 3 2 1\nf 9 10 11 12 9 13 16 15 14 13\n";
    for (int i = 0; i < 4; ++i) {
        const int a = i + 1, b = (i + 1) % 4 + 1;
        text += "f " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(b + 8) + " " + std::to_string(a + 8)
            + "\nf " + std::to_string(b + 4) + " " + std::to_string(a + 4) + " " + std::to_string(a + 12) + " "
            + std::to_string(b + 12) + "\n";
    }
    return text;
}

std::string Numbers(int from, int to, int step = 1)
{
    std::string text;
    for (int i = from; step > 0 ? i <= to : i >= to; i += step)
        text += (text.empty() ? "" : " ") + std::to_string(i);
    return text;
}

// Faces whose area is below a millionth of the square of the part's longest edge.
int FacesWithoutArea(const gomb::TMeshBase& m)
{
    double longest = 0;
    for (int f = 0; f < m.GetFNum(); ++f)
        for (int k = 0; k < 3; ++k)
            longest = std::max(longest,
                (m.GetV(m.GetF(f).p(k)).Pos() - m.GetV(m.GetF(f).p((k + 1) % 3)).Pos()).Magnitude());
    int flat = 0;
    for (int f = 0; f < m.GetFNum(); ++f) {
        const gomb::Pnt3& a = m.GetV(m.GetF(f).p(0)).Pos();
        const double area =
            (m.GetV(m.GetF(f).p(1)).Pos() - a).Cross(m.GetV(m.GetF(f).p(2)).Pos() - a).Magnitude() / 2;
        flat += area < 1e-6 * longest * longest ? 1 : 0;
    }
    return flat;
}

class ObjPolygonsTest : public docfake::DocFileTest {
protected:
    // Imports text as an OBJ file that must come in without a message as one
    // part, and points mesh at that part's mesh.
    void ImportOnePart(const std::string& text, const std::string& name, const gomb::TMesh*& mesh)
    {
        const std::string path = dir.file("import.obj");
        ASSERT_TRUE(testsupport::WriteFile(path, text));
        prompter.Clear();
        ASSERT_TRUE(ImportOver(path)) << name;
        EXPECT_EQ(prompter.Texts(), Texts {}) << name;
        ASSERT_EQ(doc->m_model.size(), 1) << name;
        mesh = &doc->m_model.subToys[0].mesh3D;
    }
};

} // namespace

TEST_F(ObjPolygonsTest, CapsOfManyCornersComeInWholeAndOutward)
{
    const Outline five = Regular(5), many = Regular(200), comb = Comb(16), sides = SquareWithCornersOnItsSides(4);
    struct Case {
        const char* name;
        std::string text;
        double volume; // of the one part
        int faces;
    } cases[] = {
        {"convex caps of five corners", Prism(five), 5 * std::sin(2 * M_PI / 5) / 2, 16},
        {"convex caps of two hundred corners", Prism(many), 100 * std::sin(2 * M_PI / 200), 796},
        {"concave caps of a comb", Prism(comb), 63, 2 * (int(comb.size()) - 2) + 2 * int(comb.size())},
        {"caps with corners along their sides", Prism(sides), 4, 2 * 14 + 32},
        {"caps closed by naming their first corner again", Prism(five, "5 4 3 2 1 5", "6 7 8 9 10 6"),
            5 * std::sin(2 * M_PI / 5) / 2, 16},
        {"caps naming a corner twice in a row", Prism(five, "5 4 4 3 2 1", "6 7 8 8 9 10 10"),
            5 * std::sin(2 * M_PI / 5) / 2, 16},
        {"caps naming corners by number and counting back alike", Prism(five, "5 -7 3 2 1 -10", "6 7 8 9 -1 10"),
            5 * std::sin(2 * M_PI / 5) / 2, 16},
        {"caps with a hole bridged into their outline", SquareRing(), 12, 32},
        {"caps of many corners written inward", Prism(many, Numbers(1, 200), Numbers(400, 201, -1)),
            100 * std::sin(2 * M_PI / 200), 796},
    };
    for (const Case& c : cases) {
        const gomb::TMesh* imported = nullptr;
        ASSERT_NO_FATAL_FAILURE(ImportOnePart(c.text, c.name, imported));
        const gomb::TMesh& m = *imported;
        EXPECT_EQ(m.GetFNum(), c.faces) << c.name;
        EXPECT_TRUE(meshfix::IsClosedAndConsistent(m)) << c.name;
        EXPECT_EQ(FacesWithoutArea(m), 0) << c.name;
        // Small models come in scaled up to the view; the volume in the file's own lengths:
        EXPECT_NEAR(meshfix::Volume(m) / std::pow(doc->ModelScale(), 3), c.volume, 1e-6 * c.volume) << c.name;
    }
}

namespace {

// The corners of a cube of half side s around (x, 0, 0) and its six sides as
// quads counter-clockwise from outside, corners counted from first.
std::string CubePoints(double s, double x = 0)
{
    static const int corners[8][3] = {
        {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
    std::string text;
    for (const auto& c : corners)
        text += Point(x + s * c[0], s * c[1], s * c[2]);
    return text;
}

std::string CubeSides(int first = 1, bool inward = false)
{
    static const int sides[6][4] = {{1, 2, 4, 3}, {3, 4, 6, 5}, {5, 6, 8, 7}, {7, 8, 2, 1}, {2, 8, 6, 4}, {7, 1, 3, 5}};
    std::string text;
    for (const auto& side : sides) {
        text += "f";
        for (int q = 0; q < 4; ++q)
            text += " " + std::to_string(first - 1 + side[inward ? 3 - q : q]);
        text += "\n";
    }
    return text;
}

// The same sides as triangles: each quad (a, b, c, d) split along a-c, each
// triangle written from its corner number turn (0 to 2), inward turns each.
std::string CubeTriangles(int turn = 0, bool inward = false)
{
    static const int sides[6][4] = {{1, 2, 4, 3}, {3, 4, 6, 5}, {5, 6, 8, 7}, {7, 8, 2, 1}, {2, 8, 6, 4}, {7, 1, 3, 5}};
    std::string text;
    for (const auto& q : sides)
        for (const std::array<int, 3>& t : {std::array<int, 3> {q[0], q[1], q[2]}, std::array<int, 3> {q[0], q[2], q[3]}})
            text += "f " + std::to_string(t[std::size_t(turn % 3)]) + " "
                + std::to_string(t[std::size_t((turn + (inward ? 2 : 1)) % 3)]) + " "
                + std::to_string(t[std::size_t((turn + (inward ? 1 : 2)) % 3)]) + "\n";
    return text;
}

// A wavy sheet of n x n quads on its own (n + 1)^2 points (withPoints), each
// quad's corners listed the other way round when back.
std::string WavySheet(int n, bool back, bool withPoints = true)
{
    std::string text;
    if (withPoints)
        for (int y = 0; y <= n; ++y)
            for (int x = 0; x <= n; ++x)
                text += Point(x, y, 0.1 * ((x * 7 + y * 3) % 5));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int a = y * (n + 1) + x + 1, b = a + 1, c = b + n + 1, d = a + n + 1;
            text += back ? "f " + std::to_string(d) + " " + std::to_string(c) + " " + std::to_string(b) + " "
                    + std::to_string(a) + "\n"
                         : "f " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " "
                    + std::to_string(d) + "\n";
        }
    return text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The cube above moved up by its side, with points of its own.
std::string StackedCube()
{
    std::string text;
    static const int corners[8][3] = {
        {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
    for (const auto& c : corners)
        text += Point(c[0], c[1] + 2, c[2]);
    return text;
}

// Every triangle of the cube above with corners of its own, as converters of
// triangle lists write them.
std::string LooseCube(double s)
{
    std::string text;
    const gomb::TMeshBase cube = meshfix::Cube(2 * s);
    for (int f = 0; f < cube.GetFNum(); ++f) {
        for (int k = 0; k < 3; ++k) {
            const gomb::Pnt3& p = cube.GetV(cube.GetF(f).p(k)).Pos();
            text += Point(p.x, p.y, p.z);
        }
        text += "f -3 -2 -1\n";
    }
    return text;
}

} // namespace

TEST_F(ObjPolygonsTest, FacesWrittenTwiceShellsInShellsAndPointsNamedThroughCopies)
{
    const std::string cube = CubePoints(1), sides = CubeSides();
    struct Case {
        const char* name;
        std::string text;
        bool closed;
        double volume;
        int faces;
    } cases[] = {
        {"a side written twice", cube + sides + "f 1 2 4 3\n", true, 8, 12},
        {"every side written twice", cube + sides + sides, true, 8, 12},
        {"every triangle written twice, the second starting at another corner", cube + CubeTriangles()
                + CubeTriangles(1), true, 8, 12},
        {"every triangle written again the other way round, for a two-sided look", cube + CubeTriangles()
                + CubeTriangles(0, true), true, 8, 12},
        {"the copy the other way round first", cube + CubeTriangles(0, true) + CubeTriangles(), true, 8, 12},
        {"a sheet with a back face of its own", cube + "f 1 2 4\nf 4 2 1\nf 1 4 3\nf 1 3 4\n", false, 0, 2},
        {"every quad written again the other way round, so split along the other diagonal", cube + sides
                + CubeSides(1, true), true, 8, 12},
        {"the quads the other way round first", cube + CubeSides(1, true) + sides, true, 8, 12},
        {"a sheet of one quad with its back split along the other diagonal", cube + "f 1 2 4 3\nf 3 4 2 1\n", false,
            0, 2},
        {"a wavy sheet of 10 x 10 quads with its back", WavySheet(10, false) + WavySheet(10, true, false), false, 0,
            200},
        {"loose triangles exported twice", LooseCube(1) + LooseCube(1), true, 8, 12},
        {"a side naming a copy of a corner", cube + Point(-1, -1, 1) + "f 9 2 4 3\n" + sides.substr(sides.find('\n') + 1),
            true, 8, 12},
        {"a shell inside another, both outward", CubePoints(2) + cube + sides + CubeSides(9), true, 56, 24},
        {"a shell inside another, the inner inward", CubePoints(2) + cube + sides + CubeSides(9, true), true, 56, 24},
        {"a shell inside another, the outer inward", CubePoints(2) + cube + CubeSides(1, true) + CubeSides(9), true,
            56, 24},
        {"three shells inside each other", CubePoints(3) + CubePoints(2) + cube + sides + CubeSides(9)
                + CubeSides(17), true, 216 - 64 + 8, 36},
        {"a shell inside one of two", CubePoints(2) + cube + CubePoints(2, 10) + sides + CubeSides(9) + CubeSides(17),
            true, 64 - 8 + 64, 36},
        {"two cubes stacked, each with points of its own", CubePoints(1) + StackedCube() + sides + CubeSides(9), true,
            16, 24},
        {"two cubes stacked, their touching sides split alike", CubePoints(1) + StackedCube() + sides
                + Replaced(CubeSides(9), "f 15 16 10 9\n", "f 9 16 10\nf 9 15 16\n"), true, 16, 24},
        {"points and lines among the faces", cube + "p 1 2 3\nl 1 2\n" + sides.substr(0, 30) + "l 3 4 5\np 8\n"
                + sides.substr(30), true, 8, 12},
    };
    for (const Case& c : cases) {
        const gomb::TMesh* imported = nullptr;
        ASSERT_NO_FATAL_FAILURE(ImportOnePart(c.text, c.name, imported));
        const gomb::TMesh& m = *imported;
        EXPECT_EQ(m.GetFNum(), c.faces) << c.name;
        EXPECT_EQ(meshfix::IsClosedAndConsistent(m), c.closed) << c.name;
        if (c.closed) {
            EXPECT_NEAR(meshfix::Volume(m) / std::pow(doc->ModelScale(), 3), c.volume, 1e-6 * c.volume) << c.name;
        }
    }
}

// Faces by the ten thousand on one edge (pages of a book, each written from
// both sides, their outer edges joined to the spine's ends) come in as one
// part with every face; the steps that look at each edge's faces do so once
// per edge, where once per face took minutes.
TEST_F(ObjPolygonsTest, PagesByTheTenThousandOnOneEdge)
{
    const int n = 20000;
    std::string text = Point(0, 0, 0) + Point(0, 0, 1);
    for (int i = 0; i < n; ++i)
        text += Point(std::cos(2 * M_PI * i / n), std::sin(2 * M_PI * i / n), 0.5);
    for (int i = 0; i < n; ++i) {
        const std::string p = std::to_string(3 + i), q = std::to_string(3 + (i + 1) % n);
        text += "f 1 2 " + p + "\nf 2 1 " + q + "\nf " + p + " " + q + " 2\nf " + q + " " + p + " 1\n";
    }
    const gomb::TMesh* imported = nullptr;
    ASSERT_NO_FATAL_FAILURE(ImportOnePart(text, "pages", imported));
    EXPECT_EQ(imported->GetFNum(), 4 * n);
}
