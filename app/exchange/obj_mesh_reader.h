#pragma once
// The mesh OBJ text as other programs write it, read in one pass into compact
// lists, and the meshes of its groups. CDataIO's readers (data_io.cpp) use it.
//
// Read: "v" lines (x, y, z; further values are not read; a point that is not
// finite, as scanners write for pixels they could not measure, may stand where
// no face names it; one too small for the doubles, such as "1e-400", is read
// as zero), "f" lines (polygons of any number of corners, concave ones
// too; each corner's first number names the point, "v/vt/vn" and "v//vn" alike;
// a negative number counts back from the last point read; a corner repeating
// the corner before it, or closing the face on its first corner, is dropped,
// while one the outline comes back to after other corners (a hole bridged into
// the outline) keeps its place, and the triangles that would fall on one point
// twice are dropped; blanks beside a corner's slashes, as in
// "1 / 2 / 3", are read past when the line's corners would otherwise differ in
// their slashes), and "g" and "o" lines, each of which ends a
// group. A line whose text before its comment ends in a backslash goes on in
// the next line, the backslash parting words as a blank does. A byte-order
// mark, blanks before a keyword, zero bytes (read as blanks) and comments ("#"
// to the end of the line) are ignored, as are all other lines. Lines end in LF, CR LF or, as classic Mac
// programs wrote them, a CR alone. Text in UTF-16, behind its byte-order mark
// (as Windows editors save "Unicode" text) or without one, is read as its
// UTF-8 form. The caps
// on points and triangles bound the work, and so does kObjEarTestsMax for
// concave polygons.
// A point or face line, with the lines that continue it, may be up to
// kObjLineMax bytes long (far more than a face of kObjPointsMax corners takes);
// other lines longer than that are read past without being kept (bytes of
// another kind, such as a blank disk image, may hold no line end at all).
//
// Refused, as a whole: a coordinate missing or not a decimal number, a corner
// number that is not a plain decimal int or names no point read before it
// (zero, beyond the points so far, or counting back past the first) or names a
// point that is not finite, more than kObjPointsMax points, more than
// kObjTrianglesMax triangles, concave polygons that need more than
// kObjEarTestsMax tests to be cut into triangles (these three: too large, not
// broken), or a point, face or continued line longer than kObjLineMax.
#include <cstddef>
#include <cstdio>
#include <vector>

#include "app/exchange/obj_limits.h"
#include "foundation/cvector.h"
#include "foundation/points.h"

namespace gomb {
class TMeshBase;
}

namespace objreader {

// A file's points, its triangles as 0-based point numbers of the whole file, and
// where each group's triangles end (groups without faces leave no entry).
struct Content {
    std::vector<gomb::Pnt3> points;
    std::vector<gomb::IntVec3> triangles;
    std::vector<std::size_t> groupEnds;
    // The numbers of the points that are not finite, ascending (their entries in
    // points are zero; no triangle names them).
    std::vector<int> notFinite;
    // Refused for its size alone: more points, triangles or cutting of concave
    // polygons than the caps allow.
    bool tooLarge = false;
};

// False refuses the text (see above); content is then partly filled.
bool Parse(std::FILE* file, Content& content);
bool Parse(const char* data, std::size_t size, Content& content);

// One mesh per group: the points its faces use, in the file's order and
// renumbered from 0, with its triangles. meshes is replaced.
void BuildGroupMeshes(const Content& content, gomb::cvector<gomb::TMeshBase>& meshes);

} // namespace objreader
