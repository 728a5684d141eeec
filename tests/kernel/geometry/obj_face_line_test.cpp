/*
 * Checks the parsing of OBJ face lines into triangles and the extraction of a bare file name from
 * a path. Face texts pass through Parse into GetFaceNumber, which returns the triangle count and
 * fills the list. Tables of accepted and refused lines pin down both results, and further tests
 * reuse one list to show that calls do not affect each other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/geometry/file_name.h"
#include "kernel/geometry/obj_face_line.h"

using gomb::cvector;
using gomb::IntVec3;

namespace {

// GetFaceNumber receives a writable, null-terminated buffer. The vector copies only the characters
// of the string, so the terminator has to be added by hand.
int Parse(const std::string& text, cvector<IntVec3>& faces)
{
    std::vector<char> line(text.begin(), text.end());
    line.push_back('\0');
    return GetFaceNumber(line.data(), faces);
}

} // namespace

TEST(ObjFaceLine, FansOfDistinctVertexIndices)
{
    struct Case {
        const char* line;
        std::vector<std::vector<int>> faces;
    } cases[] = {
        {"f 1 2 3", {{1, 2, 3}}},
        {"f 1 2 3\n", {{1, 2, 3}}},
        {"f 1 2 3\r\n", {{1, 2, 3}}},
        {"f 1/4/7 2/5/8 3/6/9 4/1/1", {{1, 2, 3}, {1, 3, 4}}},
        {"f 1//7 2//8 3//9 4//1 5//2", {{1, 2, 3}, {1, 3, 4}, {1, 4, 5}}},
        {"f 1 2 2 3", {{1, 2, 3}}},
        {"f  10   20 30 ", {{10, 20, 30}}},
        {"f\t7\t8\t9", {{7, 8, 9}}},
        {"f -3 -2 -1", {{-3, -2, -1}}}, // relative indices are passed on
        {"f 2147483647 1 2", {{2147483647, 1, 2}}},
    };
    for (const Case& c : cases) {
        cvector<IntVec3> faces;
        // Only the index before the first slash counts, and repeats are dropped. The n distinct
        // indices left give n - 2 triangles sharing the first one: 1 to 5 become (1, 2, 3), (1, 3,
        // 4) and (1, 4, 5).
        const int n = Parse(c.line, faces);
        ASSERT_EQ(n, int(c.faces.size())) << c.line;
        ASSERT_EQ(int(faces.size()), n) << c.line;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(faces[i].x, c.faces[i][0]) << c.line;
            EXPECT_EQ(faces[i].y, c.faces[i][1]) << c.line;
            EXPECT_EQ(faces[i].z, c.faces[i][2]) << c.line;
        }
    }
}

TEST(ObjFaceLine, RefusedLinesLeaveTheFacesAlone)
{
    const char* lines[] = {
        "f 1 2",
        "f 1 1 1",
        "f",
        "",
        "f 1 2 12345678901234567890", // longer than the 11-character token
        "f 1 2 99999999999",          // beyond int
        "f 1 2 -99999999999",
        "f 1 2 1e3",   // not decimal digits: never read as a shorter number
        "f 1 2 0x10",
        "f 1 2 1.5",
        "f 1 2 abc",
        "f 1 2 +",
        "f 1 2 -",
        "f 1 2 3x",
        "f 1/2 2 3e1/4",
    };
    for (const char* l : lines) {
        cvector<IntVec3> faces;
        // The marker face shows that a refused line neither clears nor extends the list.
        faces.push_back(IntVec3(7, 8, 9));
        EXPECT_EQ(Parse(l, faces), 0) << l;
        ASSERT_EQ(faces.size(), 1u) << l;
        EXPECT_EQ(faces[0].x, 7);
    }
}

TEST(ObjFaceLine, NoStateCarriesOverBetweenLines)
{
    cvector<IntVec3> faces;
    EXPECT_EQ(Parse("f 1 2", faces), 0);
    EXPECT_EQ(Parse("f 3 4 5", faces), 1);
    EXPECT_EQ(faces[0].x, 3);
    // A previous longer face does not linger: the faces are set, not appended.
    EXPECT_EQ(Parse("f 1 2 3 4 5 6", faces), 4);
    // Six corners left four triangles in the list, so a size of 1 afterwards proves that it was
    // replaced.
    EXPECT_EQ(Parse("f 9 8 7", faces), 1);
    EXPECT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].z, 7);
}

TEST(ObjFaceLine, NullLine)
{
    cvector<IntVec3> faces;
    EXPECT_EQ(GetFaceNumber(nullptr, faces), 0);
}

TEST(FileName, NameBetweenLastBackslashAndDot)
{
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\dir\\name.toy", "name"}, {"name.toy", ""},   {"C:\\dir\\a.b.c", "a"},
        {"C:\\d.x\\name", ""},         {"\\.hidden", ""},   {"C:\\dir\\玩具.toy", "玩具"},
    };
    // The name runs from the last backslash to the first dot after it, so "a.b.c" gives "a". If
    // either mark is absent the result is empty, and a dot in a directory name does not count.
    for (const Case& c : cases)
        EXPECT_STREQ(GetFileNameWithoutPostfix(gomb::String(c.path)).getbuf(), c.name) << c.path;
}
