#pragma once
// A project read from its file before it takes the place of the open one: the
// parts, their paint pictures in a scene of its own, and the body's other values.
// Reading it touches nothing of the document, so a file that fails anywhere in
// its body leaves the open project as it was; only a project read whole is put
// in place (CDrawDoc::LoadToy).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/model/project_body.h"
#include "foundation/cvector.h"
#include "foundation/scene.h"
#include "kernel/shape/xtoymodel.h"

namespace gomb {
class CStreamI;
}

struct OpeningProject {
    OpeningProject();

    // The parts as the model block lists them.
    gomb::XToyModel model;
    // Texture 0 stands for the document's palette texture, which the parts'
    // paint pictures, from texture 1 on, leave to image 0.
    gomb::TScene scene;
    // Starts as the document's values that a body may leave unset.
    ProjectBodyValues values;
    // Each "TEXCOR" chunk in the order read, with the layout then in force: the
    // document paints them into its palette texture when the project is put in place.
    struct PaletteWrite {
        gomb::cvector<int> colours;
        int texWidth = 0;
        int blockWidth = 0;
    };
    std::vector<PaletteWrite> paletteWrites;
};

// Reads a project from in, which holds the header lines and then the body, in
// text or binary mode, into project. path gives the extension the model readers
// are told. False refuses the body: see projectbody::ReadChunks; stream faults
// are a refusal too. packedBytes are the bytes of the file the body was decoded
// from (CContainerBody::PackedSize), which bound what its meshes may claim; 0
// takes the file's size (a plain file is all body).
//
// A body read while it is decoded may come from fewer bytes than packedBytes (the
// file may hold others after its stream): decoded, when given, tells how many of
// the file's bytes the body decoded so far comes from once they pass the bytes it
// is given, waiting for the decoding (CContainerBodyStream::PackedBeyond). What
// the meshes may claim then grows with those bytes alone.
using PackedBytesBeyond = std::function<std::uint64_t(std::uint64_t packedBytes)>;
bool ReadOpeningProject(gomb::CStreamI& in, const std::string& path, int version, bool text,
                        OpeningProject& project, std::uint64_t packedBytes = 0,
                        const PackedBytesBeyond& decoded = PackedBytesBeyond());
