#pragma once
// CDataIO: the reader and writer of Wavefront OBJ text (triangle meshes, poly-line
// files) and of per-face sub-mesh id lists. It holds no state; every reader and
// writer reports success as a bool.
//
// An OBJ file comes from outside and is read as hostile; what the mesh readers
// take and what makes them refuse the whole file (nothing of it reaches the
// caller's meshes) is told in obj_mesh_reader.h. Numbers are read in the C
// locale whatever the process's locale.
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/exchange/obj_mesh_reader.h"
#include "foundation/cvector.h"
#include "foundation/points.h"

namespace gomb {
class CSpline;
class CStreamFile;
class TMeshBase;
} // namespace gomb

// Library mesh records of this version and later are scrambled.
constexpr int kLibScrambleVersion = 11000;

// What reading a mesh OBJ into groups gave.
enum class ObjRead {
    Ok,         // the meshes are filled (possibly none, for a file without faces)
    CannotOpen, // the file could not be opened
    Refused,    // hostile or broken content: the meshes are left empty
    TooLarge,   // more than the reader takes (see obj_mesh_reader.h): the meshes are left empty
};

class CDataIO {
public:
    static CDataIO* GetInstance();

    // ---- mesh OBJ -----------------------------------------------------------------
    // One mesh per group: the points its faces use, in the file's order and
    // numbered from 0, and its triangles. Face numbers name points of the whole
    // file, read before the face. Vertex positions and the three indices of each
    // face are filled, nothing else. False when the file cannot be opened or is
    // refused.
    bool LoadObj(const std::string& path, gomb::cvector<gomb::TMeshBase>& meshes);
    // The same, telling a refusal apart from a file that cannot be opened.
    static ObjRead ReadObjGroups(const std::string& path, gomb::cvector<gomb::TMeshBase>& meshes);
    // The same over text in memory (the file's bytes).
    static ObjRead ReadObjGroupsFromText(const char* data, std::size_t size,
        gomb::cvector<gomb::TMeshBase>& meshes);

    // The whole file as one mesh (groups ignored): at least three points and one
    // triangle, else false. A refused file (a face number naming no point among
    // them) shows "因为模型的拓扑不正确，无法读入数据！" and gives false. Faces with an edge shorter
    // than 1e-6 are removed. The mesh is replaced only on success.
    bool LoadObj(const std::string& path, gomb::TMeshBase* mesh);

    // Builds mesh from points and 1-based file face numbers: one vertex per point;
    // number n becomes n - base - 1, then base grows by the number of points.
    // False, mesh untouched, when a number does not name one of the points.
    bool CreateMesh(const gomb::cvector<gomb::Pnt3>& points, const gomb::cvector<gomb::IntVec3>& faces,
        int& base, gomb::TMeshBase& mesh);

    // Writes positions ("v"), normals ("vn"), one texture coordinate per vertex
    // ("vt s -t"), "g default", the faces as "f a/a/a b/b/b c/c/c" and "g ".
    bool SaveObj(gomb::CStreamFile& out, const gomb::TMeshBase* mesh);
    // Writes positions, normals, three texture coordinates per face taken from uv
    // at (firstFace + k) * 3 (written as "vt u 1-v"), "usemtl quillon", "s off",
    // the faces "f a/t/a b/t+1/b c/t+2/c" with the mesh's own indices + 1 and
    // t = (firstFace + k) * 3 + 1, and "g ". With a group name the faces are
    // that named group's instead: "g <group>" comes before "usemtl" and no
    // closing "g " follows. False, writing nothing, when uv is too short for the
    // mesh's faces; false when the stream fails.
    bool SaveObj(gomb::CStreamFile& out, const gomb::TMeshBase* mesh, const gomb::cvector<gomb::Pnt2>& uv,
        int firstFace, const std::string& group = std::string());

    // ---- poly-lines -----------------------------------------------------------------
    // Appends one curve per "l" list (named by the "g" line before it); list numbers
    // outside the points read so far (0 naming the origin) add nothing. A "\" at
    // the end of a list line continues it on the next line. False, curves as they
    // were, when the file cannot be opened, has fewer than two points or no list,
    // a line longer than 1989 characters, a point that is not three finite
    // numbers, or a continuation without a next line.
    bool LoadObjLines(const std::string& path, gomb::cvector<gomb::CSpline>& curves);
    // Writes every curve as "g", a count comment, its points and its "l" list
    // numbered on across the file, eight numbers per line.
    bool SaveObjLines(const std::string& path, const gomb::cvector<gomb::CSpline>& curves);

    // ---- library mesh record (data_io_library.cpp) -------------------------------
    // The record, in binary mode, every value followed by one separator byte: the
    // vertex count, each vertex's three coordinates and the four floats of its
    // colour, the face count and each face's three corners. Positions and corners
    // are stored scrambled by their place in the list (kLibScrambleVersion on).
    // Reports progress through the status bar; false, the file closed, when the
    // stream fails.
    bool SaveToyLib(gomb::CStreamFile& out, gomb::TMeshBase* mesh);
    // Reads a record of the given version: from kLibScrambleVersion on scrambled
    // with colours, from 2 plain with colours, at 1 or below plain without. False,
    // the file closed and the mesh unchanged, at the end of the stream, for a count
    // below 1 or beyond what a mesh may hold, a value missing or not finite, or a
    // corner that names no vertex.
    bool LoadToyLib(gomb::CStreamFile& in, gomb::TMeshBase* mesh, int version);

    // ---- sub-mesh ids -------------------------------------------------------------------
    // Reads the ids of all faces, ten per line, the last line with the rest.
    // False, ids as they were, when a line or an id is missing.
    bool LoadSubMeshId(std::FILE* file, gomb::TMeshBase* mesh);

protected:
    CDataIO() = default;

private:
    // Opens a file for reading; null for a path that no file system takes.
    static std::FILE* OpenForReading(const std::string& path);

    static CDataIO* _instance;
};
