#pragma once
// The lists of a mesh block that a read for an open keeps as read, so that the
// thread that finishes the block builds the mesh's arrays from them (see
// TMesh::LoadBlock in tmesh_block.cpp, whose records block_scramble.h decodes).
#include <cstddef>
#include <memory>

#include "foundation/color.h"
#include "foundation/cvector.h"
#include "foundation/stream.h"
#include "kernel/mesh/block_scramble.h"
#include "kernel/mesh/mesh_base.h"
#include "kernel/mesh/mesh_read_form.h"

namespace gomb {

namespace meshblock {

// A list of fixed-size binary records taken as its bytes, to be decoded later
// (see KeptLists): count records of a given width, each value followed by one
// separator byte.
// Copies share the bytes (the finishing job that holds them is a std::function).
struct RawRecords {
    std::shared_ptr<unsigned char[]> bytes;
    int count = 0;
    unsigned width = 0;

    // Takes count records of width bytes; false when the data ends before the
    // last value is whole (its separator alone may be missing, as for the
    // record readers). Room for up to a megabyte is made at once, more only as
    // the data delivers it: a count larger than the data costs no more memory
    // than that or twice the data.
    bool Take(CStreamI& in, int n, unsigned recordWidth);

    const unsigned char* Record(int i) const { return bytes.get() + std::size_t(i) * width; }
};

// Reads past count binary records of three doubles (a block's stored normals,
// which finishing works out anew), as their reader would: false when the data
// ends first or a value is not finite.
bool PassNormals(CStreamI& in, int count);

// The vertex and face lists of a block, kept as read while a block read for an
// open leaves building the mesh's own arrays (232 bytes a vertex, 168 a face, in
// fresh memory) to the thread that finishes it. Only the usual shape is kept so:
// one list of each kind, read into a mesh without vertices or faces. Anything
// else puts what is kept into the mesh at once and reads on as usual.
//
// A binary block's lists are kept as their bytes (RawRecords) and decoded by
// the thread that finishes the block too: the reading of an open is one thread
// that falls behind the decoding of the file whenever a burst of blocks comes
// in, and those lists are most of its work.
struct KeptLists {
    bool on = false;
    bool haveVerts = false;
    bool haveFaces = false;
    bool haveNormals = false;
    bool haveColours = false;
    bool haveST = false;
    cvector<Pnt3> positions; // by vertex
    cvector<KeptFace> faces;
    cvector<ColorF> colours; // the first colours.size() vertices
    cvector<Pnt2> st;
    // Lists of a binary block not decoded yet, with the layout's scramble.
    bool raw = false;
    bool current = false;
    bool scrambled = false;
    RawRecords rawVerts, rawColours, rawFaces, rawST;
    // With raw faces: the vertex count their corners must stay below, once the
    // block is read whole; -1 leaves the check to the block's reader.
    int cornerLimit = -1;

    int VNum(const TMeshBase& mesh) const
    {
        return haveVerts ? (raw ? rawVerts.count : int(positions.size())) : mesh.GetVNum();
    }
    int FNum(const TMeshBase& mesh) const
    {
        return haveFaces ? (raw ? rawFaces.count : int(faces.size())) : mesh.GetFNum();
    }

    // Decodes the raw lists into the lists above, as the record readers would
    // have read them; throws when a value is not finite or, with cornerLimit, a
    // corner falls outside the vertices.
    void Decode();

    // Writes what is kept into mesh as reading each list at once would have.
    // With form, a block of one list of each kind also leaves there the lists
    // the mesh now holds, in the form of an undo step, without copying the
    // positions.
    void PutInto(TMeshBase& mesh, MeshReadForm* form = nullptr);
};

} // namespace meshblock

} // namespace gomb
